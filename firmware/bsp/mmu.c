/* Short-descriptor sections (ARMv7-A architecture reference manual, B3.5.1),
 * TEX remap off; every section in domain 0, global, full access. Addresses
 * from the Zynq-7000 memory map (UG585, table 4-1). */
#include "mmu.h"

#define SECTION 0x00000002u
#define SECTION_B 0x00000004u
#define SECTION_C 0x00000008u
#define SECTION_XN 0x00000010u      /* no instruction fetch, not even speculative */
#define SECTION_AP_FULL 0x00000C00u /* AP[2] = 0, AP[1:0] = 11: read and write */
#define SECTION_TEX_001 0x00001000u
#define SECTION_SHIFT 20u

/* TEX 001, C, B: outer and inner write-back, write-allocate. Not shareable:
 * one core and no other master touch the memory. */
#define NORMAL_WRITE_BACK (SECTION | SECTION_AP_FULL | SECTION_TEX_001 | SECTION_C | SECTION_B)
#define DEVICE (SECTION | SECTION_AP_FULL | SECTION_XN | SECTION_B)
#define STRONGLY_ORDERED (SECTION | SECTION_AP_FULL | SECTION_XN)

#define DDR_END_MB 0x400u           /* DDR: 0x00000000 to 0x3FFFFFFF */
#define PL_END_MB 0xC00u            /* both general-purpose AXI windows: to 0xBFFFFFFF */
#define PERIPHERALS_START_MB 0xE00u /* UARTs, system registers, CPU private: from 0xE0000000 */

static u32 mmu_section(u32 megabyte)
{
    const u32 base = megabyte << SECTION_SHIFT;
    if (megabyte < DDR_END_MB)
        return base | NORMAL_WRITE_BACK;
    /* strongly ordered, unbuffered: an access word reaches the core before the pause after it */
    if (megabyte < PL_END_MB)
        return base | STRONGLY_ORDERED;
    if (megabyte < PERIPHERALS_START_MB)
        return 0u; /* nothing there: a stray access faults */
    return base | DEVICE;
}

void mmu_fill_table(u32 *table)
{
    for (u32 mb = 0; mb < MMU_SECTIONS; mb++)
        table[mb] = mmu_section(mb);
}
