/*
 * Tries every BDIV, rounds CD to the nearest integer for it, and keeps the pair whose truncated
 * rate lies closest to the request; the strict comparison keeps the smallest BDIV on a tie.
 */
#include "uart_baud.h"

int uart_baud_divisors(u32 ref_clock_hz, u32 baud, struct uart_divisors *out)
{
    uint64_t best_error = UINT64_MAX;
    struct uart_divisors best = {0u, 0u, 0u};

    if (baud == 0u || out == NULL)
        return -1;
    for (u32 bdiv = UART_BDIV_MIN; bdiv <= UART_BDIV_MAX; bdiv++) {
        uint64_t per_cd = (uint64_t)baud * (bdiv + 1u);
        /* Adding half the divisor rounds to nearest: 100 MHz at 115200 with BDIV 6 gives 124.007,
           so CD is 124. */
        uint64_t cd = ((uint64_t)ref_clock_hz + per_cd / 2u) / per_cd;
        if (cd < UART_CD_MIN || cd > UART_CD_MAX)
            continue;
        u32 actual = (u32)(ref_clock_hz / (cd * (bdiv + 1u)));
        uint64_t error = actual > baud ? actual - baud : baud - actual;
        if (error < best_error) {
            best_error = error;
            best.cd = (u32)cd;
            best.bdiv = bdiv;
            best.actual_baud = actual;
        }
    }
    /* 64-bit: error x 1000 overflows 32 bits for rates above 4 MBd */
    if (best_error == UINT64_MAX
        || best_error * 1000u > (uint64_t)baud * UART_BAUD_TOLERANCE_PERMILLE)
        return -1;
    *out = best;
    return 0;
}
