#include "openboard.h"

#include <cstring>

namespace {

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

namespace board {

QString deviceName(libusb_device *device, quint16 vendor, quint16 product)
{
    return QString::number(vendor, 16) + QLatin1Char(' ') + QString::number(product, 16)
           + QLatin1Char(' ') + QString::number(libusb_get_bus_number(device), 16)
           + QLatin1Char(' ') + QString::number(libusb_get_device_address(device), 16)
           + QLatin1Char(' ');
}

OpenBoard::Outcome OpenBoard::openDevice(const QString &choice)
{
    if (stopped() || libusb_init(nullptr) != 0)
        return Outcome::Failed;
    libusbStarted = true;
    DeviceList list;
    if (!list.listed())
        return Outcome::Failed;

    libusb_device *chosen = nullptr;
    libusb_device *onlyBoard = nullptr;
    int boards = 0;
    for (ssize_t i = 0; i < list.size(); ++i) {
        libusb_device_descriptor descriptor;
        // An unreadable device fails the open, even after the choice was seen.
        if (libusb_get_device_descriptor(list.at(i), &descriptor) != 0)
            return Outcome::Failed;
        if (descriptor.idVendor != Vendor)
            continue;
        ++boards;
        onlyBoard = list.at(i);
        if (deviceName(list.at(i), descriptor.idVendor, descriptor.idProduct) == choice)
            chosen = list.at(i);
    }
    if (!chosen && boards == 1)
        chosen = onlyBoard; // a board plugged in again under a new address is still the board
    if (!chosen)
        return Outcome::NoChoice;
    if (libusb_open(chosen, &handle) != 0)
        handle = nullptr;
    list.release(); // the open handle keeps its own reference
    if (!handle)
        return Outcome::Failed;

    // A failed detach shows up as a refused claim.
    if (libusb_kernel_driver_active(handle, Interface) == 1)
        libusb_detach_kernel_driver(handle, Interface);
    claimed = libusb_claim_interface(handle, Interface) == 0;
    return claimed ? Outcome::Open : Outcome::Failed;
}

void OpenBoard::closeDevice()
{
    if (claimed)
        libusb_release_interface(handle, Interface);
    claimed = false;
    if (handle)
        libusb_close(handle);
    handle = nullptr;
    if (libusbStarted)
        libusb_exit(nullptr);
    libusbStarted = false;
}

int OpenBoard::bulkOut(uchar *data, int length)
{
    return bulk(RequestEndpoint, data, length);
}

int OpenBoard::bulkIn(uchar *data, int length)
{
    return bulk(ReplyEndpoint, data, length);
}

int OpenBoard::bulk(uchar endpoint, uchar *data, int length)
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
            timeval wait{0, stopPollMs * 1000};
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

bool OpenBoard::exchange(uchar *request, int length, uchar *reply, int replyNeeded)
{
    if (stopped() || bulkOut(request, length) != length)
        return false;
    std::memset(reply, 0, size_t(length));
    // A reply that stops short of a value the host takes would hand back zeros as values.
    return bulkIn(reply, length) >= replyNeeded;
}

} // namespace board
