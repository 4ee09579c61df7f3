#include "usb_link.h"

#include <algorithm>
#include <cstring>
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
    return first >= 0 && first <= HighestAddress && count >= 0
           && count <= HighestAddress + 1 - first;
}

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

void LIBUSB_CALL transferDone(libusb_transfer *transfer)
{
    *static_cast<int *>(transfer->user_data) = 1;
}

// A finished transfer's outcome as libusb's synchronous call reports it; a cancel is a stop.
int outcomeOf(const libusb_transfer *transfer)
{
    switch (transfer->status) {
    case LIBUSB_TRANSFER_COMPLETED:
        return transfer->actual_length;
    case LIBUSB_TRANSFER_TIMED_OUT:
        return LIBUSB_ERROR_TIMEOUT;
    case LIBUSB_TRANSFER_STALL:
        return LIBUSB_ERROR_PIPE;
    case LIBUSB_TRANSFER_OVERFLOW:
        return LIBUSB_ERROR_OVERFLOW;
    case LIBUSB_TRANSFER_NO_DEVICE:
        return LIBUSB_ERROR_NO_DEVICE;
    case LIBUSB_TRANSFER_CANCELLED:
        return LIBUSB_ERROR_INTERRUPTED;
    default:
        return LIBUSB_ERROR_IO;
    }
}

} // namespace

// One open-to-close cycle of the board: holds what it opened (the libusb session, the handle,
// the claim) and undoes each of those steps when it goes out of scope, whichever way the
// operation leaves. Its exchanges look at the operation's stop flag first.
class usb_link::OpenBoard
{
public:
    OpenBoard(usb_link &link, const std::atomic<bool> *stop)
        : link(link), stop(stop), timeoutMs(link.transferTimeoutMs.load()), opened(openDevice())
    {}
    ~OpenBoard() { closeDevice(); }
    OpenBoard(const OpenBoard &) = delete;
    OpenBoard &operator=(const OpenBoard &) = delete;

    bool isOpen() const { return opened; }
    bool stopped() const { return stop && stop->load(); }

    // One request and its reply; true when the request went out whole and at least
    // replyNeeded bytes came back. A stop set before it sends nothing.
    bool exchange(uchar *request, int length, uchar *reply, int replyNeeded);

private:
    // Records each step it takes, for closeDevice to undo in reverse order.
    bool openDevice();
    void closeDevice();
    // Bytes moved, or a negative libusb error code when the transfer failed, timed out or was
    // cancelled by a stop.
    int bulkOut(uchar *data, int length);
    int bulkIn(uchar *data, int length);
    int bulk(uchar endpoint, uchar *data, int length);

    usb_link &link;
    const std::atomic<bool> *const stop;
    const unsigned int timeoutMs;
    bool libusbStarted = false;
    libusb_device_handle *handle = nullptr;
    bool claimed = false;
    const bool opened;
};

bool usb_link::OpenBoard::openDevice()
{
    if (stopped() || libusb_init(nullptr) != 0)
        return false;
    libusbStarted = true;
    DeviceList list;
    if (!list.listed())
        return false;

    const QString choice = link.selectedDevice();
    libusb_device *chosen = nullptr;
    libusb_device *onlyBoard = nullptr;
    int boards = 0;
    for (ssize_t i = 0; i < list.size(); ++i) {
        libusb_device_descriptor descriptor;
        if (libusb_get_device_descriptor(list.at(i), &descriptor) != 0)
            return false; // an unreadable device fails the open, even after the choice was seen
        if (descriptor.idVendor != BoardVendor)
            continue;
        ++boards;
        onlyBoard = list.at(i);
        if (deviceName(list.at(i), descriptor.idVendor, descriptor.idProduct) == choice)
            chosen = list.at(i);
    }
    if (!chosen && boards == 1)
        chosen = onlyBoard; // a board plugged in again under a new address is still the board
    if (!chosen) {
        QMutexLocker lock(&link.choiceMutex);
        link.status = QStringLiteral("Refresh device list");
        return false;
    }
    if (libusb_open(chosen, &handle) != 0)
        handle = nullptr;
    list.release(); // the open handle keeps its own reference
    if (!handle)
        return false;

    // A failed detach shows up as a refused claim.
    if (libusb_kernel_driver_active(handle, BoardInterface) == 1)
        libusb_detach_kernel_driver(handle, BoardInterface);
    claimed = libusb_claim_interface(handle, BoardInterface) == 0;
    return claimed;
}

void usb_link::OpenBoard::closeDevice()
{
    if (claimed)
        libusb_release_interface(handle, BoardInterface);
    claimed = false;
    if (handle)
        libusb_close(handle);
    handle = nullptr;
    if (libusbStarted)
        libusb_exit(nullptr);
    libusbStarted = false;
}

int usb_link::OpenBoard::bulkOut(uchar *data, int length)
{
    return bulk(RequestEndpoint, data, length);
}

int usb_link::OpenBoard::bulkIn(uchar *data, int length)
{
    return bulk(ReplyEndpoint, data, length);
}

int usb_link::OpenBoard::bulk(uchar endpoint, uchar *data, int length)
{
    // Asynchronous, as only a submitted transfer can be cancelled when a stop comes.
    libusb_transfer *transfer = libusb_alloc_transfer(0);
    if (!transfer)
        return LIBUSB_ERROR_NO_MEM;
    int completed = 0;
    libusb_fill_bulk_transfer(transfer, handle, endpoint, data, length, transferDone, &completed,
                              timeoutMs);
    int result = libusb_submit_transfer(transfer);
    if (result == 0) {
        bool cancelled = false;
        while (!completed) {
            timeval wait{0, StopPollMs * 1000};
            const int events = libusb_handle_events_timeout_completed(nullptr, &wait, &completed);
            if (completed || cancelled)
                continue;
            // A failing event loop would never see the completion: libusb's own synchronous
            // call cancels then too.
            const bool broken = events < 0 && events != LIBUSB_ERROR_INTERRUPTED;
            if (broken || stopped()) {
                libusb_cancel_transfer(transfer); // the transfer then completes, cancelled
                cancelled = true;
            }
        }
        result = outcomeOf(transfer);
    }
    libusb_free_transfer(transfer);
    return result;
}

bool usb_link::OpenBoard::exchange(uchar *request, int length, uchar *reply, int replyNeeded)
{
    if (stopped() || bulkOut(request, length) != length)
        return false;
    std::memset(reply, 0, size_t(length));
    // A reply that stops short of a value the host takes would hand back zeros as values.
    return bulkIn(reply, length) >= replyNeeded;
}

usb_link::usb_link() = default;

usb_link::~usb_link() = default;

QString usb_link::deviceName(libusb_device *device, quint16 vendor, quint16 product)
{
    return QString::number(vendor, 16) + QLatin1Char(' ') + QString::number(product, 16)
           + QLatin1Char(' ') + QString::number(libusb_get_bus_number(device), 16)
           + QLatin1Char(' ') + QString::number(libusb_get_device_address(device), 16)
           + QLatin1Char(' ');
}

bool usb_link::searchDevices()
{
    // Listing needs no open board, so it takes no turn among the operations.
    QStringList found;
    bool listed = libusb_init(nullptr) == 0;
    if (listed) {
        DeviceList list;
        listed = list.listed();
        for (ssize_t i = 0; i < list.size(); ++i) {
            libusb_device_descriptor descriptor;
            if (libusb_get_device_descriptor(list.at(i), &descriptor) != 0
                || descriptor.idVendor != BoardVendor)
                continue;
            found << deviceName(list.at(i), descriptor.idVendor, descriptor.idProduct);
        }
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

bool usb_link::runList(OpenBoard &board, bool read, int count, const uchar *entries, uchar *values)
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
        if (!board.exchange(request.data(), length, reply.data(), read ? length : 0))
            return false;
        if (read)
            std::copy_n(reply.begin() + 4, m, values + done);
        done += m;
    }
    return true;
}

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
    OpenBoard board(*this, stop);
    return board.isOpen() && exchanges(board);
}

bool usb_link::readRegister(int address, uchar *value, const std::atomic<bool> *stop)
{
    if (!value || !addressable(address, 1))
        return false;
    return runOperation(stop, [&](OpenBoard &board) {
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
        return board.exchange(request, 5, reply, 0);
    });
}

bool usb_link::readRegisterList(int count, uchar *entries, const std::atomic<bool> *stop)
{
    if (!entriesAddressable(count, entries))
        return false;
    return runOperation(stop, [&](OpenBoard &board) {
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
    if (!addressable(first, count) || (count > 0 && !values) || packetSize < 5)
        return false;
    return runOperation(stop, [&](OpenBoard &board) {
        std::vector<uchar> read(static_cast<size_t>(count));
        if (!runBlock(board, true, first, count, read.data()))
            return false;
        std::copy(read.begin(), read.end(), values);
        return true;
    });
}

bool usb_link::writeBlock(int first, int count, uchar *values, const std::atomic<bool> *stop)
{
    if (!addressable(first, count) || (count > 0 && !values) || packetSize < 5)
        return false;
    return runOperation(
        stop, [&](OpenBoard &board) { return runBlock(board, false, first, count, values); });
}
