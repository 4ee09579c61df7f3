/* The boot code's translation table: 4096 sections of 1 MB, each mapped to
 * itself. Written once with the MMU and the caches off, never changed. */
#ifndef BSP_MMU_H
#define BSP_MMU_H

#include "bsp_types.h"

#define MMU_SECTIONS 4096u

/* All MMU_SECTIONS descriptors into table (16 KB, aligned on 16 KB). */
void mmu_fill_table(u32 *table);

#endif
