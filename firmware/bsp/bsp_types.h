/* Fixed-width types and status codes of the board-support layer. */
#ifndef BSP_TYPES_H
#define BSP_TYPES_H

#include <stddef.h>
#include <stdint.h>

typedef uint8_t u8;
typedef uint16_t u16;
typedef uint32_t u32;
typedef int32_t s32;

#define BSP_SUCCESS 0
#define BSP_FAILURE 1

#endif
