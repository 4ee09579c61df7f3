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
    .equ CPACR_CP10_CP11, (0xF << 20)
    .equ FPEXC_EN, (1 << 30)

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

    /* MMU and data cache stay off: no translation table, every data access
     * goes straight to memory (hence -mno-unaligned-access) */
    mrc     p15, 0, r0, c1, c0, 0       /* SCTLR */
    bic     r0, r0, #(SCTLR_M | SCTLR_A | SCTLR_C)
    bic     r0, r0, #SCTLR_V
    mcr     p15, 0, r0, c1, c0, 0
    isb

    /* the instruction cache and branch prediction work with the MMU off */
    mov     r1, #0
    mcr     p15, 0, r1, c7, c5, 0       /* ICIALLU */
    mcr     p15, 0, r1, c7, c5, 6       /* BPIALL */
    dsb
    isb
    orr     r0, r0, #(SCTLR_I | SCTLR_Z)
    mcr     p15, 0, r0, c1, c0, 0
    isb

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
