/* Software model of the register core, for the emulated board and the host
 * tests; the real core lives in the programmable logic.
 *
 * SLV_REG1: a word with bit 23 set is an access to the 256-byte register
 * file: bit 22 set reads address bits 7-0, clear writes value bits 21-14 to
 * it. The read result, held until the next read, is (address << 8) | value,
 * so a reply also tells which register it came from. Words without bit 23
 * (the 0 that ends an access) change nothing.
 * SLV_REG0: writing a word with bit 15 set starts capture number n (1, 2, ...
 * since reset); any other word selects sample index i (bits 14-0); a read
 * gives sample i of the latest capture: bits 31-16 = i,
 * bits 15-0 = (i x 0x9E37 + n) mod 65536. The multiplier is odd, so every
 * index of a capture has its own low half and a lost, doubled or shifted
 * word shows.
 * SLV_REG2 and SLV_REG3 are plain latches; the rest of the window reads 0
 * and ignores writes. */
#ifndef BSP_PL_MODEL_H
#define BSP_PL_MODEL_H

#include "bsp_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define PL_MODEL_REGISTERS 256u

void pl_model_reset(void);
u32 pl_model_read32(u32 offset);
void pl_model_write32(u32 offset, u32 value);

/* one byte of the register file, for checks from outside the bus */
u8 pl_model_register(u8 address);

#ifdef __cplusplus
}
#endif

#endif
