// bench-usb: moves the whole register map through usb_link and through a bare libusb loop that
// makes exactly the same exchanges, against the emulated board, and prints the time ratios and
// the open cycles and exchanges per operation.
//
//   bench-usb [rounds]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include <libusb.h>

#include "emuboard.h"
#include "usb_link.h"

namespace {

// Registers in the whole map; every style moves all of them once per run.
constexpr int MapRegisters = 291;
constexpr unsigned TransferTimeoutMs = 5000;

using Packet = std::vector<uint8_t>;

// One open-to-close cycle the plain way: the same calls usb_link makes, nothing else.
bool bareCycle(const std::vector<Packet> &requests)
{
    // Each cycle starts and ends its own default libusb context, so every timing includes that
    // setup.
    if (libusb_init(nullptr) != 0)
        return false;
    libusb_device **list = nullptr;
    const ssize_t count = libusb_get_device_list(nullptr, &list);
    libusb_device_handle *handle = nullptr;
    for (ssize_t i = 0; i < count && !handle; ++i) {
        libusb_device_descriptor descriptor;
        // Takes the first device with vendor 0x2976 that opens; a failed open resets the handle so
        // the search goes on.
        if (libusb_get_device_descriptor(list[i], &descriptor) == 0 && descriptor.idVendor == 0x2976
            && libusb_open(list[i], &handle) != 0)
            handle = nullptr;
    }
    // A negative count is an error and leaves no list to free.
    if (count >= 0)
        libusb_free_device_list(list, 1);
    bool ok = handle != nullptr;
    // A bound kernel driver would block the claim on interface 0, so it is detached first.
    if (ok && libusb_kernel_driver_active(handle, 0) == 1)
        libusb_detach_kernel_driver(handle, 0);
    ok = ok && libusb_claim_interface(handle, 0) == 0;
    uint8_t reply[64];
    for (size_t i = 0; ok && i < requests.size(); ++i) {
        Packet request = requests[i];
        const int length = int(request.size());
        int moved = 0;
        // Out on 0x02, then a reply of equal length in on 0x81; a short count fails like an error
        // and ends the loop.
        ok = libusb_bulk_transfer(handle, 0x02, request.data(), length, &moved, TransferTimeoutMs)
                 == 0
             && moved == length;
        std::memset(reply, 0, size_t(length));
        ok = ok && libusb_bulk_transfer(handle, 0x81, reply, length, &moved, TransferTimeoutMs) == 0
             && moved == length;
    }
    // Runs whenever an open succeeded, so the handle is closed after a failed claim or exchange
    // too.
    if (handle) {
        libusb_release_interface(handle, 0);
        libusb_close(handle);
    }
    libusb_exit(nullptr);
    return ok;
}

// 28 registers a block: 0x15, length m + 2, the first address with 0xC0 on its high byte, then m
// zero bytes; 291 registers give ten blocks and one of 11, so 11 exchanges.
std::vector<Packet> blockReadPackets()
{
    std::vector<Packet> packets;
    for (int first = 0; first < MapRegisters; first += 28) {
        const int m = std::min(28, MapRegisters - first);
        Packet p{0x15, uint8_t(m + 2), uint8_t((first >> 8) | 0xC0), uint8_t(first & 0xFF)};
        p.resize(size_t(4 + m), 0);
        packets.push_back(p);
    }
    return packets;
}

// Up to 10 three-byte entries a packet: the address high byte, with 0x80 on it for a read, the low
// byte, and a value of 0 for a read or the low byte for a write; 291 registers give 29 packets of
// 10 and one of 1, so 30 exchanges.
std::vector<Packet> listPackets(bool read)
{
    std::vector<Packet> packets;
    int done = 0;
    for (;;) {
        const int k = std::min(10, MapRegisters - done);
        Packet p{0x15, uint8_t(3 * k)};
        for (int j = 0; j < k; ++j) {
            const int address = done + j;
            p.push_back(uint8_t((address >> 8) | (read ? 0x80 : 0x00)));
            p.push_back(uint8_t(address & 0xFF));
            p.push_back(read ? 0 : uint8_t(address));
        }
        packets.push_back(p);
        done += k;
        if (k < 10)
            return packets;
    }
}

// Runs work once and times it; ok turns false on a failure and stays false, and work runs even
// when ok already is false.
double secondsOf(const std::function<bool()> &work, bool &ok)
{
    const auto start = std::chrono::steady_clock::now();
    ok = work() && ok;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes v by value and returns the upper middle: with 30 times it is the 16th smallest.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Style
{
    const char *name;
    int rounds;
    int cycles;    // open cycles the protocol needs
    int exchanges; // and exchanges
    std::function<bool()> link;
    std::function<bool()> bare;
};

} // namespace

int main(int argc, char **argv)
{
    // Defaults to 30; a non-number or anything below 1 gives 1.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    try {
        EmuTestbed testbed;
        EmuBoard &board = testbed.addBoard();
        // Register i holds i*7+3 cut to a byte, e.g. register 40 holds 283 & 0xFF = 27.
        for (int i = 0; i < MapRegisters; ++i)
            board.setReg(i, uint8_t(i * 7 + 3));

        usb_link link;
        std::vector<uchar> values(MapRegisters);
        std::vector<uchar> entries;
        // Address high byte, low byte, and the low byte as value; one array serves both the list
        // read and the list write.
        for (int i = 0; i < MapRegisters; ++i) {
            entries.push_back(uchar(i >> 8));
            entries.push_back(uchar(i & 0xFF));
            entries.push_back(uchar(i));
        }
        const std::vector<Packet> blockRead = blockReadPackets();
        const std::vector<Packet> listRead = listPackets(true);
        const std::vector<Packet> listWrite = listPackets(false);

        // Register by register needs one cycle and one exchange per register and runs a tenth of
        // the rounds, at least one: 30 rounds give 3.
        std::vector<Style> styles{
            {"block read", rounds, 1, 11,
             [&] { return link.readBlock(0, MapRegisters, values.data()); },
             [&] { return bareCycle(blockRead); }},
            {"list read", rounds, 1, 30,
             [&] { return link.readRegisterList(MapRegisters, entries.data()); },
             [&] { return bareCycle(listRead); }},
            {"list write", rounds, 1, 30,
             [&] { return link.writeRegisterList(MapRegisters, entries.data()); },
             [&] { return bareCycle(listWrite); }},
            {"register by register read", std::max(1, rounds / 10), MapRegisters, MapRegisters,
             [&] {
                 for (int i = 0; i < MapRegisters; ++i) {
                     if (!link.readRegister(i, &values[size_t(i)]))
                         return false;
                 }
                 return true;
             },
             [&] {
                 for (int i = 0; i < MapRegisters; ++i) {
                     if (!bareCycle(
                             {Packet{0x15, 3, uint8_t((i >> 8) | 0x80), uint8_t(i & 0xFF), 0}}))
                         return false;
                 }
                 return true;
             }},
        };

        bool allOk = true;
        std::printf("%-26s %10s %10s %7s %8s %10s\n", "whole map of 291", "usb_link", "bare loop",
                    "ratio", "cycles", "exchanges");
        for (const Style &style : styles) {
            bool ok = true;
            // An untimed first run of each side, counted by the board: claims give open cycles,
            // requests give exchanges.
            const EmuCounters before = board.counters();
            ok = style.link() && ok;
            const EmuCounters after = board.counters();
            const int cycles = after.claims - before.claims;
            const int exchanges = after.requests - before.requests;
            ok = style.bare() && ok;
            const EmuCounters bare = board.counters();
            // The bare loop must repeat exactly usb_link's claims and requests, or the ratio would
            // compare different work.
            const bool sameExchanges =
                bare.requests - after.requests == exchanges && bare.claims - after.claims == cycles;

            std::vector<double> linkTimes, bareTimes;
            for (int r = 0; r < style.rounds; ++r) {
                // Alternate who goes first, so neither gains from a warm cache.
                if (r % 2 == 0) {
                    linkTimes.push_back(secondsOf(style.link, ok));
                    bareTimes.push_back(secondsOf(style.bare, ok));
                } else {
                    bareTimes.push_back(secondsOf(style.bare, ok));
                    linkTimes.push_back(secondsOf(style.link, ok));
                }
            }
            const double linkMs = median(linkTimes) * 1000, bareMs = median(bareTimes) * 1000;
            const bool asProtocol = cycles == style.cycles && exchanges == style.exchanges;
            std::printf("%-26s %8.2fms %8.2fms %7.3f %8d %10d%s%s%s\n", style.name, linkMs, bareMs,
                        linkMs / bareMs, cycles, exchanges, asProtocol ? "" : "  (protocol: ",
                        asProtocol ? ""
                                   : (std::to_string(style.cycles) + " and "
                                      + std::to_string(style.exchanges) + ")")
                                         .c_str(),
                        ok ? "" : "  FAILED");
            if (!sameExchanges)
                std::printf("%-26s the bare loop made other exchanges\n", "");
            // Exit 1 when any style failed, strayed from the protocol counts or differed from the
            // bare loop.
            allOk = allOk && ok && asProtocol && sameExchanges;
        }
        return allOk ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        // Exit 2 when the testbed or a link throws, apart from 1 for a failed comparison.
        return 2;
    }
}
