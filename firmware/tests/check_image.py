#!/usr/bin/env python3
"""Checks the layout of the board images with readelf: what the loaders and
the start-up rely on (entry, one loadable segment, hard float, buffer,
stack, heap and translation table)."""
import argparse
import re
import subprocess
import sys

LOAD_ADDRESS = 0x00100000
STACK_SIZE = 0x2000
HEAP_SIZE = 0x2000
CAPTURE_BUFFER_BYTES = 32768 * 4
MMU_TABLE_BYTES = 4096 * 4  # TTBR0 takes it aligned on its size


def readelf(tool, *args):
    return subprocess.run([tool, "-W", *args], check=True, capture_output=True, text=True,
                          timeout=30).stdout


def symbols(tool, elf):
    table = {}
    for line in readelf(tool, "-s", elf).splitlines():
        f = line.split()
        if len(f) >= 8 and f[0].endswith(":") and f[7] != "Name":
            table[f[7]] = (int(f[1], 16), int(f[2], 0), f[3], f[6])
    return table


def check(tool, elf):
    faults = []

    def expect(condition, what):
        if not condition:
            faults.append(what)

    header = readelf(tool, "-h", elf)
    expect(re.search(r"Class:\s+ELF32", header), "not a 32-bit ELF")
    expect(re.search(r"Machine:\s+ARM", header), "not an ARM image")
    entry = int(re.search(r"Entry point address:\s+(0x[0-9a-f]+)", header).group(1), 16)
    expect(entry == LOAD_ADDRESS, "entry 0x%x, not 0x%x" % (entry, LOAD_ADDRESS))

    loads = [l.split() for l in readelf(tool, "-l", elf).splitlines() if l.strip().startswith("LOAD")]
    expect(len(loads) == 1, "%d loadable segments, not one" % len(loads))
    if loads:
        expect(int(loads[0][2], 16) == LOAD_ADDRESS, "segment at %s" % loads[0][2])

    attributes = readelf(tool, "-A", elf)
    expect("Tag_ABI_VFP_args: VFP registers" in attributes, "not built for hard float")

    sym = symbols(tool, elf)
    for name in ("_vector_table", "SourceAddress", "Uart_Ps", "__stack_bottom", "__stack_top",
                 "__heap_start", "__heap_end", "__bss_start__", "__bss_end__", "main", "UartPs",
                 "__mmu_table", "__mmu_table_end"):
        expect(name in sym, "no symbol " + name)
    if faults:
        return faults
    expect(sym["_vector_table"][0] == entry, "the vector table is not the entry")
    buffer_address, buffer_size = sym["SourceAddress"][0], sym["SourceAddress"][1]
    expect(buffer_size == CAPTURE_BUFFER_BYTES, "SourceAddress holds %d bytes" % buffer_size)
    expect(buffer_address % 32 == 0, "SourceAddress at 0x%x is not 32-byte aligned" % buffer_address)
    expect(sym["__bss_start__"][0] <= buffer_address
           and buffer_address + buffer_size <= sym["__bss_end__"][0],
           "SourceAddress is not in the zeroed data")
    expect(sym["__stack_top"][0] - sym["__stack_bottom"][0] == STACK_SIZE, "main stack size")
    expect(sym["__stack_top"][0] % 8 == 0, "main stack top not 8-byte aligned")
    expect(sym["__heap_end"][0] - sym["__heap_start"][0] == HEAP_SIZE, "heap size")
    table, table_end = sym["__mmu_table"][0], sym["__mmu_table_end"][0]
    expect(table % MMU_TABLE_BYTES == 0 and table_end - table == MMU_TABLE_BYTES,
           "translation table at 0x%x to 0x%x" % (table, table_end))
    # filled before the start-up zeroes .bss
    expect(table_end <= sym["__bss_start__"][0] or table >= sym["__bss_end__"][0],
           "translation table in the zeroed data")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--readelf", default="arm-none-eabi-readelf")
    parser.add_argument("images", nargs="+")
    args = parser.parse_args()
    failed = False
    for elf in args.images:
        faults = check(args.readelf, elf)
        for f in faults:
            print("FAIL %s: %s" % (elf, f))
        if not faults:
            print("PASS %s" % elf)
        failed = failed or bool(faults)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
