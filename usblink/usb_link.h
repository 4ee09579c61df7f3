#ifndef USBLINK_USB_LINK_H
#define USBLINK_USB_LINK_H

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
// Threads: used from the GUI thread (service window) and from a transfer job's thread at the
// same time. Each operation and the device search hold linkMutex for their whole run, so two
// never overlap. Code on another thread that writes interfaceIndex, selectedDevice,
// selectedDevice2, deviceNames or comSpeed, or reads statusText or deviceNames while a job may
// run, holds linkMutex too (never while calling an operation: the mutex is not recursive).
class usb_link
{
public:
    usb_link();
    ~usb_link();

    usb_link(const usb_link &) = delete;
    usb_link &operator=(const usb_link &) = delete;

    // Rebuilds deviceNames from the attached boards, in libusb's order. False only when libusb
    // cannot start or list the devices (the list is then empty).
    bool searchDevices();

    bool readRegister(int address, uchar *value);
    bool writeRegister(int address, uchar *value);
    // count entries of addressWidth + 1 bytes: address high byte (no flags), low byte, value.
    // The read overwrites each entry's value byte.
    bool readRegisterList(int count, uchar *entries);
    bool writeRegisterList(int count, uchar *entries);
    // values[i] belongs to register first + i.
    bool readBlock(int first, int count, uchar *values);
    bool writeBlock(int first, int count, uchar *values);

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

    QMutex linkMutex;

private:
    // The caller holds linkMutex for all four.
    bool openDevice();
    void closeDevice();
    // Bytes moved, or a negative libusb error code when the transfer failed or timed out.
    int bulkOut(uchar *data, int length);
    int bulkIn(uchar *data, int length);

    // One request and its reply; true when the request went out whole and at least
    // replyNeeded bytes came back.
    bool exchange(uchar *request, int length, uchar *reply, int replyNeeded);
    // values receives the read values; nullptr for a write.
    bool runList(bool read, int count, const uchar *entries, uchar *values);
    bool runBlock(bool read, int first, int count, uchar *values);
    bool entriesAddressable(int count, const uchar *entries) const;
    static QString deviceName(libusb_device *device, quint16 vendor, quint16 product);
};

#endif
