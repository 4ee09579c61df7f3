#include "libusbspy.h"

#include <mutex>

#include <dlfcn.h>

#include <libusb.h>

namespace {

std::mutex spyMutex;
LibusbFault fault = LibusbFault::None;
uint8_t faultBus = 0, faultAddress = 0;
LibusbTally tally;
std::vector<LibusbBulk> bulks;

// The library's own definition, the next one after ours in the lookup order.
template <typename F>
F real(const char *name)
{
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
}

void setLibusbFault(LibusbFault kind, uint8_t bus, uint8_t address)
{
    std::lock_guard<std::mutex> lock(spyMutex);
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
    static const auto next = real<ssize_t (*)(libusb_context *, libusb_device ***)>("libusb_get_device_list");
    const ssize_t count = next(context, list);
    std::lock_guard<std::mutex> lock(spyMutex);
    tally.lists += count >= 0;
    return count;
}

void LIBUSB_CALL libusb_free_device_list(libusb_device **list, int unrefDevices)
{
    static const auto next = real<void (*)(libusb_device **, int)>("libusb_free_device_list");
    next(list, unrefDevices);
    std::lock_guard<std::mutex> lock(spyMutex);
    tally.frees += list != nullptr && unrefDevices != 0;
}

int LIBUSB_CALL libusb_get_device_descriptor(libusb_device *device, libusb_device_descriptor *descriptor)
{
    {
        std::lock_guard<std::mutex> lock(spyMutex);
        if (fault == LibusbFault::Descriptor && libusb_get_bus_number(device) == faultBus
            && libusb_get_device_address(device) == faultAddress)
            return LIBUSB_ERROR_IO;
    }
    static const auto next = real<int (*)(libusb_device *, libusb_device_descriptor *)>(
        "libusb_get_device_descriptor");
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

int LIBUSB_CALL libusb_bulk_transfer(libusb_device_handle *handle, unsigned char endpoint,
                                     unsigned char *data, int length, int *transferred,
                                     unsigned int timeout)
{
    static const auto next = real<int (*)(libusb_device_handle *, unsigned char, unsigned char *, int,
                                          int *, unsigned int)>("libusb_bulk_transfer");
    LibusbBulk bulk;
    bulk.endpoint = endpoint;
    bulk.length = length;
    if (!(endpoint & LIBUSB_ENDPOINT_IN) && data && length > 0)
        bulk.data.assign(data, data + length);
    bulk.result = next(handle, endpoint, data, length, transferred, timeout);
    std::lock_guard<std::mutex> lock(spyMutex);
    bulks.push_back(bulk);
    return bulk.result;
}

} // extern "C"
