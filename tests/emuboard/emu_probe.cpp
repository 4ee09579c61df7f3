// emu-probe: a plain usb_link client for checking emu-run from the outside.
//
//   emu-probe [--read N] [--write N V]...   prints the device names, then "N=V" per read;
//                                          exits with 3 when an operation fails.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "usb_link.h"

int main(int argc, char **argv)
{
    usb_link link;
    if (!link.searchDevices())
        return 3;
    for (const QString &name : link.deviceNames())
        std::printf("device \"%s\"\n", qPrintable(name));
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--read") == 0 && i + 1 < argc) {
            const int address = std::atoi(argv[++i]);
            uchar value = 0;
            if (!link.readRegister(address, &value))
                return 3;
            std::printf("%d=%u\n", address, value);
        } else if (std::strcmp(argv[i], "--write") == 0 && i + 2 < argc) {
            const int address = std::atoi(argv[++i]);
            uchar value = uchar(std::atoi(argv[++i]));
            if (!link.writeRegister(address, &value))
                return 3;
        } else {
            return 2;
        }
    }
    return 0;
}
