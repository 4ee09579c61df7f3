/* Baud-rate divisors of the Cadence UART:
 * rate = reference clock / (CD x (BDIV + 1)), CD 1 to 65535, BDIV 4 to 255. */
#ifndef BSP_UART_BAUD_H
#define BSP_UART_BAUD_H

#include "bsp_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define UART_BAUD_TOLERANCE_PERMILLE 30u
#define UART_CD_MIN 1u
#define UART_CD_MAX 65535u
#define UART_BDIV_MIN 4u
#define UART_BDIV_MAX 255u

struct uart_divisors
{
    u32 cd;
    u32 bdiv;
    u32 actual_baud; /* rounded down */
};

/* 0 and the pair closest to baud (the smallest BDIV among equals), or -1 when
 * the closest misses by more than UART_BAUD_TOLERANCE_PERMILLE. */
int uart_baud_divisors(u32 ref_clock_hz, u32 baud, struct uart_divisors *out);

#ifdef __cplusplus
}
#endif

#endif
