#ifndef USBLINK_USB_LINK_H
#define USBLINK_USB_LINK_H

#include <atomic>

#include <QMutex>
#include <QString>
#include <QStringList>

namespace board {
class OpenBoard;
}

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
// Stops: each register operation takes an optional stop flag (a job's stopRequested). Once the
// flag is set the operation makes no further exchange: waiting for its turn, before the open
// and before every request it fails instead, and a transfer that still waits for the board is
// cancelled within StopPollMs. A stop therefore never lets another packet out, answered board
// or not; only the request already on its way when the flag was set may still reach the board.
//
// Threads: used from the GUI thread (service window: search, choices) and from worker threads
// (transfer jobs, the service window's register panel) at the same time. The register
// operations take turns on a private lock that each holds for its whole open-to-close cycle;
// an operation waiting for its turn notices its stop flag. The choice and status (interface
// index, chosen device, device names, serial speed, status text) sit behind a second private
// lock that is held only for a copy or a store, never across a transfer, so their calls below
// answer at once from any thread, also while an operation waits for the board.
class usb_link
{
public:
    usb_link();
    ~usb_link();

    usb_link(const usb_link &) = delete;
    usb_link &operator=(const usb_link &) = delete;

    // Rebuilds the device names from the attached boards, in libusb's order. False only when
    // libusb cannot start or list the devices (the list is then empty). Any thread, also while
    // an operation runs.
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

    // Choice and status, any thread. Interface 0 "Atmel" (the USB board) is the only one that
    // transfers.
    int interfaceIndex() const;
    void setInterfaceIndex(int index);
    // The chosen device name; the second copy is the service window's and nothing reads it.
    QString selectedDevice() const;
    QString selectedDevice2() const;
    void selectDevice(const QString &name);
    QStringList deviceNames() const;
    void setDeviceNames(const QStringList &names); // the service window's serial-port list
    int comSpeed() const;                          // the service window's; the link never reads it
    void setComSpeed(int speed);
    // "Refresh device list" once an open found no board it could choose; nothing clears it.
    QString statusText() const;

    // The protocol, fixed: constants, so any thread reads them while an operation runs.
    static constexpr uchar command = 0x15; // byte 0 of every request
    static constexpr uchar writeFlag = 0x00;
    static constexpr uchar readFlag = 0x80;
    static constexpr uchar autoIncFlag = 0x40;
    static constexpr qint8 addressWidth = 2; // a list entry is addressWidth + 1 bytes
    static constexpr qint8 packetSize = 32;
    // Bits 14 and 15 of an address would fall on the flags of the high byte.
    static constexpr int HighestAddress = 0x3FFF;

    // Per bulk transfer, in milliseconds. Tests shorten it so a silent board fails quickly.
    std::atomic<unsigned int> transferTimeoutMs{5000};
    // Longest a stop waits for the transfer in flight, or for the turn, to notice it.
    static constexpr int StopPollMs = 20;

private:
    using OpenBoard = board::OpenBoard;

    // The operation's body: refuses other interfaces, then waits for its turn and holds it
    // around one open-to-close cycle of the board that makes the exchanges.
    template <typename Exchanges>
    bool runOperation(const std::atomic<bool> *stop, Exchanges exchanges);
    // False when the stop came first.
    bool takeTurn(const std::atomic<bool> *stop);

    // values receives the read values; nullptr for a write.
    bool runList(OpenBoard &board, bool read, int count, const uchar *entries, uchar *values);
    bool runBlock(OpenBoard &board, bool read, int first, int count, uchar *values);
    static bool entriesAddressable(int count, const uchar *entries);

    QMutex transferMutex; // the turn: one open-to-close cycle at a time

    mutable QMutex choiceMutex; // guards the members below, held for a copy or a store only
    QStringList names;
    QString status;
    QString chosen;
    QString chosen2;
    int interface = 0;
    int speed = 0;
};

#endif
