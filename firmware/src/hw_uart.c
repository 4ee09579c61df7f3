/* The board's serial command loop: identification, register access through
 * the programmable-logic core, capture length, greeting and sample capture,
 * one command byte at a time on UART 1. */
#include "hw_uart.h"

#include "bsp_config.h"
#include "bsp_io.h"
#include "bsp_printf.h"
#include "uart_controller_7415.h"

#define UART_DEVICE_ID XPAR_XUARTPS_0_DEVICE_ID
#define LED_BASE XPAR_UART_CONTROLLER_7415_0_S00_AXI_BASEADDR
#define UART_BAUD 921600u /* 0xE1000 */

#define CMD_IDENTIFY 0x11u
#define CMD_REG_READ 0x55u
#define CMD_REG_WRITE 0x66u
#define CMD_CAPTURE_LENGTH 0x77u
#define CMD_GREETING 0x91u
#define CMD_CAPTURE 0xA3u

#define ACCESS_READ 0x00C00000u  /* bits 23 and 22, address in bits 7-0 */
#define ACCESS_WRITE 0x00800000u /* bit 23, value in bits 21-14 */
#define ACCESS_VALUE_SHIFT 14
#define CAPTURE_START 0x00008000u
#define GREETING_LENGTH 5
#define DEFAULT_DATA_SIZE 0x7FFF /* 32767: by default the last captured word is not sent */

/* Pauses in loop passes. The stream's send waits for room in the transmit
 * queue; the pause per word paces the stream. */
#define DELAY 10000
#define PAUSE_AFTER_REPLY 1000
#define PAUSE_PER_SAMPLE 20
#define PAUSE_PER_WORD 2000

u32 SourceAddress[SOURCE_WORDS] __attribute__((aligned(32)));
XUartPs Uart_Ps;

/* The counter is main's k; volatile, so every pass really runs. */
static inline void cmd_pause(volatile int *k, int passes)
{
    for (*k = 0; *k < passes; (*k)++) {
    }
}

/* A receive stores into bits 7-0 of a 32-bit variable. */
_Static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "byte 0 of a word must be bits 7-0");

/* Zero bytes are skipped: the variable stays 0 until a non-zero byte comes. */
static inline void cmd_wait_for_data(u32 *data)
{
    while (*data == 0)
        (void)XUartPs_Recv(&Uart_Ps, (u8 *)data, 1);
}

/* Waits while the transmit queue is full, so no byte is dropped however
 * slowly the line or the host drains it. */
static inline void cmd_send_whole(const u8 *bytes, u32 count)
{
    for (u32 sent = 0; sent < count;)
        sent += XUartPs_Send(&Uart_Ps, &bytes[sent], count - sent);
}

int UartPs(u16 DeviceId, u32 data)
{
    const XUartPs_Config *config = XUartPs_LookupConfig(DeviceId);
    if (config == NULL)
        return 1;
    if (XUartPs_CfgInitialize(&Uart_Ps, config, config->base_address) != BSP_SUCCESS)
        return 1;
    (void)XUartPs_SetBaudRate(&Uart_Ps, UART_BAUD);

    const u8 bytes[2] = {(u8)data, (u8)(data >> 8)};
    cmd_send_whole(bytes, 2);
    return 0;
}

/* The variables of main, which live for the whole run; every command handler
 * works on them, and each leaves data_uart_rx at 0 so that its command byte
 * runs once. */
struct cmd_state
{
    u32 led_val;
    u32 BuffCnt;
    u32 data_uart_rx;
    u32 data_uart_addr;
    int data_size;
    int i;
    volatile int k; /* volatile: the pauses must really spin */
    u8 HelloWorld[6];
    int SentCount;
};

static void cmd_identify(struct cmd_state *s)
{
    xil_printf("ZR7415_us_v2 %d\r\n", 0);
    s->data_uart_rx = 0;
}

static void cmd_reg_read(struct cmd_state *s)
{
    s->data_uart_rx = 0;
    cmd_wait_for_data(&s->data_uart_rx);
    s->led_val = s->data_uart_rx + ACCESS_READ;
    Xil_Out32(LED_BASE + SLV_REG1, s->led_val);
    cmd_pause(&s->k, DELAY);
    SourceAddress[1] = Xil_In32(LED_BASE + SLV_REG1);
    cmd_pause(&s->k, DELAY);
    /* resets the receive queue: the host waits for the reply first */
    (void)UartPs(UART_DEVICE_ID, SourceAddress[1]);
    cmd_pause(&s->k, PAUSE_AFTER_REPLY);
    s->led_val = 0;
    Xil_Out32(LED_BASE + SLV_REG1, s->led_val);
    s->data_uart_rx = 0;
}

static void cmd_reg_write(struct cmd_state *s)
{
    s->data_uart_rx = 0;
    cmd_wait_for_data(&s->data_uart_addr);
    cmd_wait_for_data(&s->data_uart_rx);
    s->led_val = (s->data_uart_rx << ACCESS_VALUE_SHIFT) + s->data_uart_addr + ACCESS_WRITE;
    Xil_Out32(LED_BASE + SLV_REG1, s->led_val);
    cmd_pause(&s->k, DELAY);
    s->led_val = 0;
    Xil_Out32(LED_BASE + SLV_REG1, s->led_val);
    s->data_uart_addr = 0;
    s->data_uart_rx = 0;
}

static void cmd_capture_length(struct cmd_state *s)
{
    s->data_uart_rx = 0;
    cmd_wait_for_data(&s->data_uart_rx);
    /* logical shift: always below 2^31, so it fits the signed count */
    u32 words = (0x18000u - (s->data_uart_rx << 11)) >> 1;
    /* bytes 1-15 and 49-255 ask for more than the buffer holds */
    s->data_size = words > SOURCE_WORDS ? (int)SOURCE_WORDS : (int)words;
    s->data_uart_rx = 0;
}

static void cmd_greeting(struct cmd_state *s)
{
    while (s->SentCount < GREETING_LENGTH)
        s->SentCount += (int)XUartPs_Send(&Uart_Ps, &s->HelloWorld[s->SentCount], 1);
    s->data_uart_rx = 0;
    s->SentCount = 0;
}

static void cmd_capture(struct cmd_state *s)
{
    s->led_val = CAPTURE_START;
    Xil_Out32(LED_BASE + SLV_REG0, s->led_val);
    for (s->BuffCnt = 0; s->BuffCnt < SOURCE_WORDS; s->BuffCnt++) {
        Xil_Out32(LED_BASE + SLV_REG0, s->BuffCnt);
        SourceAddress[s->BuffCnt] = Xil_In32(LED_BASE + SLV_REG0);
        cmd_pause(&s->k, PAUSE_PER_SAMPLE);
    }
    for (s->i = 0; s->i < s->data_size; s->i++) {
        const u8 word[2] = {(u8)SourceAddress[s->i], (u8)(SourceAddress[s->i] >> 8)};
        cmd_send_whole(word, 2);
        cmd_pause(&s->k, PAUSE_PER_WORD);
    }
    s->data_uart_rx = 0;
}

int main(void)
{
    struct cmd_state s = {
        .data_uart_rx = 0,
        .data_uart_addr = 0,
        .data_size = DEFAULT_DATA_SIZE,
        .i = 0,
        .k = 0,
        .HelloWorld = "WR_OK",
        .SentCount = 0,
    };

    /* the buffer is still zero: the host sees two zero bytes after reset */
    (void)UartPs(UART_DEVICE_ID, SourceAddress[s.i]);

    for (;;) {
        /* nothing arrived: the last byte stays, and an unknown one matches nothing */
        (void)XUartPs_Recv(&Uart_Ps, (u8 *)&s.data_uart_rx, 1);

        switch (s.data_uart_rx) {
        case CMD_IDENTIFY:
            cmd_identify(&s);
            break;
        case CMD_REG_READ:
            cmd_reg_read(&s);
            break;
        case CMD_REG_WRITE:
            cmd_reg_write(&s);
            break;
        case CMD_CAPTURE_LENGTH:
            cmd_capture_length(&s);
            break;
        case CMD_GREETING:
            cmd_greeting(&s);
            break;
        case CMD_CAPTURE:
            cmd_capture(&s);
            break;
        default: /* 0 and bytes that are no command */
            break;
        }
    }
}
