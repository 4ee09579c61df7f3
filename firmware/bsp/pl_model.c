/*
 * Holds the model's whole state in one static record: the register file, the latched read result,
 * the capture count, the selected sample index and two latches. Writes change that record and
 * reads only report it, so a read never moves the model. pl_model_reset returns everything to
 * zero.
 */
#include "pl_model.h"
#include "uart_controller_7415.h"

#define ACCESS_ENABLE 0x00800000u /* bit 23 */
#define ACCESS_READ 0x00400000u   /* bit 22 */
#define ACCESS_ADDRESS_MASK 0xFFu
#define ACCESS_VALUE_SHIFT 14u
#define CAPTURE_START 0x00008000u
#define SAMPLE_INDEX_MASK 0x7FFFu
#define SAMPLE_STEP 0x9E37u

static struct
{
    u8 registers[PL_MODEL_REGISTERS];
    u32 read_result;
    u32 captures;
    u32 sample_index;
    u32 latch2;
    u32 latch3;
} core;

void pl_model_reset(void)
{
    for (u32 a = 0; a < PL_MODEL_REGISTERS; a++)
        core.registers[a] = 0u;
    core.read_result = 0u;
    core.captures = 0u;
    core.sample_index = 0u;
    core.latch2 = 0u;
    core.latch3 = 0u;
}

static u32 sample(u32 capture, u32 index)
{
    /* Example: capture 1, index 2 gives (2 << 16) | ((2 x 0x9E37 + 1) & 0xFFFF) = 0x00023C6F; the
       index is at most 0x7FFF, so the shift cannot overflow. */
    return (index << 16) | ((index * SAMPLE_STEP + capture) & 0xFFFFu);
}

u32 pl_model_read32(u32 offset)
{
    switch (offset) {
    case SLV_REG0:
        return sample(core.captures, core.sample_index);
    case SLV_REG1:
        return core.read_result;
    case SLV_REG2:
        return core.latch2;
    case SLV_REG3:
        return core.latch3;
    default:
        return 0u;
    }
}

void pl_model_write32(u32 offset, u32 value)
{
    switch (offset) {
    case SLV_REG0:
        if (value & CAPTURE_START)
            core.captures++;
        else
            core.sample_index = value & SAMPLE_INDEX_MASK;
        break;
    case SLV_REG1: {
        if (!(value & ACCESS_ENABLE))
            break;
        /* Masking to 8 bits keeps any access word inside the 256-entry register file, whatever its
           upper bits hold. */
        u32 address = value & ACCESS_ADDRESS_MASK;
        if (value & ACCESS_READ)
            core.read_result = (address << 8) | core.registers[address];
        else
            core.registers[address] = (u8)(value >> ACCESS_VALUE_SHIFT);
        break;
    }
    case SLV_REG2:
        core.latch2 = value;
        break;
    case SLV_REG3:
        core.latch3 = value;
        break;
    default:
        break;
    }
}

/* A u8 spans exactly 0 to 255, the size of the register file, so no index can fall outside it. */
u8 pl_model_register(u8 address)
{
    return core.registers[address];
}
