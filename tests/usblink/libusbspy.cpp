/*
 * Interposes on libusb by defining the same symbols and forwarding each call to the library's next
 * definition, found through dlsym(RTLD_NEXT). A fault set with setLibusbFault can make a wrapper
 * fail early. Successful calls are counted in a tally, and bulk transfers are recorded. All shared
 * state sits behind one mutex, and resetLibusbSpy clears it between tests.
 */
#include "libusbspy.h"

#include <cstdint>
#include <map>
#include <mutex>

#include <dlfcn.h>

#include <libusb.h>

namespace {

std::mutex spyMutex;
LibusbFault fault = LibusbFault::None;
// Only the descriptor fault uses these, to fail a single device chosen by bus number and address.
uint8_t faultBus = 0, faultAddress = 0;
LibusbTally tally;
std::vector<LibusbBulk> bulks;

// Submitted bulk transfers: the caller's callback and the record they complete.
struct Pending
{
    libusb_transfer_cb_fn callback = nullptr;
    // Position in bulks; SIZE_MAX after a reset, so the completion finds no record to update.
    size_t index = 0;
};
std::map<libusb_transfer *, Pending> pending;

// As libusb's synchronous call reports a transfer's end.
int resultOf(const libusb_transfer *transfer)
{
    // Maps the asynchronous status onto libusb's error codes; a cancelled transfer and any other
    // status fall to LIBUSB_ERROR_IO.
    switch (transfer->status) {
    case LIBUSB_TRANSFER_COMPLETED:
        return 0;
    case LIBUSB_TRANSFER_TIMED_OUT:
        return LIBUSB_ERROR_TIMEOUT;
    case LIBUSB_TRANSFER_STALL:
        return LIBUSB_ERROR_PIPE;
    case LIBUSB_TRANSFER_OVERFLOW:
        return LIBUSB_ERROR_OVERFLOW;
    case LIBUSB_TRANSFER_NO_DEVICE:
        return LIBUSB_ERROR_NO_DEVICE;
    default:
        return LIBUSB_ERROR_IO;
    }
}

void LIBUSB_CALL transferCompleted(libusb_transfer *transfer)
{
    libusb_transfer_cb_fn callback = nullptr;
    {
        std::lock_guard<std::mutex> lock(spyMutex);
        const auto it = pending.find(transfer);
        // A transfer missing from pending returns without any callback being run.
        if (it == pending.end())
            return;
        callback = it->second.callback;
        // Skipped for a transfer still under way at a reset, whose index is SIZE_MAX.
        if (it->second.index < bulks.size())
            bulks[it->second.index].result = resultOf(transfer);
        pending.erase(it);
    }
    // The caller's callback is restored and run after the lock is released, so it can call back
    // into the spy without deadlocking.
    transfer->callback = callback;
    callback(transfer);
}

// The library's own definition, the next one after ours in the lookup order.
template <typename F> F real(const char *name)
{
    // RTLD_NEXT skips this object, so the lookup finds libusb's definition rather than the
    // wrapper.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool faultIs(LibusbFault kind)
{
    std::lock_guard<std::mutex> lock(spyMutex);
    return fault == kind;
}

} // namespace

void resetLibusbSpy()
{
    std::lock_guard<std::mutex> lock(spyMutex);
    fault = LibusbFault::None;
    tally = LibusbTally();
    bulks.clear();
    // Pending transfers stay registered, so their callbacks still reach the caller after a reset.
    for (auto &transfer : pending)
        transfer.second.index = SIZE_MAX; // one still under way completes no record
}

void setLibusbFault(LibusbFault kind, uint8_t bus, uint8_t address)
{
    std::lock_guard<std::mutex> lock(spyMutex);
    // A new fault kind replaces the previous one; bus and address matter only for Descriptor.
    fault = kind;
    faultBus = bus;
    faultAddress = address;
}

LibusbTally libusbTally()
{
    std::lock_guard<std::mutex> lock(spyMutex);
    return tally;
}

std::vector<LibusbBulk> libusbBulkTransfers()
{
    std::lock_guard<std::mutex> lock(spyMutex);
    return bulks;
}

extern "C" {

int LIBUSB_CALL libusb_init(libusb_context **context)
{
    // The fault returns before the real init runs, so no context is made and nothing is tallied.
    if (faultIs(LibusbFault::Init))
        return LIBUSB_ERROR_NO_MEM;
    static const auto next = real<int (*)(libusb_context **)>("libusb_init");
    const int result = next(context);
    std::lock_guard<std::mutex> lock(spyMutex);
    tally.inits += result == 0;
    return result;
}

void LIBUSB_CALL libusb_exit(libusb_context *context)
{
    static const auto next = real<void (*)(libusb_context *)>("libusb_exit");
    next(context);
    std::lock_guard<std::mutex> lock(spyMutex);
    ++tally.exits;
}

ssize_t LIBUSB_CALL libusb_get_device_list(libusb_context *context, libusb_device ***list)
{
    if (faultIs(LibusbFault::DeviceList))
        return LIBUSB_ERROR_NO_MEM;
    static const auto next =
        real<ssize_t (*)(libusb_context *, libusb_device ***)>("libusb_get_device_list");
    const ssize_t count = next(context, list);
    std::lock_guard<std::mutex> lock(spyMutex);
    // A non-negative result is the device count, so an empty list still counts as one listing.
    tally.lists += count >= 0;
    return count;
}

void LIBUSB_CALL libusb_free_device_list(libusb_device **list, int unrefDevices)
{
    static const auto next = real<void (*)(libusb_device **, int)>("libusb_free_device_list");
    next(list, unrefDevices);
    std::lock_guard<std::mutex> lock(spyMutex);
    // Counts only the frees that also unref the devices, and none for a null list.
    tally.frees += list != nullptr && unrefDevices != 0;
}

int LIBUSB_CALL libusb_get_device_descriptor(libusb_device *device,
                                             libusb_device_descriptor *descriptor)
{
    {
        std::lock_guard<std::mutex> lock(spyMutex);
        // Fails only the one device at faultBus and faultAddress; every other device reaches the
        // real call.
        if (fault == LibusbFault::Descriptor && libusb_get_bus_number(device) == faultBus
            && libusb_get_device_address(device) == faultAddress)
            return LIBUSB_ERROR_IO;
    }
    static const auto next =
        real<int (*)(libusb_device *, libusb_device_descriptor *)>("libusb_get_device_descriptor");
    return next(device, descriptor);
}

int LIBUSB_CALL libusb_open(libusb_device *device, libusb_device_handle **handle)
{
    if (faultIs(LibusbFault::Open))
        return LIBUSB_ERROR_ACCESS;
    static const auto next = real<int (*)(libusb_device *, libusb_device_handle **)>("libusb_open");
    const int result = next(device, handle);
    std::lock_guard<std::mutex> lock(spyMutex);
    tally.opens += result == 0;
    return result;
}

void LIBUSB_CALL libusb_close(libusb_device_handle *handle)
{
    static const auto next = real<void (*)(libusb_device_handle *)>("libusb_close");
    next(handle);
    std::lock_guard<std::mutex> lock(spyMutex);
    tally.closes += handle != nullptr;
}

int LIBUSB_CALL libusb_claim_interface(libusb_device_handle *handle, int number)
{
    static const auto next = real<int (*)(libusb_device_handle *, int)>("libusb_claim_interface");
    const int result = next(handle, number);
    std::lock_guard<std::mutex> lock(spyMutex);
    tally.claims += result == 0;
    return result;
}

int LIBUSB_CALL libusb_release_interface(libusb_device_handle *handle, int number)
{
    static const auto next = real<int (*)(libusb_device_handle *, int)>("libusb_release_interface");
    const int result = next(handle, number);
    std::lock_guard<std::mutex> lock(spyMutex);
    ++tally.releases; // a board that is gone refuses it, and still counts as released
    return result;
}

// Bulk transfers are recorded when submitted and get their result when they complete: the
// spy puts itself between the transfer and its callback for that.
int LIBUSB_CALL libusb_submit_transfer(libusb_transfer *transfer)
{
    static const auto next = real<int (*)(libusb_transfer *)>("libusb_submit_transfer");
    // Only bulk transfers are recorded; control, interrupt and isochronous ones pass straight
    // through.
    if (transfer->type != LIBUSB_TRANSFER_TYPE_BULK)
        return next(transfer);
    LibusbBulk bulk;
    bulk.endpoint = transfer->endpoint;
    bulk.length = transfer->length;
    // Only outgoing data is copied; an IN transfer records just its endpoint and requested length.
    if (!(transfer->endpoint & LIBUSB_ENDPOINT_IN) && transfer->buffer && transfer->length > 0)
        bulk.data.assign(transfer->buffer, transfer->buffer + transfer->length);
    size_t index = 0;
    {
        std::lock_guard<std::mutex> lock(spyMutex);
        index = bulks.size();
        bulks.push_back(bulk);
        // Registered before the real submit, so a completion that arrives before next returns
        // still finds its entry.
        pending[transfer] = Pending{transfer->callback, index};
    }
    transfer->callback = transferCompleted;
    const int result = next(transfer);
    // A failed submit never completes, so the caller's callback is put back and the record takes
    // the submit error instead.
    if (result != 0) {
        std::lock_guard<std::mutex> lock(spyMutex);
        transfer->callback = pending[transfer].callback;
        pending.erase(transfer);
        bulks[index].result = result;
    }
    return result;
}

} // extern "C"
