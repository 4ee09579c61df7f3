/* Nothing is expected to trap: interrupts stay masked and the firmware makes
 * no supervisor calls. A trap stops the core where a debugger finds it; the
 * serial line has no room for a report. */
#include "bsp_types.h"

enum bsp_exception_kind
{
    BSP_EXCEPTION_UNDEFINED = 1,
    BSP_EXCEPTION_SVC = 2,
    BSP_EXCEPTION_PREFETCH_ABORT = 3,
    BSP_EXCEPTION_DATA_ABORT = 4,
    BSP_EXCEPTION_IRQ = 6,
    BSP_EXCEPTION_FIQ = 7,
};

struct bsp_exception_record
{
    u32 kind;
    u32 return_address; /* lr of the exception mode, unadjusted */
    u32 saved_psr;
    u32 fault_status;  /* DFSR or IFSR for aborts */
    u32 fault_address; /* DFAR or IFAR for aborts */
};

struct bsp_exception_record bsp_last_exception __attribute__((used));

void bsp_exception(u32 kind, u32 return_address, u32 saved_psr) __attribute__((noreturn));

void bsp_exception(u32 kind, u32 return_address, u32 saved_psr)
{
    u32 status = 0u, address = 0u;
    if (kind == BSP_EXCEPTION_DATA_ABORT) {
        __asm__ volatile("mrc p15, 0, %0, c5, c0, 0" : "=r"(status));
        __asm__ volatile("mrc p15, 0, %0, c6, c0, 0" : "=r"(address));
    } else if (kind == BSP_EXCEPTION_PREFETCH_ABORT) {
        __asm__ volatile("mrc p15, 0, %0, c5, c0, 1" : "=r"(status));
        __asm__ volatile("mrc p15, 0, %0, c6, c0, 2" : "=r"(address));
    }
    bsp_last_exception.kind = kind;
    bsp_last_exception.return_address = return_address;
    bsp_last_exception.saved_psr = saved_psr;
    bsp_last_exception.fault_status = status;
    bsp_last_exception.fault_address = address;
    __asm__ volatile("dsb" ::: "memory");
    for (;;)
        __asm__ volatile("wfe");
}
