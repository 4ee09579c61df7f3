/* Register offsets of the programmable-logic core uart_controller_7415 inside
 * its AXI window (XPAR_UART_CONTROLLER_7415_0_S00_AXI_BASEADDR). */
#ifndef BSP_UART_CONTROLLER_7415_H
#define BSP_UART_CONTROLLER_7415_H

#define SLV_REG0 0x0u /* capture control and sample read-back */
#define SLV_REG1 0x4u /* register access word and read result */
#define SLV_REG2 0x8u
#define SLV_REG3 0xCu

#endif
