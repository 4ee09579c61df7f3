#ifndef USBLINK_OPENBOARD_H
#define USBLINK_OPENBOARD_H

// Inside the link only: the board's USB identity, the device list and one open-to-close cycle.

#include <algorithm>
#include <atomic>

#include <QString>

#include <libusb.h>

namespace board {

constexpr quint16 Vendor = 0x2976;
constexpr int Interface = 0;
constexpr uchar RequestEndpoint = 0x02;
constexpr uchar ReplyEndpoint = 0x81;

// "2976 5 3 c ": vendor, product, bus number and device address in lower-case hexadecimal,
// each followed by a blank.
QString deviceName(libusb_device *device, quint16 vendor, quint16 product);

// The device list of the default context, freed (devices unreferenced) on every way out.
class DeviceList
{
public:
    DeviceList() : count(libusb_get_device_list(nullptr, &devices)) {}
    ~DeviceList() { release(); }
    DeviceList(const DeviceList &) = delete;
    DeviceList &operator=(const DeviceList &) = delete;

    bool listed() const { return count >= 0; }
    ssize_t size() const { return std::max<ssize_t>(count, 0); }
    libusb_device *at(ssize_t i) const { return devices[i]; }
    void release()
    {
        if (count >= 0)
            libusb_free_device_list(devices, 1);
        count = -1;
        devices = nullptr;
    }

private:
    libusb_device **devices = nullptr;
    ssize_t count;
};

// One open-to-close cycle of the board: holds what it opened (the libusb session, the handle,
// the claim) and undoes each of those steps when it goes out of scope, whichever way the
// operation leaves. Its exchanges look at the operation's stop flag first. The caller hands it
// everything it needs, so it knows nothing of the link that made it.
class OpenBoard
{
public:
    enum class Outcome
    {
        Open,
        Failed,
        NoChoice, // no board, or several and none of them the chosen one
    };

    // choice: the chosen device name; a single board is opened whatever it says. stop may be
    // null. A transfer waits up to timeoutMs for the board and looks at stop every stopPollMs.
    OpenBoard(const QString &choice, const std::atomic<bool> *stop, unsigned int timeoutMs,
              int stopPollMs)
        : stop(stop), timeoutMs(timeoutMs), stopPollMs(stopPollMs), d{openDevice(choice)}
    {}
    ~OpenBoard() { closeDevice(); }
    OpenBoard(const OpenBoard &) = delete;
    OpenBoard &operator=(const OpenBoard &) = delete;

    bool isOpen() const { return d.opened == Outcome::Open; }
    Outcome opened() const { return d.opened; }
    bool stopped() const { return stop && stop->load(); }

    // One request and its reply; true when the request went out whole and at least
    // replyNeeded bytes came back. A stop set before it sends nothing.
    bool exchange(uchar *request, int length, uchar *reply, int replyNeeded);

private:
    // Records each step it takes, for closeDevice to undo in reverse order.
    Outcome openDevice(const QString &choice);
    void closeDevice();
    // Bytes moved, or a negative libusb error code when the transfer failed, timed out or was
    // cancelled by a stop.
    int bulkOut(uchar *data, int length);
    int bulkIn(uchar *data, int length);
    int bulk(uchar endpoint, uchar *data, int length);

    const std::atomic<bool> *const stop;
    const unsigned int timeoutMs;
    const int stopPollMs;
    bool libusbStarted = false;
    libusb_device_handle *handle = nullptr;
    bool claimed = false;
    // What the accessor above hands out, under its name; last, as opening uses the rest.
    struct Data
    {
        const Outcome opened;
    };
    const Data d;
};

} // namespace board

#endif
