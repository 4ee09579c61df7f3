/* Host stand-in of the board for the firmware's unit tests.
 *
 * The serial port is a pair of byte queues: what the host sends is scripted
 * as a list of writes, each delivered into the 64-byte receive queue only
 * when the firmware finds that queue empty (a host that waits for replies);
 * what the board sends goes through the 64-byte transmit queue to one line
 * record. The line keeps up with the board unless a test slows it down; the
 * transmit queue has emptied by the time the host's next write arrives and
 * when the run ends, and a reset of the port's paths empties both queues, the
 * bytes in them lost. Every Xil_In32 and Xil_Out32 is recorded; the window of
 * the register core goes to the same software model that the emulation build
 * uses (pl_model.h).
 *
 * host_board_run boots the firmware from reset and returns when it polls for
 * a byte that will never come. Single-threaded; not reentrant. */
#ifndef HOST_HOST_BOARD_H
#define HOST_HOST_BOARD_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define HOST_RX_QUEUE_BYTES 64u /* the UART's receive FIFO */
#define HOST_TX_QUEUE_BYTES 64u /* the UART's transmit FIFO */

struct host_access
{
    uintptr_t address;
    uint32_t value; /* written, or returned by the read */
    int write;
};

/* Powered off: no script, empty line and log, model reset, no faults. */
void host_board_reset(void);

/* Appends one write of the host to the script. While it is delivered, the
 * next refused_sends send attempts of the board find the transmit queue
 * full. 0, or -1 when the script is full. */
int host_board_send(const uint8_t *bytes, size_t count, unsigned refused_sends);

/* A slow line: one byte leaves the transmit queue every polls_per_byte looks
 * the board takes at it (send attempts, waits of the standard output), so the
 * queue fills. 0, the start value, is a line that takes every byte at once. */
void host_board_slow_line(unsigned polls_per_byte);

/* The serial port's record is missing: device lookup fails. */
void host_board_fail_lookup(int fail);

/* Boots the firmware (globals zeroed as by the start-up) and runs the script. */
void host_board_run(void);

const uint8_t *host_board_line(size_t *count); /* what the board sent */
const struct host_access *host_board_accesses(size_t *count);
size_t host_board_dropped(void); /* received bytes lost to queue resets or overflow */
uint32_t host_board_baud(void);  /* the serial port's rate, 0 when never set up */

#ifdef __cplusplus
}
#endif

#endif
