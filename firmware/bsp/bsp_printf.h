/* Formatted text on the standard-output UART.
 * Conversions: %d %i %u %x %X %c %s %%, flags '-' and '0', a width (digits
 * or '*'), the length modifiers l and ll. Bytes go out as they stand (no
 * newline translation); an unknown conversion is written back verbatim. */
#ifndef BSP_PRINTF_H
#define BSP_PRINTF_H

#include "bsp_types.h"

#ifdef __cplusplus
extern "C" {
#endif

void xil_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));

/* One byte to the standard-output UART, waiting while its transmit queue is
 * full. Supplied by the board (stdout.c) or by the host stand-in. */
void bsp_putc(u8 byte);

#ifdef __cplusplus
}
#endif

#endif
