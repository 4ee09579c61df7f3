#ifndef USBLINK_USB_LINK_H
#define USBLINK_USB_LINK_H

#include <atomic>

#include <QMutex>
#include <QString>
#include <QStringList>

struct libusb_device;
struct libusb_device_handle;

// The link to the evaluation board: any USB device of vendor 0x2976, interface 0, bulk
// endpoints 0x02 (requests) and 0x81 (replies). Every register operation starts libusb (default
// context), opens and claims the board, makes its exchanges and undoes all of it before it
// returns: nothing stays open between operations.
//
// Results: every operation returns true only when the board was opened, every request went out
// whole and every reply brought back each byte the operation takes from it (a write takes
// none); on false nothing is left open and no value has been written to the caller's buffer.
// Addresses run from 0 to 0x3FFF; a register beyond that, a negative count or a missing buffer
// fails before anything is sent. Only interface index 0 transfers.
//
// Stops: each register operation takes an optional stop flag (a job's stopRequested). A
// transfer that still waits for the board once the flag is set is cancelled within
// StopPollMs, and the operation fails; a transfer the board has answered completes as usual,
// so a stop that was already set lets a board that answers finish the operation.
//
// Threads: used from the GUI thread (service window: search, choices) and from worker threads
// (transfer jobs, the service window's register panel) at the same time. The register
// operations serialise among themselves on a private lock that each holds for its whole
// open-to-close cycle; the search lists the devices without it and never waits for a transfer.
// linkMutex guards the choice and status members (interfaceIndex, selectedDevice,
// selectedDevice2, deviceNames, comSpeed, statusText) and is held only for a copy or a store,
// never across a transfer, so the GUI thread may take it at any time. Code that reads or writes
// those members while another thread may use the link holds linkMutex (never while calling an
// operation: the mutex is not recursive).
class usb_link
{
public:
    usb_link();
    ~usb_link();

    usb_link(const usb_link &) = delete;
    usb_link &operator=(const usb_link &) = delete;

    // Rebuilds deviceNames from the attached boards, in libusb's order. False only when libusb
    // cannot start or list the devices (the list is then empty). Any thread, also while an
    // operation runs: it takes linkMutex only to store the list.
    bool searchDevices();

    // stop: see Stops above; nullptr runs the operation to its end.
    bool readRegister(int address, uchar *value, const std::atomic<bool> *stop = nullptr);
    bool writeRegister(int address, uchar *value, const std::atomic<bool> *stop = nullptr);
    // count entries of addressWidth + 1 bytes: address high byte (no flags), low byte, value.
    // The read overwrites each entry's value byte.
    bool readRegisterList(int count, uchar *entries, const std::atomic<bool> *stop = nullptr);
    bool writeRegisterList(int count, uchar *entries, const std::atomic<bool> *stop = nullptr);
    // values[i] belongs to register first + i.
    bool readBlock(int first, int count, uchar *values, const std::atomic<bool> *stop = nullptr);
    bool writeBlock(int first, int count, uchar *values, const std::atomic<bool> *stop = nullptr);

    uchar command = 0x15;
    uchar writeFlag = 0x00;
    uchar readFlag = 0x80;
    uchar autoIncFlag = 0x40;
    qint8 addressWidth = 2;
    qint8 packetSize = 32;
    QStringList deviceNames;
    QString statusText; // "Refresh device list" once an open found no board it could choose
    QString selectedDevice;
    libusb_device_handle *handle = nullptr; // open only inside one operation
    int interfaceIndex = 0; // 0 "Atmel" (the USB board) is the only one that transfers
    int comSpeed = 0;       // kept for the service window; the link never reads it
    QString selectedDevice2;

    // Per bulk transfer, in milliseconds. Tests shorten it so a silent board fails quickly.
    unsigned int transferTimeoutMs = 5000;
    // Longest a stop waits for the transfer in flight to notice it.
    static constexpr int StopPollMs = 20;

    QMutex linkMutex;

private:
    class OpenBoard;

    // The operation's body: refuses other interfaces, then holds transferMutex around one
    // open-to-close cycle of the board that makes the exchanges.
    template <typename Exchanges>
    bool runOperation(const std::atomic<bool> *stop, Exchanges exchanges);

    // The caller holds transferMutex for these. openDevice records each step it takes;
    // closeDevice undoes the recorded ones, in reverse order.
    bool openDevice();
    void closeDevice();
    // Bytes moved, or a negative libusb error code when the transfer failed, timed out or was
    // cancelled by a stop.
    int bulkOut(uchar *data, int length);
    int bulkIn(uchar *data, int length);
    int bulk(uchar endpoint, uchar *data, int length);

    // One request and its reply; true when the request went out whole and at least
    // replyNeeded bytes came back.
    bool exchange(uchar *request, int length, uchar *reply, int replyNeeded);
    // values receives the read values; nullptr for a write.
    bool runList(bool read, int count, const uchar *entries, uchar *values);
    bool runBlock(bool read, int first, int count, uchar *values);
    bool entriesAddressable(int count, const uchar *entries) const;
    static QString deviceName(libusb_device *device, quint16 vendor, quint16 product);

    QMutex transferMutex;
    // Of the operation under way; under transferMutex.
    const std::atomic<bool> *stopFlag = nullptr;
    bool libusbStarted = false;
    bool claimed = false;
};

#endif
