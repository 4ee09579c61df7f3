/* Emulation build only: the window of the register core answered by the
 * software model. Register accesses and capture starts are traced as text
 * lines on UART 0, which the firmware does not use, so a test can check the
 * words on the bus without touching the serial protocol on UART 1:
 *   "REG1 <- 00968012", "REG1 -> 0000125a", "REG0 <- 00008000". */
#include "bsp_config.h"
#include "bsp_uart.h"
#include "mmio.h"
#include "pl_model.h"
#include "uart_controller_7415.h"
#include "uart_regs.h"

#define TRACE_CAPTURE_START 0x00008000u

static const XUartPs_Config trace_config = {
    1u,
    UART0_BASEADDR,
    XPAR_XUARTPS_0_UART_CLK_FREQ_HZ,
    0,
};
static XUartPs trace_uart;

static void trace(const char *what, u32 value)
{
    static const char digits[] = "0123456789abcdef";
    u8 line[32];
    u32 length = 0;

    if (!trace_uart.is_ready)
        (void)XUartPs_CfgInitialize(&trace_uart, &trace_config, trace_config.base_address);
    for (const char *c = what; *c != '\0'; c++)
        line[length++] = (u8)*c;
    for (int shift = 28; shift >= 0; shift -= 4)
        line[length++] = (u8)digits[(value >> shift) & 0xFu];
    line[length++] = '\r';
    line[length++] = '\n';
    for (u32 sent = 0; sent < length;)
        sent += XUartPs_Send(&trace_uart, &line[sent], length - sent);
}

uint32_t pl_window_read32(uint32_t offset)
{
    u32 value = pl_model_read32(offset);
    if (offset == SLV_REG1)
        trace("REG1 -> ", value);
    return value;
}

void pl_window_write32(uint32_t offset, uint32_t value)
{
    if (offset == SLV_REG1)
        trace("REG1 <- ", value);
    else if (offset == SLV_REG0 && (value & TRACE_CAPTURE_START))
        trace("REG0 <- ", value);
    pl_model_write32(offset, value);
}
