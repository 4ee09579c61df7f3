/* C start-up on core 0, entered from the boot code with the stacks set and
 * the FPU on. The image is loaded where it is linked, so .data needs no copy. */
#include "bsp_types.h"
#include "mmio.h"

#define GLOBAL_TIMER_BASE 0xF8F00200u /* Cortex-A9 MPCore global timer */
#define GLOBAL_TIMER_COUNT_LOW (GLOBAL_TIMER_BASE + 0x00u)
#define GLOBAL_TIMER_COUNT_HIGH (GLOBAL_TIMER_BASE + 0x04u)
#define GLOBAL_TIMER_CONTROL (GLOBAL_TIMER_BASE + 0x08u)
#define GLOBAL_TIMER_ENABLE 0x1u

typedef void (*constructor)(void);

extern u32 __bss_start__[];
extern u32 __bss_end__[];
extern constructor __init_array_start[];
extern constructor __init_array_end[];

int main(void);
void bsp_start(void) __attribute__((noreturn));

void bsp_start(void)
{
    /* volatile: the compiler must not turn this into a call to memset */
    for (volatile u32 *p = __bss_start__; p < __bss_end__; p++)
        *p = 0u;

    /* the counter takes writes only while stopped */
    mmio_write32(GLOBAL_TIMER_CONTROL, 0u);
    mmio_write32(GLOBAL_TIMER_COUNT_LOW, 0u);
    mmio_write32(GLOBAL_TIMER_COUNT_HIGH, 0u);
    mmio_write32(GLOBAL_TIMER_CONTROL, GLOBAL_TIMER_ENABLE);

    for (constructor *c = __init_array_start; c < __init_array_end; c++)
        (*c)();

    (void)main();
    for (;;)
        __asm__ volatile("wfe");
}
