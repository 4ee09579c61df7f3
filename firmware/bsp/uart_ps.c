/* Polled Cadence UART driver. Configures in the order the reference manual
 * asks for: both paths disabled before mode and divisors change, interrupts
 * masked, then reset and enabled. */
#include "bsp_uart.h"

#include "bsp_config.h"
#include "mmio.h"
#include "uart_baud.h"
#include "uart_regs.h"

/* XUartPs_LookupConfig scans this table linearly by device ID and returns a pointer into the array
   itself. */
static const XUartPs_Config config_table[XPAR_XUARTPS_NUM_INSTANCES] = {
    {
        XPAR_XUARTPS_0_DEVICE_ID,
        XPAR_XUARTPS_0_BASEADDR,
        XPAR_XUARTPS_0_UART_CLK_FREQ_HZ,
        XPAR_XUARTPS_0_HAS_MODEM,
    },
};

static u32 uart_read(const XUartPs *uart, u32 offset)
{
    return mmio_read32(uart->config.base_address + offset);
}

static void uart_write(const XUartPs *uart, u32 offset, u32 value)
{
    mmio_write32(uart->config.base_address + offset, value);
}

/* Both queues are emptied; whatever they held is lost. */
static void uart_reset_paths(const XUartPs *uart)
{
    /* The reset bits go out together with both disables, so the FIFOs are flushed while neither
       path runs; STPBRK stays set in every word. */
    uart_write(uart, UART_CR,
               UART_CR_RXRST | UART_CR_TXRST | UART_CR_RXDIS | UART_CR_TXDIS | UART_CR_STPBRK);
    /* The poll is bounded: if the self-clearing bits never drop, the paths are still enabled after
       UART_RESET_POLLS reads. */
    for (u32 n = 0; n < UART_RESET_POLLS; n++) {
        if ((uart_read(uart, UART_CR) & (UART_CR_RXRST | UART_CR_TXRST)) == 0u)
            break;
    }
    uart_write(uart, UART_CR, UART_CR_RXEN | UART_CR_TXEN | UART_CR_STPBRK);
}

const XUartPs_Config *XUartPs_LookupConfig(u16 device_id)
{
    for (u32 n = 0; n < XPAR_XUARTPS_NUM_INSTANCES; n++) {
        if (config_table[n].device_id == device_id)
            return &config_table[n];
    }
    return NULL;
}

int XUartPs_CfgInitialize(XUartPs *uart, const XUartPs_Config *config, uintptr_t base_address)
{
    if (uart == NULL || config == NULL)
        return BSP_FAILURE;
    /* is_ready is 0 during setup, so a failed initialization leaves a handle that Recv, Send and
       SetBaudRate all refuse. */
    uart->is_ready = 0;
    uart->config = *config;
    uart->config.base_address = base_address;

    uart_write(uart, UART_CR, UART_CR_RXDIS | UART_CR_TXDIS | UART_CR_STPBRK);
    uart_write(uart, UART_IDR, UART_INT_ALL);
    /* Writing every bit drops any interrupt status left pending. */
    uart_write(uart, UART_ISR, UART_INT_ALL);
    uart_write(uart, UART_MR, UART_MR_8N1);
    uart_write(uart, UART_RXTOUT, 0u);
    uart_write(uart, UART_RXWM, 1u);

    /* This is set first because XUartPs_SetBaudRate rejects a handle not marked ready. */
    uart->is_ready = 1;
    if (XUartPs_SetBaudRate(uart, XUARTPS_DEFAULT_BAUD) != BSP_SUCCESS) {
        uart->is_ready = 0;
        return BSP_FAILURE;
    }
    return BSP_SUCCESS;
}

int XUartPs_SetBaudRate(XUartPs *uart, u32 baud_rate)
{
    struct uart_divisors d;
    if (uart == NULL || !uart->is_ready)
        return BSP_FAILURE;
    /* The divisors are found before any register write, so an unreachable rate fails with the port
       untouched at its old rate. */
    if (uart_baud_divisors(uart->config.input_clock_hz, baud_rate, &d) != 0)
        return BSP_FAILURE;

    uart_write(uart, UART_CR, UART_CR_RXDIS | UART_CR_TXDIS | UART_CR_STPBRK);
    uart_write(uart, UART_BAUDGEN, d.cd);
    uart_write(uart, UART_BAUDDIV, d.bdiv);
    /* Resetting the paths after the new divisors empties both FIFOs, losing their bytes, and
       enables both paths again. */
    uart_reset_paths(uart);
    uart->baud_rate = baud_rate;
    return BSP_SUCCESS;
}

u32 XUartPs_Recv(XUartPs *uart, u8 *buffer, u32 count)
{
    u32 taken = 0;
    if (uart == NULL || buffer == NULL || !uart->is_ready)
        return 0;
    /* Nonblocking: stops as soon as the receive FIFO reads empty, possibly having taken 0 bytes. */
    while (taken < count && (uart_read(uart, UART_SR) & UART_SR_RXEMPTY) == 0u)
        buffer[taken++] = (u8)uart_read(uart, UART_FIFO);
    return taken;
}

u32 XUartPs_Send(XUartPs *uart, const u8 *buffer, u32 count)
{
    u32 taken = 0;
    if (uart == NULL || buffer == NULL || !uart->is_ready)
        return 0;
    /* Stops at the first full-FIFO reading, so fewer than count bytes may go; callers loop on the
       rest. */
    while (taken < count && (uart_read(uart, UART_SR) & UART_SR_TXFULL) == 0u)
        uart_write(uart, UART_FIFO, buffer[taken++]);
    return taken;
}
