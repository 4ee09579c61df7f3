#include "usb_link.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include <QMutexLocker>

#include <libusb.h>

namespace {

constexpr quint16 BoardVendor = 0x2976;
constexpr int BoardInterface = 0;
constexpr uchar RequestEndpoint = 0x02;
constexpr uchar ReplyEndpoint = 0x81;
constexpr int HighestAddress = 0x3FFF; // bits 14 and 15 of the high byte carry the flags
constexpr int EntryBytes = 3;

bool addressable(int first, int count)
{
    return first >= 0 && first <= HighestAddress && count >= 0 && count <= HighestAddress + 1 - first;
}

// Closes what openDevice opened on every way out of an operation.
class OpenCycle
{
public:
    explicit OpenCycle(std::function<void()> close) : close(std::move(close)) {}
    ~OpenCycle() { close(); }
    OpenCycle(const OpenCycle &) = delete;
    OpenCycle &operator=(const OpenCycle &) = delete;

private:
    std::function<void()> close;
};

} // namespace

usb_link::usb_link() = default;

usb_link::~usb_link() = default;

QString usb_link::deviceName(libusb_device *device, quint16 vendor, quint16 product)
{
    return QString::number(vendor, 16) + QLatin1Char(' ') + QString::number(product, 16)
        + QLatin1Char(' ') + QString::number(libusb_get_bus_number(device), 16) + QLatin1Char(' ')
        + QString::number(libusb_get_device_address(device), 16) + QLatin1Char(' ');
}

bool usb_link::searchDevices()
{
    QMutexLocker lock(&linkMutex);
    deviceNames.clear();
    if (libusb_init(nullptr) != 0)
        return false;
    libusb_device **list = nullptr;
    const ssize_t count = libusb_get_device_list(nullptr, &list);
    if (count < 0) {
        libusb_exit(nullptr);
        return false;
    }
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor;
        if (libusb_get_device_descriptor(list[i], &descriptor) != 0 || descriptor.idVendor != BoardVendor)
            continue;
        deviceNames << deviceName(list[i], descriptor.idVendor, descriptor.idProduct);
    }
    libusb_free_device_list(list, 1);
    libusb_exit(nullptr);
    return true;
}

bool usb_link::openDevice()
{
    handle = nullptr;
    if (libusb_init(nullptr) != 0)
        return false;
    libusb_device **list = nullptr;
    const ssize_t count = libusb_get_device_list(nullptr, &list);
    if (count < 0) {
        libusb_exit(nullptr);
        return false;
    }

    libusb_device *chosen = nullptr;
    libusb_device *onlyBoard = nullptr;
    int boards = 0;
    bool listed = true;
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor;
        if (libusb_get_device_descriptor(list[i], &descriptor) != 0) {
            listed = false;
            break;
        }
        if (descriptor.idVendor != BoardVendor)
            continue;
        ++boards;
        onlyBoard = list[i];
        if (deviceName(list[i], descriptor.idVendor, descriptor.idProduct) == selectedDevice)
            chosen = list[i];
    }
    if (!listed)
        chosen = nullptr; // an unreadable device fails the open, even after the choice was seen
    if (listed && !chosen && boards == 1)
        chosen = onlyBoard; // a board plugged in again under a new address is still the board
    if (listed && !chosen)
        statusText = QStringLiteral("Refresh device list");
    if (chosen && libusb_open(chosen, &handle) != 0)
        handle = nullptr;
    libusb_free_device_list(list, 1); // the open handle keeps its own reference
    if (!handle) {
        libusb_exit(nullptr);
        return false;
    }

    // A failed detach shows up as a refused claim.
    if (libusb_kernel_driver_active(handle, BoardInterface) == 1)
        libusb_detach_kernel_driver(handle, BoardInterface);
    if (libusb_claim_interface(handle, BoardInterface) != 0) {
        libusb_close(handle);
        handle = nullptr;
        libusb_exit(nullptr);
        return false;
    }
    return true;
}

void usb_link::closeDevice()
{
    libusb_release_interface(handle, BoardInterface);
    libusb_close(handle);
    handle = nullptr;
    libusb_exit(nullptr);
}

int usb_link::bulkOut(uchar *data, int length)
{
    int sent = 0;
    const int result = libusb_bulk_transfer(handle, RequestEndpoint, data, length, &sent, transferTimeoutMs);
    return result == 0 ? sent : result;
}

int usb_link::bulkIn(uchar *data, int length)
{
    int received = 0;
    const int result = libusb_bulk_transfer(handle, ReplyEndpoint, data, length, &received, transferTimeoutMs);
    return result == 0 ? received : result;
}

bool usb_link::exchange(uchar *request, int length, uchar *reply, int replyNeeded)
{
    if (bulkOut(request, length) != length)
        return false;
    std::memset(reply, 0, size_t(length));
    // A reply that stops short of a value the host takes would hand back zeros as values.
    return bulkIn(reply, length) >= replyNeeded;
}

bool usb_link::entriesAddressable(int count, const uchar *entries) const
{
    if (count < 0 || (count > 0 && !entries) || addressWidth != 2 || packetSize < 2 + EntryBytes)
        return false;
    for (int i = 0; i < count; ++i) {
        if (entries[i * EntryBytes] & 0xC0) // would land on the flag bits
            return false;
    }
    return true;
}

bool usb_link::runList(bool read, int count, const uchar *entries, uchar *values)
{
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
            request[4 + EntryBytes * j] = read ? 0 : entry[2];
        }
        const int length = 2 + EntryBytes * k;
        if (!exchange(request.data(), length, reply.data(), read && k > 0 ? length : 0))
            return false;
        if (read)
            for (int j = 0; j < k; ++j)
                values[done + j] = reply[size_t(4 + EntryBytes * j)];
        done += k;
        if (k < perPacket) // the last packet, sent even when it holds no entry
            return true;
    }
}

bool usb_link::runBlock(bool read, int first, int count, uchar *values)
{
    const int perPacket = packetSize - 4;
    std::vector<uchar> request(static_cast<size_t>(packetSize)), reply(request.size());
    const uchar flags = uchar((read ? readFlag : writeFlag) | autoIncFlag);
    for (int done = 0; done < count;) {
        const int m = std::min(perPacket, count - done);
        const int address = first + done;
        request[0] = command;
        request[1] = uchar(m + 2);
        request[2] = uchar((address >> 8) | flags);
        request[3] = uchar(address & 0xFF);
        for (int i = 0; i < m; ++i)
            request[size_t(4 + i)] = read ? 0 : values[done + i];
        const int length = 4 + m;
        if (!exchange(request.data(), length, reply.data(), read ? length : 0))
            return false;
        if (read)
            std::copy_n(reply.begin() + 4, m, values + done);
        done += m;
    }
    return true;
}

bool usb_link::readRegister(int address, uchar *value)
{
    QMutexLocker lock(&linkMutex);
    if (interfaceIndex != 0 || !value || !addressable(address, 1))
        return false;
    if (!openDevice())
        return false;
    OpenCycle cycle([this] { closeDevice(); });
    uchar request[5] = {command, 3, uchar((address >> 8) | readFlag), uchar(address & 0xFF), 0};
    uchar reply[5];
    if (!exchange(request, 5, reply, 5))
        return false;
    *value = reply[4];
    return true;
}

bool usb_link::writeRegister(int address, uchar *value)
{
    QMutexLocker lock(&linkMutex);
    if (interfaceIndex != 0 || !value || !addressable(address, 1))
        return false;
    if (!openDevice())
        return false;
    OpenCycle cycle([this] { closeDevice(); });
    uchar request[5] = {command, 3, uchar((address >> 8) | writeFlag), uchar(address & 0xFF), *value};
    uchar reply[5];
    return exchange(request, 5, reply, 0);
}

bool usb_link::readRegisterList(int count, uchar *entries)
{
    QMutexLocker lock(&linkMutex);
    // Index 3 refuses like every other: pretending to transfer would let a job report success.
    if (interfaceIndex != 0 || !entriesAddressable(count, entries))
        return false;
    if (!openDevice())
        return false;
    OpenCycle cycle([this] { closeDevice(); });
    std::vector<uchar> values(static_cast<size_t>(count));
    if (!runList(true, count, entries, values.data()))
        return false;
    for (int i = 0; i < count; ++i)
        entries[i * EntryBytes + 2] = values[size_t(i)];
    return true;
}

bool usb_link::writeRegisterList(int count, uchar *entries)
{
    QMutexLocker lock(&linkMutex);
    if (interfaceIndex != 0 || !entriesAddressable(count, entries))
        return false;
    if (!openDevice())
        return false;
    OpenCycle cycle([this] { closeDevice(); });
    return runList(false, count, entries, nullptr);
}

bool usb_link::readBlock(int first, int count, uchar *values)
{
    QMutexLocker lock(&linkMutex);
    if (interfaceIndex != 0 || !addressable(first, count) || (count > 0 && !values) || packetSize < 5)
        return false;
    if (!openDevice())
        return false;
    OpenCycle cycle([this] { closeDevice(); });
    std::vector<uchar> read(static_cast<size_t>(count));
    if (!runBlock(true, first, count, read.data()))
        return false;
    std::copy(read.begin(), read.end(), values);
    return true;
}

bool usb_link::writeBlock(int first, int count, uchar *values)
{
    QMutexLocker lock(&linkMutex);
    if (interfaceIndex != 0 || !addressable(first, count) || (count > 0 && !values) || packetSize < 5)
        return false;
    if (!openDevice())
        return false;
    OpenCycle cycle([this] { closeDevice(); });
    return runBlock(false, first, count, values);
}
