/* 32-bit register access, the firmware's only way to touch a device.
 * On the board these fold into single loads and stores (see mmio.h); the
 * host stand-in records every access instead. */
#ifndef BSP_IO_H
#define BSP_IO_H

#include "bsp_types.h"

#if defined(BSP_HOST)

u32 Xil_In32(uintptr_t address);
void Xil_Out32(uintptr_t address, u32 value);

#else

#include "mmio.h"

static inline u32 Xil_In32(uintptr_t address)
{
    return mmio_read32(address);
}

static inline void Xil_Out32(uintptr_t address, u32 value)
{
    mmio_write32(address, value);
}

#endif

#endif
