#ifndef TESTS_EMUBOARD_EMUBOARD_H
#define TESTS_EMUBOARD_EMUBOARD_H

// Emulated evaluation boards for the real libusb, on a umockdev testbed. Plain C++: no Qt and
// no GLib in this header, so Qt tests include it freely.
//
// The process runs with libumockdev-preload.so.0 in LD_PRELOAD. A program linking the emuboard
// library re-executes itself at start with the preload added (after the sanitizer runtime when
// there is one), so tests and tools need no wrapper.
//
// Threads: the host's requests are served on umockdev's own thread; every EmuBoard call is
// safe from any thread, also while the host talks to the board.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr int EmuRegisterCount = 16384;

// One request packet as the board received it, and how many bytes the host then asked for.
struct EmuExchange
{
    std::vector<uint8_t> request;
    int replyAsked = -1; // -1: no reply was asked for after this request
};

struct EmuCounters
{
    int opens = 0;  // the device node opened
    int closes = 0; // ... and closed again
    int claims = 0; // interface 0 claimed: one per open-to-close cycle of the host
    int refusedClaims = 0;
    int releases = 0;
    int detaches = 0;  // kernel driver detached
    int requests = 0;  // request packets (bulk OUT)
    int replies = 0;   // reply packets handed to the host (bulk IN)
    int discards = 0;  // transfers the host gave up (time-outs)
    int malformed = 0; // requests the board could not make sense of
    int closedWhileClaimed = 0;
};

enum class EmuFault
{
    None,
    Silent,      // takes requests, never replies: the host's reads time out
    ShortReply,  // replies with only shortReplyBytes bytes
    RefuseClaim, // interface 0 busy, as when another program holds the board
    Vanish,      // every call fails with "no device", as when the board is pulled mid-work
};

struct EmuBoardOptions
{
    uint16_t vendor = 0x2976;
    uint16_t product = 0x0001;
    uint8_t bus = 1;
    uint8_t address = 2;
    bool kernelDriver = false; // a kernel driver is bound to interface 0 until detached
};

class EmuBoard
{
public:
    ~EmuBoard();
    EmuBoard(const EmuBoard &) = delete;
    EmuBoard &operator=(const EmuBoard &) = delete;

    uint8_t reg(int address) const;
    void setReg(int address, uint8_t value);
    std::vector<uint8_t> regs(int first, int count) const;
    void setRegs(int first, const std::vector<uint8_t> &values);

    // The fault starts once afterRequests more requests have been served normally.
    void setFault(EmuFault fault, int afterRequests = 0);
    void setShortReplyBytes(int bytes);
    void setKernelDriver(bool bound);

    std::vector<EmuExchange> exchanges() const; // since the board appeared or clearRecord()
    void clearRecord();
    EmuCounters counters() const;
    bool kernelDriverBound() const;
    bool claimed() const; // some open node holds interface 0

    const EmuBoardOptions &options() const;
    bool pluggedIn() const;

    struct State;

private:
    friend class EmuTestbed;
    EmuBoard(std::shared_ptr<State> state, const EmuBoardOptions &options);
    std::shared_ptr<State> state;
    EmuBoardOptions opts;
    bool present = true;
};

// One testbed: the fake sysfs, udev and device nodes the boards live in. Create it before the
// host starts libusb (usb_link starts it per operation, so any time between operations).
class EmuTestbed
{
public:
    EmuTestbed();  // throws std::runtime_error when the preload is missing
    ~EmuTestbed(); // removes every board and the testbed's files
    EmuTestbed(const EmuTestbed &) = delete;
    EmuTestbed &operator=(const EmuTestbed &) = delete;

    // Boards need distinct bus and address pairs. Throws std::runtime_error on failure.
    EmuBoard &addBoard(const EmuBoardOptions &options = EmuBoardOptions());
    // The board disappears from the bus: no device, no node. Its registers and record stay
    // readable.
    void unplug(EmuBoard &board);
    // Unplugs the board and plugs it in again at a new address, registers kept.
    EmuBoard &replug(EmuBoard &board, uint8_t newAddress);

    std::string rootDir() const;

    static bool preloaded();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

#endif
