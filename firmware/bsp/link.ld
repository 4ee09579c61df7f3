/* boardfw in DDR at 0x00100000 (the first MiB stays to the boot loader).
 * One loadable segment; its entry is the vector table at its start. */
ENTRY(_vector_table)

STACK_SIZE = 0x2000;            /* main stack (supervisor mode) */
HEAP_SIZE = 0x2000;             /* reserved; nothing allocates */
EXCEPTION_STACK_SIZE = 0x400;   /* each of UND, ABT, IRQ, FIQ */
MMU_TABLE_SIZE = 0x4000;        /* 4096 section descriptors; TTBR0 wants it aligned so */

MEMORY
{
    ddr (rwx) : ORIGIN = 0x00100000, LENGTH = 0x00F00000
}

PHDRS
{
    image PT_LOAD FLAGS(7);
}

SECTIONS
{
    .text : {
        KEEP(*(.vectors))
        *(.boot)
        *(.text .text.*)
        *(.glue_7 .glue_7t .vfp11_veneer .v4_bx)
    } > ddr :image

    .rodata : ALIGN(8) {
        *(.rodata .rodata.*)
    } > ddr :image

    .ARM.exidx : {
        *(.ARM.exidx* .gnu.linkonce.armexidx.*)
    } > ddr :image

    .init_array : ALIGN(4) {
        __init_array_start = .;
        KEEP(*(SORT(.init_array.*)))
        KEEP(*(.init_array))
        __init_array_end = .;
    } > ddr :image

    .data : ALIGN(8) {
        *(.data .data.*)
    } > ddr :image

    .bss (NOLOAD) : ALIGN(32) {
        __bss_start__ = .;
        *(.bss .bss.*)
        *(COMMON)
        . = ALIGN(8);
        __bss_end__ = .;
    } > ddr :image

    .heap (NOLOAD) : ALIGN(8) {
        __heap_start = .;
        . += HEAP_SIZE;
        __heap_end = .;
    } > ddr :image

    .stack (NOLOAD) : ALIGN(16) {
        __stack_bottom = .;
        . += STACK_SIZE;
        __stack_top = .;
        . += EXCEPTION_STACK_SIZE;
        __und_stack_top = .;
        . += EXCEPTION_STACK_SIZE;
        __abt_stack_top = .;
        . += EXCEPTION_STACK_SIZE;
        __irq_stack_top = .;
        . += EXCEPTION_STACK_SIZE;
        __fiq_stack_top = .;
    } > ddr :image

    /* the boot code fills it before the C start-up zeroes .bss */
    .mmu_table (NOLOAD) : ALIGN(MMU_TABLE_SIZE) {
        __mmu_table = .;
        . += MMU_TABLE_SIZE;
        __mmu_table_end = .;
    } > ddr :image
}
