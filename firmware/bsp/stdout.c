/*
 * Waits for transmit-FIFO room on the stdout UART, then writes the byte.
 */
#include "bsp_config.h"
#include "bsp_printf.h"
#include "mmio.h"
#include "uart_regs.h"

void bsp_putc(u8 byte)
{
    while (mmio_read32(BSP_STDOUT_BASEADDR + UART_SR) & UART_SR_TXFULL) {
    }
    mmio_write32(BSP_STDOUT_BASEADDR + UART_FIFO, byte);
}
