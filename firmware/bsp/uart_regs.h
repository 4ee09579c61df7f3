/* Cadence UART registers of the Zynq-7000 processing system (technical
 * reference manual UG585, appendix B.33, "UART Controller"). */
#ifndef BSP_UART_REGS_H
#define BSP_UART_REGS_H

#define UART0_BASEADDR 0xE0000000u
#define UART1_BASEADDR 0xE0001000u

#define UART_CR 0x00u      /* Control_reg0 */
#define UART_MR 0x04u      /* Mode_reg0 */
#define UART_IER 0x08u     /* Intrpt_en_reg0 */
#define UART_IDR 0x0Cu     /* Intrpt_dis_reg0 */
#define UART_IMR 0x10u     /* Intrpt_mask_reg0 */
#define UART_ISR 0x14u     /* Chnl_int_sts_reg0, write 1 to clear */
#define UART_BAUDGEN 0x18u /* Baud_rate_gen_reg0: CD */
#define UART_RXTOUT 0x1Cu  /* Rcvr_timeout_reg0 */
#define UART_RXWM 0x20u    /* Rcvr_FIFO_trigger_level0 */
#define UART_SR 0x2Cu      /* Channel_sts_reg0 */
#define UART_FIFO 0x30u    /* TX_RX_FIFO0 */
#define UART_BAUDDIV 0x34u /* Baud_rate_divider_reg0: BDIV */

#define UART_CR_RXRST 0x00000001u /* self-clearing */
#define UART_CR_TXRST 0x00000002u /* self-clearing */
#define UART_CR_RXEN 0x00000004u
#define UART_CR_RXDIS 0x00000008u
#define UART_CR_TXEN 0x00000010u
#define UART_CR_TXDIS 0x00000020u
#define UART_CR_STPBRK 0x00000100u

/* normal channel mode, 1 stop bit, no parity, 8 data bits, uart_ref_clk */
#define UART_MR_8N1 0x00000020u

#define UART_SR_RXEMPTY 0x00000002u
#define UART_SR_TXEMPTY 0x00000008u
#define UART_SR_TXFULL 0x00000010u

#define UART_INT_ALL 0x00001FFFu

/* polls of a self-clearing reset bit before giving up */
#define UART_RESET_POLLS 100000u

#endif
