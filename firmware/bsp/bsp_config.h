/* What the board offers the firmware: device ids, base addresses, clocks.
 * Zynq-7000 on the PicoZed board, processing-system UART 1 as the one serial
 * port, the register core in the first general-purpose AXI window. */
#ifndef BSP_CONFIG_H
#define BSP_CONFIG_H

#define XPAR_XUARTPS_NUM_INSTANCES 1u
#define XPAR_XUARTPS_0_DEVICE_ID 0u
#define XPAR_XUARTPS_0_BASEADDR 0xE0001000u
#define XPAR_XUARTPS_0_UART_CLK_FREQ_HZ                                                            \
    50000000u /* uart_ref_clk as the first-stage loader sets it */
#define XPAR_XUARTPS_0_HAS_MODEM 0

/* xil_printf writes here, polled: the same UART as device 0 */
#define BSP_STDOUT_BASEADDR XPAR_XUARTPS_0_BASEADDR

#define XPAR_UART_CONTROLLER_7415_0_S00_AXI_BASEADDR 0x43C00000u
#define XPAR_UART_CONTROLLER_7415_0_S00_AXI_HIGHADDR 0x43C0FFFFu

#endif
