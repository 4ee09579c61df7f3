/* Vector table and boot code of core 0 (ARMv7-A, Cortex-A9).
 * The image is entered at _vector_table, by the first-stage boot loader or a
 * debugger on the board, by the loader of the emulator. */
    .syntax unified
    .arm

    .equ MODE_FIQ, 0x11
    .equ MODE_IRQ, 0x12
    .equ MODE_SVC, 0x13
    .equ MODE_ABT, 0x17
    .equ MODE_UND, 0x1B

    .equ SCTLR_M, (1 << 0)      /* MMU */
    .equ SCTLR_A, (1 << 1)      /* alignment check */
    .equ SCTLR_C, (1 << 2)      /* data cache */
    .equ SCTLR_Z, (1 << 11)     /* branch prediction */
    .equ SCTLR_I, (1 << 12)     /* instruction cache */
    .equ SCTLR_V, (1 << 13)     /* high vectors */
    .equ SCTLR_TRE, (1 << 28)   /* TEX remap */
    .equ SCTLR_AFE, (1 << 29)   /* access flag */
    .equ DACR_D0_CLIENT, 0x1    /* domain 0: the descriptors' permissions apply */
    .equ CPACR_CP10_CP11, (0xF << 20)
    .equ FPEXC_EN, (1 << 30)

    /* L2 cache controller (PL310) of the Zynq-7000: offsets from ARM's L2C-310 manual */
    .equ L2C_BASE, 0xF8F02000
    .equ L2C_CONTROL, 0x100
    .equ L2C_ENABLE, 0x1
    .equ L2C_AUX_CONTROL, 0x104
    .equ L2C_AUX_16_WAYS, (1 << 16)
    .equ L2C_CACHE_SYNC, 0x730
    .equ L2C_CLEAN_INV_WAY, 0x7FC

    /* Level 1 data cache by set and way, every line; op is the CRm of the
     * operation. Registers r0-r3 and r5-r8 only, no memory. */
    .macro L1_DATA_BY_SET_WAY op
    mov     r0, #0
    mcr     p15, 2, r0, c0, c0, 0       /* CSSELR: level 1 data */
    isb
    mrc     p15, 1, r1, c0, c0, 0       /* CCSIDR */
    and     r2, r1, #0x7
    add     r2, r2, #4                  /* log2 of the line length in bytes */
    ubfx    r3, r1, #3, #10             /* ways - 1 */
    clz     r5, r3                      /* the way number's shift */
    ubfx    r6, r1, #13, #15            /* sets - 1 */
10: mov     r7, r3
11: lsl     r8, r7, r5
    orr     r8, r8, r6, lsl r2
    mcr     p15, 0, r8, c7, \op, 2
    subs    r7, r7, #1
    bge     11b
    subs    r6, r6, #1
    bge     10b
    dsb
    .endm

    .section .vectors, "ax", %progbits
    .balign 32                  /* VBAR takes 32-byte aligned tables */
    .global _vector_table
_vector_table:
    b       _boot
    b       _undefined_entry
    b       _svc_entry
    b       _prefetch_abort_entry
    b       _data_abort_entry
    b       .                   /* reserved */
    b       _irq_entry
    b       _fiq_entry

    .section .boot, "ax", %progbits
    .global _boot
_boot:
    cpsid   if, #MODE_SVC

    /* one core runs the firmware; the other waits for ever */
    mrc     p15, 0, r0, c0, c0, 5       /* MPIDR */
    ands    r0, r0, #0x3
    bne     _park

    /* A loader may hand over with the MMU and caches on: all off first. Then
     * the level 1 data cache is cleaned if it was on (its dirty lines may hold
     * this very image), else only invalidated (from reset it holds garbage).
     * No store before that: it could land in a line the clean then writes
     * over memory. */
    mrc     p15, 0, r4, c1, c0, 0       /* SCTLR as found */
    bic     r0, r4, #(SCTLR_M | SCTLR_A | SCTLR_C)
    bic     r0, r0, #SCTLR_V
    dsb
    mcr     p15, 0, r0, c1, c0, 0
    isb
    tst     r4, #SCTLR_C
    bne     1f
    L1_DATA_BY_SET_WAY c6               /* DCISW: invalidate */
    b       2f
1:  L1_DATA_BY_SET_WAY c14              /* DCCISW: clean and invalidate */
2:
    /* L2 controller left off: the stream is bound by the line, not by memory. */
    /* One a loader left on is emptied, after level 1, and turned off: the
     * uncached accesses until the MMU is on would go round its dirty lines. */
    ldr     r0, =L2C_BASE
    ldr     r1, [r0, #L2C_CONTROL]
    tst     r1, #L2C_ENABLE
    beq     4f
    ldr     r1, [r0, #L2C_AUX_CONTROL]
    tst     r1, #L2C_AUX_16_WAYS
    moveq   r1, #0xFF
    movwne  r1, #0xFFFF
    str     r1, [r0, #L2C_CLEAN_INV_WAY]
3:  ldr     r2, [r0, #L2C_CLEAN_INV_WAY] /* the controller clears each way's bit when done */
    tst     r2, r1
    bne     3b
    mov     r1, #0
    str     r1, [r0, #L2C_CACHE_SYNC]
    str     r1, [r0, #L2C_CONTROL]
    dsb
4:
    ldr     r0, =_vector_table
    mcr     p15, 0, r0, c12, c0, 0      /* VBAR */
    isb

    /* the FPU before any hard-float code: coprocessors 10 and 11, then FPEXC */
    mrc     p15, 0, r0, c1, c0, 2       /* CPACR */
    orr     r0, r0, #CPACR_CP10_CP11
    mcr     p15, 0, r0, c1, c0, 2
    isb
    mov     r0, #FPEXC_EN
    vmsr    fpexc, r0
    mov     r0, #0
    vmsr    fpscr, r0

    cps     #MODE_UND
    ldr     sp, =__und_stack_top
    cps     #MODE_ABT
    ldr     sp, =__abt_stack_top
    cps     #MODE_IRQ
    ldr     sp, =__irq_stack_top
    cps     #MODE_FIQ
    ldr     sp, =__fiq_stack_top
    cps     #MODE_SVC
    ldr     sp, =__stack_top

    /* Written with the caches off and never changed, so the table walks need
     * not look in a cache: TTBR0's walk attributes stay 0 (non-cacheable). */
    ldr     r0, =__mmu_table
    bl      mmu_fill_table
    mov     r0, #0
    mcr     p15, 0, r0, c2, c0, 2       /* TTBCR: TTBR0 translates everything */
    ldr     r0, =__mmu_table
    mcr     p15, 0, r0, c2, c0, 0       /* TTBR0 */
    mov     r0, #DACR_D0_CLIENT
    mcr     p15, 0, r0, c3, c0, 0       /* DACR */
    mov     r0, #0
    mcr     p15, 0, r0, c13, c0, 1      /* CONTEXTIDR: ASID 0 */
    mcr     p15, 0, r0, c8, c7, 0       /* TLBIALL */
    mcr     p15, 0, r0, c7, c5, 0       /* ICIALLU */
    mcr     p15, 0, r0, c7, c5, 6       /* BPIALL */
    dsb
    isb
    mrc     p15, 0, r0, c1, c0, 0
    bic     r0, r0, #(SCTLR_TRE | SCTLR_AFE)
    orr     r0, r0, #(SCTLR_M | SCTLR_C)
    orr     r0, r0, #(SCTLR_I | SCTLR_Z)
    mcr     p15, 0, r0, c1, c0, 0
    isb

    bl      bsp_start                   /* does not return */
_park:
    wfe
    b       _park

    .macro TRAP name, kind
    .global \name
\name:
    mov     r0, #\kind
    mov     r1, lr
    mrs     r2, spsr
    bl      bsp_exception               /* does not return */
    .endm

    TRAP    _undefined_entry, 1
    TRAP    _svc_entry, 2
    TRAP    _prefetch_abort_entry, 3
    TRAP    _data_abort_entry, 4
    TRAP    _irq_entry, 6
    TRAP    _fiq_entry, 7

    .ltorg
