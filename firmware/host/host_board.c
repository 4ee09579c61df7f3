/*
 * Emulates the board's UART, standard output and memory bus on the host by defining the driver
 * functions, bsp_putc, Xil_In32 and Xil_Out32 that the firmware calls. The scripted writes, the
 * two circular queues, the line record and the access log are static state shared by all of them.
 * The firmware drives the script itself: when XUartPs_Recv finds the receive queue empty,
 * deliver_next_write drains transmit to the line and loads the next write, or longjmps back to
 * host_board_run once the script is used up. Tests reset, script, run, then read the line, log and
 * counters.
 */
#include "host_board.h"

#include <setjmp.h>
#include <string.h>

#include "bsp_config.h"
#include "bsp_io.h"
#include "bsp_printf.h"
#include "bsp_uart.h"
#include "hw_uart.h"
#include "pl_model.h"
#include "uart_baud.h"

#define SCRIPT_WRITES 256u
#define SCRIPT_BYTES 8192u
#define LINE_BYTES (4u * 65536u)
#define LOG_ACCESSES (8u * 65536u + 1024u)

int hw_uart_main(void); /* the firmware's main, renamed for the host build */

struct script_write
{
    /* offset and count locate this write's bytes inside script.bytes; refused_sends is added to
       the global counter when the write is delivered. */
    size_t offset, count;
    unsigned refused_sends;
};

static struct
{
    uint8_t bytes[SCRIPT_BYTES];
    size_t used;
    struct script_write writes[SCRIPT_WRITES];
    /* count is the number of writes appended, next the index deliver_next_write hands over next. */
    size_t count, next;
} script;

static struct
{
    uint8_t bytes[HOST_RX_QUEUE_BYTES];
    size_t head, count;
} rx;

static struct
{
    uint8_t bytes[HOST_TX_QUEUE_BYTES];
    size_t head, count;
    /* polls counts the board's looks at the queue since the last byte left it for the line. */
    unsigned polls_per_byte, polls;
} tx;

static uint8_t line[LINE_BYTES];
static size_t line_count;
static struct host_access accesses[LOG_ACCESSES];
static size_t access_count;
static size_t dropped;
static unsigned refused_sends;
static int fail_lookup;
static uint32_t baud;
static int running;
static jmp_buf stop;

static const XUartPs_Config config = {
    XPAR_XUARTPS_0_DEVICE_ID,
    XPAR_XUARTPS_0_BASEADDR,
    XPAR_XUARTPS_0_UART_CLK_FREQ_HZ,
    XPAR_XUARTPS_0_HAS_MODEM,
};

void host_board_reset(void)
{
    script.used = script.count = script.next = 0;
    rx.head = rx.count = 0;
    tx.head = tx.count = 0;
    tx.polls_per_byte = tx.polls = 0;
    line_count = 0;
    access_count = 0;
    dropped = 0;
    refused_sends = 0;
    fail_lookup = 0;
    baud = 0;
    pl_model_reset();
}

int host_board_send(const uint8_t *bytes, size_t count, unsigned refused)
{
    if (script.count == SCRIPT_WRITES || count > SCRIPT_BYTES - script.used)
        return -1;
    memcpy(script.bytes + script.used, bytes, count);
    script.writes[script.count].offset = script.used;
    script.writes[script.count].count = count;
    script.writes[script.count].refused_sends = refused;
    script.used += count;
    script.count++;
    return 0;
}

void host_board_slow_line(unsigned polls_per_byte)
{
    tx.polls_per_byte = polls_per_byte;
}

void host_board_fail_lookup(int fail)
{
    fail_lookup = fail;
}

void host_board_run(void)
{
    memset(SourceAddress, 0, sizeof SourceAddress);
    memset(&Uart_Ps, 0, sizeof Uart_Ps);
    /* running guards the longjmp, so deliver_next_write only jumps while a setjmp target exists. */
    running = 1;
    /* The direct setjmp returns 0 and runs the firmware; the longjmp from deliver_next_write
       returns 1 here, skipping the call and ending the run. */
    if (setjmp(stop) == 0)
        (void)hw_uart_main();
    running = 0;
}

const uint8_t *host_board_line(size_t *count)
{
    *count = line_count < LINE_BYTES ? line_count : LINE_BYTES;
    return line;
}

const struct host_access *host_board_accesses(size_t *count)
{
    *count = access_count < LOG_ACCESSES ? access_count : LOG_ACCESSES;
    return accesses;
}

size_t host_board_dropped(void)
{
    return dropped;
}

uint32_t host_board_baud(void)
{
    return baud;
}

static void put_on_line(uint8_t byte)
{
    /* line_count keeps counting past LINE_BYTES so an overflow shows; only the first LINE_BYTES
       bytes are stored, and host_board_line clips the count. */
    if (line_count < LINE_BYTES)
        line[line_count] = byte;
    line_count++;
}

static void clear_rx(void)
{
    dropped += rx.count;
    rx.head = rx.count = 0;
}

static void tx_to_line(void)
{
    put_on_line(tx.bytes[tx.head]);
    /* The modulo wraps the head around the 64-byte ring. */
    tx.head = (tx.head + 1) % HOST_TX_QUEUE_BYTES;
    tx.count--;
}

/* The board looks at the transmit queue once: on a slow line, time passes. */
static void tx_poll(void)
{
    if (tx.polls_per_byte == 0 || tx.count == 0)
        return;
    /* Example: with polls_per_byte 3, every third look moves one byte to the line while the queue
       holds any. */
    if (++tx.polls >= tx.polls_per_byte) {
        tx.polls = 0;
        tx_to_line();
    }
}

/* 0 when the queue is full. */
static int tx_take(uint8_t byte)
{
    /* polls_per_byte 0 bypasses the queue entirely, so the transmit side never fills. */
    if (tx.polls_per_byte == 0) {
        put_on_line(byte);
        return 1;
    }
    if (tx.count == HOST_TX_QUEUE_BYTES)
        return 0;
    tx.bytes[(tx.head + tx.count) % HOST_TX_QUEUE_BYTES] = byte;
    tx.count++;
    return 1;
}

static void drain_tx(void)
{
    while (tx.count > 0)
        tx_to_line();
}

/* A reset of the transmit path loses what is still queued. */
static void clear_tx(void)
{
    tx.head = tx.count = 0;
    tx.polls = 0;
}

static void reset_paths(void)
{
    clear_rx();
    clear_tx();
}

/* The firmware polls an empty queue: the host's next write arrives, or,
 * when the script is over, the run ends. */
static void deliver_next_write(void)
{
    drain_tx(); /* the host has read the replies before it writes again */
    if (script.next == script.count) {
        /* Outside host_board_run there is no jump target, so the call returns with nothing
           delivered. */
        if (running)
            longjmp(stop, 1);
        return;
    }
    const struct script_write *w = &script.writes[script.next++];
    for (size_t n = 0; n < w->count; n++) {
        /* Bytes beyond the 64-byte queue are counted as dropped, as a full hardware FIFO would
           lose them. */
        if (rx.count == HOST_RX_QUEUE_BYTES) {
            dropped++;
            continue;
        }
        rx.bytes[(rx.head + rx.count) % HOST_RX_QUEUE_BYTES] = script.bytes[w->offset + n];
        rx.count++;
    }
    /* The refusals begin only once this write is delivered, so they hit the sends of the reply to
       it. */
    refused_sends += w->refused_sends;
}

const XUartPs_Config *XUartPs_LookupConfig(u16 device_id)
{
    /* With fail_lookup set or an unknown ID, the firmware gets NULL and its UART setup fails. */
    return !fail_lookup && device_id == config.device_id ? &config : NULL;
}

int XUartPs_CfgInitialize(XUartPs *uart, const XUartPs_Config *cfg, uintptr_t base_address)
{
    if (uart == NULL || cfg == NULL)
        return BSP_FAILURE;
    uart->config = *cfg;
    uart->config.base_address = base_address;
    /* The default rate is recorded without computing divisors; resetting the paths moves any
       undelivered receive bytes into dropped. */
    uart->baud_rate = XUARTPS_DEFAULT_BAUD;
    uart->is_ready = 1;
    baud = XUARTPS_DEFAULT_BAUD;
    reset_paths();
    return BSP_SUCCESS;
}

int XUartPs_SetBaudRate(XUartPs *uart, u32 baud_rate)
{
    struct uart_divisors d;
    if (uart == NULL || !uart->is_ready
        || uart_baud_divisors(uart->config.input_clock_hz, baud_rate, &d) != 0)
        return BSP_FAILURE;
    uart->baud_rate = baud_rate;
    baud = baud_rate;
    reset_paths();
    return BSP_SUCCESS;
}

u32 XUartPs_Recv(XUartPs *uart, u8 *buffer, u32 count)
{
    if (uart == NULL || buffer == NULL || !uart->is_ready) {
        /* a dead port takes nothing; the host's writes are lost */
        clear_rx();
        deliver_next_write();
        clear_rx();
        return 0;
    }
    /* Only an empty queue pulls the next write; a partial read leaves the rest queued for the next
       call. */
    if (rx.count == 0)
        deliver_next_write();
    u32 taken = 0;
    while (taken < count && rx.count > 0) {
        buffer[taken++] = rx.bytes[rx.head];
        rx.head = (rx.head + 1) % HOST_RX_QUEUE_BYTES;
        rx.count--;
    }
    return taken;
}

u32 XUartPs_Send(XUartPs *uart, const u8 *buffer, u32 count)
{
    if (uart == NULL || buffer == NULL || !uart->is_ready)
        return 0;
    /* Each send attempt counts as one look at the queue, even when it is then refused. */
    tx_poll();
    /* A refused attempt takes no byte and returns 0, as a full transmit FIFO would. */
    if (refused_sends > 0) {
        refused_sends--;
        return 0;
    }
    u32 taken = 0;
    while (taken < count && tx_take(buffer[taken]))
        taken++;
    return taken;
}

void bsp_putc(u8 byte)
{
    /* Each pass is one look: refusals are used up one per pass, and on a slow line the loop spins
       until tx_poll frees a slot. */
    for (;;) { /* waits for room, as on the board */
        tx_poll();
        if (refused_sends > 0)
            refused_sends--;
        else if (tx_take(byte))
            return;
    }
}

static void record(uintptr_t address, uint32_t value, int write)
{
    /* access_count grows past the log's size so an overflow shows; host_board_accesses clips it. */
    if (access_count < LOG_ACCESSES) {
        accesses[access_count].address = address;
        accesses[access_count].value = value;
        accesses[access_count].write = write;
    }
    access_count++;
}

static int in_core_window(uintptr_t address)
{
    /* HIGHADDR is inclusive, the last byte of the window. */
    return address >= XPAR_UART_CONTROLLER_7415_0_S00_AXI_BASEADDR
           && address <= XPAR_UART_CONTROLLER_7415_0_S00_AXI_HIGHADDR;
}

u32 Xil_In32(uintptr_t address)
{
    /* Reads outside the core window return 0 but are still logged. */
    u32 value = in_core_window(address)
                    ? pl_model_read32((u32)(address - XPAR_UART_CONTROLLER_7415_0_S00_AXI_BASEADDR))
                    : 0u;
    record(address, value, 0);
    return value;
}

void Xil_Out32(uintptr_t address, u32 value)
{
    /* Every write is logged before it is applied, including writes outside the window that the
       model never sees. */
    record(address, value, 1);
    if (in_core_window(address))
        pl_model_write32((u32)(address - XPAR_UART_CONTROLLER_7415_0_S00_AXI_BASEADDR), value);
}
