/*
 * Reads and writes board registers over USB. Each public operation first checks its arguments,
 * then waits for exclusive use of transferMutex, opens an OpenBoard on the selected device, runs
 * its exchanges, and closes the board before it gives the mutex back. The selection and the status
 * strings are guarded separately by choiceMutex, so they can be read while a transfer runs. A
 * request holds the command byte and a payload length byte, then the address high byte with the
 * flag bits ORed in, the low byte and the value. List operations pack several 3-byte entries into
 * one packet, while block operations send one auto-incrementing address followed by many values.
 */
#include "usb_link.h"

#include <algorithm>
#include <vector>

#include <QMutexLocker>

#include <libusb.h>

#include "openboard.h"

namespace {

constexpr int EntryBytes = usb_link::addressWidth + 1;
static_assert(EntryBytes == 3, "the entries are laid out as address high byte, low byte, value");
static_assert(usb_link::packetSize >= 2 + EntryBytes && usb_link::packetSize >= 5,
              "a packet holds at least one entry and one block register");

// The count bound is written as HighestAddress + 1 - first, so that first + count cannot overflow;
// at first == HighestAddress only a count of 0 or 1 passes.
bool addressable(int first, int count)
{
    return first >= 0 && first <= usb_link::HighestAddress && count >= 0
           && count <= usb_link::HighestAddress + 1 - first;
}

} // namespace

usb_link::usb_link() = default;

usb_link::~usb_link() = default;

bool usb_link::searchDevices()
{
    // Listing needs no open board, so it takes no turn among the operations.
    QStringList found;
    // Has its own libusb session, separate from any OpenBoard; the device names are set even when
    // listing fails, and are then empty.
    bool listed = libusb_init(nullptr) == 0;
    if (listed) {
        board::DeviceList list;
        listed = list.listed();
        for (ssize_t i = 0; i < list.size(); ++i) {
            libusb_device_descriptor descriptor;
            // An unreadable device is skipped here, whereas openDevice fails on one.
            if (libusb_get_device_descriptor(list.at(i), &descriptor) != 0
                || descriptor.idVendor != board::Vendor)
                continue;
            found << board::deviceName(list.at(i), descriptor.idVendor, descriptor.idProduct);
        }
        // The list belongs to the default context, so it must be freed before libusb_exit ends
        // that context.
        list.release();
        libusb_exit(nullptr);
    }
    setDeviceNames(found);
    return listed;
}

int usb_link::interfaceIndex() const
{
    QMutexLocker lock(&choiceMutex);
    return interface;
}

void usb_link::setInterfaceIndex(int index)
{
    QMutexLocker lock(&choiceMutex);
    interface = index;
}

QString usb_link::selectedDevice() const
{
    QMutexLocker lock(&choiceMutex);
    return chosen;
}

QString usb_link::selectedDevice2() const
{
    QMutexLocker lock(&choiceMutex);
    return chosen2;
}

void usb_link::selectDevice(const QString &name)
{
    QMutexLocker lock(&choiceMutex);
    chosen = name;
    // Both names get the same value; only chosen is used by runOperation.
    chosen2 = name;
}

QStringList usb_link::deviceNames() const
{
    QMutexLocker lock(&choiceMutex);
    return names;
}

void usb_link::setDeviceNames(const QStringList &list)
{
    QMutexLocker lock(&choiceMutex);
    names = list;
}

int usb_link::comSpeed() const
{
    QMutexLocker lock(&choiceMutex);
    return speed;
}

void usb_link::setComSpeed(int value)
{
    QMutexLocker lock(&choiceMutex);
    speed = value;
}

QString usb_link::statusText() const
{
    QMutexLocker lock(&choiceMutex);
    return status;
}

// Null entries are allowed only with a count of 0. The top two bits of each high address byte must
// be clear, because runList ORs the read or write flag into that byte.
bool usb_link::entriesAddressable(int count, const uchar *entries)
{
    if (count < 0 || (count > 0 && !entries))
        return false;
    for (int i = 0; i < count; ++i) {
        if (entries[i * EntryBytes] & 0xC0) // would land on the flag bits
            return false;
    }
    return true;
}

bool usb_link::runList(OpenBoard &board, bool read, int count, const uchar *entries, uchar *values)
{
    // If packetSize were 64, 20 entries would fit per packet, and 45 entries would go as 20, 20
    // and 5; 40 entries would go as 20, 20 and then an empty packet.
    const int perPacket = (packetSize - 2) / EntryBytes;
    std::vector<uchar> request(static_cast<size_t>(packetSize)), reply(request.size());
    const uchar flag = read ? readFlag : writeFlag;
    int done = 0;
    for (;;) {
        const int k = std::min(perPacket, count - done);
        request[0] = command;
        request[1] = uchar(EntryBytes * k);
        for (int j = 0; j < k; ++j) {
            const uchar *entry = entries + (done + j) * EntryBytes;
            request[2 + EntryBytes * j] = entry[0] | flag;
            request[3 + EntryBytes * j] = entry[1];
            // A read sends 0 as the value, and the board's value comes back at the same offset, 4
            // + 3j.
            request[4 + EntryBytes * j] = read ? 0 : entry[2];
        }
        const int length = 2 + EntryBytes * k;
        // A read needs the whole reply, so that no value position is left as a zero; writes and
        // empty packets need no reply bytes.
        if (!board.exchange(request.data(), length, reply.data(), read && k > 0 ? length : 0))
            return false;
        if (read)
            for (int j = 0; j < k; ++j)
                values[done + j] = reply[size_t(4 + EntryBytes * j)];
        done += k;
        if (k < perPacket) // the last packet, sent even when it holds no entry
            return true;
    }
}

bool usb_link::runBlock(OpenBoard &board, bool read, int first, int count, uchar *values)
{
    // A count of 0 sends no packet at all, unlike runList.
    const int perPacket = packetSize - 4;
    std::vector<uchar> request(static_cast<size_t>(packetSize)), reply(request.size());
    const uchar flags = uchar((read ? readFlag : writeFlag) | autoIncFlag);
    for (int done = 0; done < count;) {
        const int m = std::min(perPacket, count - done);
        const int address = first + done;
        request[0] = command;
        // The length byte counts the two address bytes plus the m values.
        request[1] = uchar(m + 2);
        // Each packet restarts at first + done, so the board's auto-increment covers only that
        // packet.
        request[2] = uchar((address >> 8) | flags);
        request[3] = uchar(address & 0xFF);
        for (int i = 0; i < m; ++i)
            request[size_t(4 + i)] = read ? 0 : values[done + i];
        const int length = 4 + m;
        if (!board.exchange(request.data(), length, reply.data(), read ? length : 0))
            return false;
        if (read)
            std::copy_n(reply.begin() + 4, m, values + done);
        done += m;
    }
    return true;
}

// With a null stop this blocks until the mutex is free. Otherwise it retries in StopPollMs slices
// and gives up once stop is set. True means the caller holds transferMutex and must unlock it.
bool usb_link::takeTurn(const std::atomic<bool> *stop)
{
    if (!stop) {
        transferMutex.lock();
        return true;
    }
    // A transfer of another caller may wait seconds for a silent board.
    while (!stop->load()) {
        if (transferMutex.tryLock(StopPollMs))
            return true;
    }
    return false;
}

template <typename Exchanges>
bool usb_link::runOperation(const std::atomic<bool> *stop, Exchanges exchanges)
{
    // Index 3 refuses like every other: pretending to transfer would let a job report success.
    if (interfaceIndex() != 0 || !takeTurn(stop))
        return false;
    // Gives the turn back after the board, made below it, has been closed.
    struct Turn
    {
        QMutex &mutex;
        ~Turn() { mutex.unlock(); }
    } turn{transferMutex};
    OpenBoard board(selectedDevice(), stop, transferTimeoutMs.load(), StopPollMs);
    // A missing or unmatched device leaves a status asking for a refresh; exchanges then do not
    // run because the board is not open.
    if (board.opened() == OpenBoard::Outcome::NoChoice) {
        QMutexLocker lock(&choiceMutex);
        status = QStringLiteral("Refresh device list");
    }
    return board.isOpen() && exchanges(board);
}

bool usb_link::readRegister(int address, uchar *value, const std::atomic<bool> *stop)
{
    if (!value || !addressable(address, 1))
        return false;
    return runOperation(stop, [&](OpenBoard &board) {
        // The length byte 3 covers the two address bytes and the value; the read value comes back
        // at index 4.
        uchar request[5] = {command, 3, uchar((address >> 8) | readFlag), uchar(address & 0xFF), 0};
        uchar reply[5];
        if (!board.exchange(request, 5, reply, 5))
            return false;
        *value = reply[4];
        return true;
    });
}

bool usb_link::writeRegister(int address, uchar *value, const std::atomic<bool> *stop)
{
    if (!value || !addressable(address, 1))
        return false;
    return runOperation(stop, [&](OpenBoard &board) {
        uchar request[5] = {command, 3, uchar((address >> 8) | writeFlag), uchar(address & 0xFF),
                            *value};
        uchar reply[5];
        // A write waits for no reply bytes.
        return board.exchange(request, 5, reply, 0);
    });
}

bool usb_link::readRegisterList(int count, uchar *entries, const std::atomic<bool> *stop)
{
    if (!entriesAddressable(count, entries))
        return false;
    return runOperation(stop, [&](OpenBoard &board) {
        // Values are collected apart and copied into the entries' third byte only after every
        // packet succeeds, so a failed read leaves the entries as they were.
        std::vector<uchar> values(static_cast<size_t>(count));
        if (!runList(board, true, count, entries, values.data()))
            return false;
        for (int i = 0; i < count; ++i)
            entries[i * EntryBytes + 2] = values[size_t(i)];
        return true;
    });
}

bool usb_link::writeRegisterList(int count, uchar *entries, const std::atomic<bool> *stop)
{
    if (!entriesAddressable(count, entries))
        return false;
    return runOperation(
        stop, [&](OpenBoard &board) { return runList(board, false, count, entries, nullptr); });
}

bool usb_link::readBlock(int first, int count, uchar *values, const std::atomic<bool> *stop)
{
    if (!addressable(first, count) || (count > 0 && !values))
        return false;
    return runOperation(stop, [&](OpenBoard &board) {
        // A failed read leaves the caller's values untouched, because the copy runs only after
        // runBlock succeeds.
        std::vector<uchar> read(static_cast<size_t>(count));
        if (!runBlock(board, true, first, count, read.data()))
            return false;
        std::copy(read.begin(), read.end(), values);
        return true;
    });
}

bool usb_link::writeBlock(int first, int count, uchar *values, const std::atomic<bool> *stop)
{
    if (!addressable(first, count) || (count > 0 && !values))
        return false;
    return runOperation(
        stop, [&](OpenBoard &board) { return runBlock(board, false, first, count, values); });
}
