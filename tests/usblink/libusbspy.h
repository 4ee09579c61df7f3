#ifndef TESTS_USBLINK_LIBUSBSPY_H
#define TESTS_USBLINK_LIBUSBSPY_H

// A thin layer over the real libusb for the link's tests: the test executable defines the
// libusb calls that usb_link makes, counts them, passes them on to the library and, when told
// to, fails one of them; bulk transfers are followed from their submission to their callback.
// Every call is safe from any thread.

#include <cstdint>
#include <vector>

enum class LibusbFault
{
    None,
    Init,       // libusb_init fails
    DeviceList, // libusb_get_device_list fails
    Descriptor, // libusb_get_device_descriptor fails for the device at faultBus/faultAddress
    Open,       // libusb_open fails
};

// Calls that went through, and the calls that undo them.
struct LibusbTally
{
    int inits = 0, exits = 0;
    int lists = 0, frees = 0;
    int opens = 0, closes = 0;
    int claims = 0, releases = 0;
};

// One bulk transfer as the host submitted it; result as libusb's synchronous call reports it
// (0 until it completes).
struct LibusbBulk
{
    unsigned char endpoint = 0;
    std::vector<uint8_t> data; // what went out (OUT only)
    int length = 0;
    int result = 0;
};

void resetLibusbSpy();
void setLibusbFault(LibusbFault fault, uint8_t bus = 0, uint8_t address = 0);
LibusbTally libusbTally();
std::vector<LibusbBulk> libusbBulkTransfers();

#endif
