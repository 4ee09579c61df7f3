/* Polled driver of the processing system's Cadence UART.
 *
 * Nothing here waits: receive takes only bytes that have already arrived and
 * send only what fits into the transmit queue; both return the count taken.
 * Interrupts stay disabled. Initialisation and every baud-rate change reset
 * the receive and transmit paths, so bytes still queued either way are lost. */
#ifndef BSP_UART_H
#define BSP_UART_H

#include "bsp_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define XUARTPS_DEFAULT_BAUD 115200u

typedef struct
{
    u16 device_id;
    uintptr_t base_address;
    u32 input_clock_hz;
    int has_modem;
} XUartPs_Config;

typedef struct
{
    XUartPs_Config config;
    u32 baud_rate;
    int is_ready; /* set by a successful XUartPs_CfgInitialize */
} XUartPs;

/* The record of that device, or NULL when the board has none. */
const XUartPs_Config *XUartPs_LookupConfig(u16 device_id);

/* 8 data bits, no parity, 1 stop bit, XUARTPS_DEFAULT_BAUD, interrupts off,
 * both paths reset and enabled. BSP_SUCCESS, or BSP_FAILURE on a missing
 * instance or record. */
int XUartPs_CfgInitialize(XUartPs *uart, const XUartPs_Config *config, uintptr_t base_address);

/* BSP_FAILURE, leaving the line as it was, when no divisor pair comes within
 * 3 percent of the rate; otherwise the rate is set and both paths reset. */
int XUartPs_SetBaudRate(XUartPs *uart, u32 baud_rate);

/* At most count bytes that have already arrived; buffer untouched when none
 * has. 0 on an instance that is not ready. */
u32 XUartPs_Recv(XUartPs *uart, u8 *buffer, u32 count);

/* As many of count bytes as the transmit queue takes now. 0 on an instance
 * that is not ready. */
u32 XUartPs_Send(XUartPs *uart, const u8 *buffer, u32 count);

#ifdef __cplusplus
}
#endif

#endif
