/* The serial bridge's globals, shared with the start-up and the host tests. */
#ifndef SRC_HW_UART_H
#define SRC_HW_UART_H

#include "bsp_types.h"
#include "bsp_uart.h"

#ifdef __cplusplus
extern "C" {
#endif

#define SOURCE_WORDS 0x8000u /* capture buffer: 32768 sample words */

extern u32 SourceAddress[SOURCE_WORDS];
extern XUartPs Uart_Ps;

/* Sets the serial port up from scratch (queued bytes either way are lost)
 * and sends bits 7-0, then 15-8 of data, waiting while the transmit queue is
 * full. 1 when the port cannot be set up. */
int UartPs(u16 DeviceId, u32 data);

#ifdef __cplusplus
}
#endif

#endif
