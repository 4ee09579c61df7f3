/* The only place that dereferences a device address.
 * With BSP_PL_MODEL set (the emulation build) the window of the register core
 * goes to a software model, because the emulated board has nothing there;
 * the hardware build compiles the test away. */
#ifndef BSP_MMIO_H
#define BSP_MMIO_H

#include <stdint.h>

#include "bsp_config.h"

#ifndef BSP_PL_MODEL
#define BSP_PL_MODEL 0
#endif

#define PL_WINDOW_BASE XPAR_UART_CONTROLLER_7415_0_S00_AXI_BASEADDR
#define PL_WINDOW_SIZE (XPAR_UART_CONTROLLER_7415_0_S00_AXI_HIGHADDR - PL_WINDOW_BASE + 1u)

#if BSP_PL_MODEL
uint32_t pl_window_read32(uint32_t offset);
void pl_window_write32(uint32_t offset, uint32_t value);
#endif

static inline uint32_t mmio_read32(uintptr_t address)
{
#if BSP_PL_MODEL
    if (address - PL_WINDOW_BASE < PL_WINDOW_SIZE)
        return pl_window_read32((uint32_t)(address - PL_WINDOW_BASE));
#endif
    return *(volatile const uint32_t *)address;
}

static inline void mmio_write32(uintptr_t address, uint32_t value)
{
#if BSP_PL_MODEL
    if (address - PL_WINDOW_BASE < PL_WINDOW_SIZE) {
        pl_window_write32((uint32_t)(address - PL_WINDOW_BASE), value);
        return;
    }
#endif
    *(volatile uint32_t *)address = value;
}

#endif
