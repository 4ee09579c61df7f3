/*
 * Emulates USB evaluation boards inside a umockdev testbed: each board becomes a sysfs device and
 * a /dev/bus/usb node whose usbdevfs ioctls are answered inside this process.
 * EmuTestbed::Impl::plugIn registers the device record and attaches an ioctl handler whose
 * callbacks share the board's State through a shared_ptr, and every open of the node gets a Client
 * holding that open's claim and URB queues. Each ioctl runs handle() under the State mutex; bulk
 * requests go through submitUrb and carryOut to the register array, and the queued replies are
 * paired by serveReplies with IN URBs, which reapUrb then returns. EmuBoard gives tests locked
 * access to the same State for registers, faults, counters and the exchange record. The preload
 * must be present from process start, so a constructor re-executes the program with it before main
 * runs.
 */
#include "emuboard.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>

#include <link.h>
#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <glib-object.h>
#include <umockdev.h>

namespace {

// Put into LD_PRELOAD by the restart below; EmuTestbed refuses to start unless a library whose
// name holds "libumockdev-preload" is loaded.
constexpr const char *PreloadLibrary = "libumockdev-preload.so.0";
// The only bulk endpoints submitUrb serves; both also appear in the configuration descriptor that
// plugIn publishes, so the two must change together.
constexpr uint8_t RequestEndpoint = 0x02;
constexpr uint8_t ReplyEndpoint = 0x81;
constexpr uint8_t EndpointPacketBytes = 64;
// Register addresses are ANDed with this in the accessors and in carryOut's block transfers, so
// they wrap round instead of leaving the register vector, as long as EmuRegisterCount is a power
// of two.
constexpr int AddressMask = EmuRegisterCount - 1;
// One URB per transfer whatever its length, as a current kernel offers.
constexpr uint32_t Capabilities =
    USBDEVFS_CAP_ZERO_PACKET | USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM
    | USBDEVFS_CAP_BULK_SCATTER_GATHER | USBDEVFS_CAP_REAP_AFTER_DISCONNECT;

// The path of the first loaded library whose name holds the given piece, or "".
std::string loadedLibrary(const char *piece)
{
    // Context passed through dl_iterate_phdr's void pointer: the piece to look for goes in, the
    // first matching path comes out.
    struct Search
    {
        const char *piece;
        std::string found;
    } search{piece, {}};
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            auto *s = static_cast<Search *>(data);
            if (info->dlpi_name && std::strstr(info->dlpi_name, s->piece)) {
                s->found = info->dlpi_name;
                // A nonzero return stops dl_iterate_phdr, so the first matching object visited
                // wins.
                return 1;
            }
            return 0;
        },
        &search);
    return search.found;
}

// The preload has to be there when the process starts, before any library looks at /sys or
// /dev; so a program that links the emulator starts itself again with it.
__attribute__((constructor)) void restartWithPreload(int, char **argv, char **)
{
    const char *preload = std::getenv("LD_PRELOAD");
    // Already preloaded, or already restarted once: run on as is. The EMUBOARD_RESTARTED check
    // keeps a restart that still lacks the preload from restarting without end; EmuTestbed then
    // reports the missing preload.
    if ((preload && std::strstr(preload, "libumockdev-preload"))
        || std::getenv("EMUBOARD_RESTARTED"))
        return;
    std::string value;
    const std::string asan = loadedLibrary("libasan.so"); // must stay first in the list
    if (!asan.empty())
        value = asan + ':';
    // Example: with no sanitizer loaded and LD_PRELOAD=libx.so, the new value is
    // "libumockdev-preload.so.0:libx.so"; with it unset or empty, only the umockdev library.
    value += PreloadLibrary;
    if (preload && *preload)
        value += std::string(":") + preload;
    setenv("LD_PRELOAD", value.c_str(), 1);
    setenv("EMUBOARD_RESTARTED", "1", 1);
    // execv replaces the process with the same program and arguments, so it returns only on
    // failure, and the program then goes on without the preload.
    execv("/proc/self/exe", argv);
    std::perror("emuboard: restart with the umockdev preload");
}

// The two data objects are plain pointers holding one reference each; an Urb moves between the
// Client queues by value, so exactly one copy of each URB may be passed to dropUrb.
struct Urb
{
    UMockdevIoctlData *urb = nullptr;    // the client's struct usbdevfs_urb
    UMockdevIoctlData *buffer = nullptr; // its data; none for zero length
    // Views the copy of the client's URB that umockdev resolved; status and actual_length are set
    // here and reach the client when it reaps the URB.
    usbdevfs_urb *fields() const { return reinterpret_cast<usbdevfs_urb *>(urb->data); }
};

void dropUrb(Urb &u)
{
    if (u.buffer)
        g_object_unref(u.buffer);
    if (u.urb)
        g_object_unref(u.urb);
    // Resetting to empty makes a second dropUrb on the same object do nothing.
    u = Urb();
}

// Two uppercase hex digits per byte with no separators: {0x12, 0x01} gives "1201"; plugIn uses it
// for the descriptor blob in the device record.
std::string hex(const std::vector<uint8_t> &bytes)
{
    std::string text;
    char two[3];
    for (uint8_t b : bytes) {
        std::snprintf(two, sizeof two, "%02X", b);
        text += two;
    }
    return text;
}

} // namespace

// Everything one board keeps, shared by the EmuBoard, the handler's callbacks and every Client;
// each field is read and written only under mutex.
struct EmuBoard::State
{
    mutable std::mutex mutex;
    std::vector<uint8_t> registers = std::vector<uint8_t>(EmuRegisterCount);
    EmuFault fault = EmuFault::None;
    int faultFrom = 0; // the fault strikes from this request number on (counted from 1)
    // Latched by submitUrb once the request count reaches faultFrom and changed again only by
    // setFault; inFault() tests it, so a set fault stays dormant until then.
    bool faulty = false;
    // The length a reply is cut to under EmuFault::ShortReply; a negative value cuts it to
    // nothing.
    int shortReplyBytes = 3;
    bool driverBound = false;
    // How many Clients hold interface 0; GETDRIVER, CONNECT and both claim paths consult it, and
    // ~Client and the Vanish path give a holder's share back.
    int claimHolders = 0;
    // One entry per bulk exchange: the request bytes and the reply length asked for, -1 until an
    // IN URB asks.
    std::vector<EmuExchange> record;
    EmuCounters counters;
    // The device number CONNECTINFO reports; plugIn sets it from the options.
    uint8_t address = 0;

    bool inFault(EmuFault kind) const { return faulty && fault == kind; }
};

namespace {

using BoardState = EmuBoard::State;

// What one open of the device node holds, as the kernel keeps it per file.
struct Client
{
    // Keeps the board state alive as long as this open exists, even after its board is unplugged.
    std::shared_ptr<BoardState> board;
    // Finished URBs in completion order, waiting for reapUrb; pendingIn holds IN URBs still
    // waiting for a reply.
    std::deque<Urb> done;
    std::deque<Urb> pendingIn;
    // Replies waiting for an IN URB; they belong to this open alone, so a request sent through one
    // open is answered only through that same open.
    std::deque<std::vector<uint8_t>> replies;
    // Whether this open holds interface 0; it counts once in claimHolders however often it claims.
    bool claimed = false;

    // Runs through dropClient when umockdev frees the client object; URBs never reaped or never
    // answered are released here.
    ~Client()
    {
        std::lock_guard<std::mutex> lock(board->mutex);
        ++board->counters.closes;
        if (claimed) { // the kernel releases what a closed file held
            --board->claimHolders;
            ++board->counters.closedWhileClaimed;
        }
        for (Urb &u : done)
            dropUrb(u);
        for (Urb &u : pendingIn)
            dropUrb(u);
    }
};

// Marks a URB complete and queues it for reaping. Data is copied only into an existing buffer, so
// a null pointer with a length, as the OUT path passes, just reports that many bytes as
// transferred; callers never pass more than buffer_length.
void finishUrb(Client &client, Urb urb, int status, const uint8_t *data, size_t length)
{
    usbdevfs_urb *u = urb.fields();
    if (data && length && urb.buffer)
        std::memcpy(urb.buffer->data, data, length);
    u->status = status;
    u->actual_length = int(length);
    client.done.push_back(urb);
}

// The board's side of one request: carry it out and build the mirrored reply.
std::vector<uint8_t> carryOut(BoardState &board, const std::vector<uint8_t> &request)
{
    // The reply starts as a copy of the request, so writes and malformed requests come back
    // unchanged and reads fill in their own bytes.
    std::vector<uint8_t> reply = request;
    const size_t n = request.size();
    // The first byte must be 0x15 and the second the payload length, e.g. a 5-byte request needs
    // request[1] == 3; anything else is counted as malformed and echoed.
    if (n < 2 || request[0] != 0x15 || request[1] != n - 2) {
        ++board.counters.malformed;
        return reply;
    }
    // An empty payload is echoed without touching a register.
    if (n == 2)
        return reply;
    const uint8_t flags = request[2] & 0xC0;
    // Block form: the low 6 bits of byte 2 and byte 3 give the first address and data starts at
    // byte 4; 0xC0 copies registers into the reply, 0x40 stores the request bytes. Example: 15 03
    // C0 10 00 copies register 0x10 into reply[4].
    if ((flags == 0xC0 || flags == 0x40) && n >= 5) {
        const int first = ((request[2] & 0x3F) << 8) | request[3];
        for (size_t i = 4; i < n; ++i) {
            const int address = (first + int(i - 4)) & AddressMask;
            if (flags == 0xC0)
                reply[i] = board.registers[size_t(address)];
            else
                board.registers[size_t(address)] = request[i];
        }
        return reply;
    }
    // Otherwise the payload is a list of 3-byte entries; a payload that does not divide by 3 is
    // rejected whole before any register changes.
    if ((n - 2) % 3 != 0) {
        ++board.counters.malformed;
        return reply;
    }
    for (size_t e = 2; e < n; e += 3) {
        const int address = ((request[e] & 0x3F) << 8) | request[e + 1];
        // 0x80 fills the entry's third byte from the register, 0x00 stores that byte; any other
        // flag is counted as malformed while the remaining entries still run.
        switch (request[e] & 0xC0) {
        case 0x80:
            reply[e + 2] = board.registers[size_t(address)];
            break;
        case 0x00:
            board.registers[size_t(address)] = request[e + 2];
            break;
        default:
            ++board.counters.malformed;
            break;
        }
    }
    return reply;
}

// Pairs waiting IN URBs with waiting replies in FIFO order until either queue empties; both submit
// paths call it, so request and IN URB may arrive in either order.
void serveReplies(BoardState &board, Client &client)
{
    while (!client.pendingIn.empty() && !client.replies.empty()) {
        Urb urb = client.pendingIn.front();
        client.pendingIn.pop_front();
        std::vector<uint8_t> reply = std::move(client.replies.front());
        client.replies.pop_front();
        const size_t room = size_t(std::max(0, urb.fields()->buffer_length));
        ++board.counters.replies;
        // Example: a 7-byte reply meeting a 4-byte URB finishes it with -EOVERFLOW and 4 bytes
        // copied; the other 3 bytes are lost.
        if (reply.size() > room) // more than the host asked for
            finishUrb(client, urb, -EOVERFLOW, reply.data(), room);
        else
            finishUrb(client, urb, 0, reply.data(), reply.size());
    }
}

// The ioctl's return value and errno as handed to umockdev_ioctl_client_complete; error 0 means
// success.
struct Outcome
{
    long result = 0;
    int error = 0;
};

Outcome fail(int error)
{
    return Outcome{-1, error};
}

Outcome submitUrb(BoardState &board, Client &client, UMockdevIoctlData *arg)
{
    GError *error = nullptr;
    Urb urb;
    // Resolves the client's struct usbdevfs_urb from its memory; the buffer it points to is
    // resolved separately, and only when it has a length.
    urb.urb = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_urb), &error);
    if (!urb.urb) {
        g_clear_error(&error);
        return fail(EFAULT);
    }
    usbdevfs_urb *u = urb.fields();
    if (u->buffer_length > 0) {
        urb.buffer = umockdev_ioctl_data_resolve(urb.urb, offsetof(usbdevfs_urb, buffer),
                                                 size_t(u->buffer_length), &error);
        if (!urb.buffer) {
            g_clear_error(&error);
            dropUrb(urb);
            return fail(EFAULT);
        }
    }
    if (u->type == USBDEVFS_URB_TYPE_BULK && u->endpoint == RequestEndpoint) {
        std::vector<uint8_t> request;
        if (urb.buffer)
            request.assign(urb.buffer->data, urb.buffer->data + u->buffer_length);
        // The request is counted before the fault check, so the request that reaches faultFrom is
        // itself faulted; under Vanish it is counted but neither recorded nor carried out.
        ++board.counters.requests;
        if (board.fault != EmuFault::None && board.counters.requests >= board.faultFrom)
            board.faulty = true;
        if (board.inFault(EmuFault::Vanish)) {
            dropUrb(urb);
            return fail(ENODEV);
        }
        board.record.push_back(EmuExchange{request, -1});
        std::vector<uint8_t> reply = carryOut(board, request);
        if (board.inFault(EmuFault::ShortReply))
            reply.resize(std::min(reply.size(), size_t(std::max(0, board.shortReplyBytes))));
        // Under Silent the registers still change but no reply is queued, so IN URBs wait until
        // discarded.
        if (!board.inFault(EmuFault::Silent))
            client.replies.push_back(std::move(reply));
        // The OUT URB completes at once with its full length; nothing is copied back into it.
        finishUrb(client, urb, 0, nullptr, size_t(u->buffer_length));
        serveReplies(board, client);
        return Outcome();
    }
    if (u->type == USBDEVFS_URB_TYPE_BULK && u->endpoint == ReplyEndpoint) {
        if (board.inFault(EmuFault::Vanish)) {
            dropUrb(urb);
            return fail(ENODEV);
        }
        // Pairs this IN URB with the latest request that has no reply length yet; without one it
        // gets an entry of its own with an empty request.
        if (!board.record.empty() && board.record.back().replyAsked < 0)
            board.record.back().replyAsked = u->buffer_length;
        else
            board.record.push_back(EmuExchange{{}, u->buffer_length});
        client.pendingIn.push_back(urb);
        serveReplies(board, client);
        return Outcome();
    }
    if (u->type == USBDEVFS_URB_TYPE_CONTROL && (u->endpoint & 0x7F) == 0) {
        finishUrb(client, urb, -EPIPE, nullptr, 0); // the board answers no control request
        return Outcome();
    }
    // Any other type or endpoint fails with ENOENT and the URB is released without being queued.
    dropUrb(urb);
    return fail(ENOENT);
}

Outcome reapUrb(BoardState &board, Client &client, UMockdevIoctlData *arg)
{
    // An empty queue gives EAGAIN; URBs come out in completion order.
    if (client.done.empty())
        return fail(EAGAIN);
    Urb urb = client.done.front();
    client.done.pop_front();
    GError *error = nullptr;
    UMockdevIoctlData *pointer = umockdev_ioctl_data_resolve(arg, 0, sizeof(void *), &error);
    if (!pointer) {
        g_clear_error(&error);
        dropUrb(urb);
        return fail(EFAULT);
    }
    // umockdev writes the URB and its buffer back and hands the client its own pointer.
    umockdev_ioctl_data_set_ptr(pointer, 0, urb.urb);
    g_object_unref(pointer);
    dropUrb(urb);
    (void)board;
    return Outcome();
}

Outcome discardUrb(BoardState &board, Client &client, UMockdevIoctlData *arg)
{
    // Every call is counted, whether or not a URB is found.
    ++board.counters.discards;
    gulong address = 0;
    // The argument holds the client's URB address; at most sizeof(gulong) bytes are copied, and a
    // shorter argument leaves the rest zero.
    std::memcpy(&address, arg->data, std::min(sizeof address, size_t(std::max(0, arg->data_len))));
    // Only IN URBs still waiting can be discarded; OUT and control URBs complete at submit, so
    // discarding them gives EINVAL.
    for (auto it = client.pendingIn.begin(); it != client.pendingIn.end(); ++it) {
        if (it->urb->client_addr == address) {
            Urb urb = *it;
            client.pendingIn.erase(it);
            // Finished with -ENOENT and no data, so the next reap returns it with that status.
            finishUrb(client, urb, -ENOENT, nullptr, 0);
            return Outcome();
        }
    }
    return fail(EINVAL);
}

// Resolves sizeof(T) bytes at arg and returns them typed, or null with the error dropped; the
// resolved object goes to *holder and the caller must unref it, as handle() does once at its end.
template <typename T> T *resolved(UMockdevIoctlData *arg, UMockdevIoctlData **holder)
{
    GError *error = nullptr;
    *holder = umockdev_ioctl_data_resolve(arg, 0, sizeof(T), &error);
    g_clear_error(&error);
    return *holder ? reinterpret_cast<T *>((*holder)->data) : nullptr;
}

Outcome handle(BoardState &board, Client &client, uint32_t request, UMockdevIoctlData *arg)
{
    // Once Vanish is on, every ioctl fails with ENODEV, and the first one on a claiming open gives
    // its claim back.
    if (board.inFault(EmuFault::Vanish)) {
        if (client.claimed) { // a board that is gone holds no claim
            client.claimed = false;
            --board.claimHolders;
        }
        return fail(ENODEV);
    }
    UMockdevIoctlData *holder = nullptr;
    Outcome outcome;
    switch (request) {
    case uint32_t(USBDEVFS_GET_CAPABILITIES):
        if (auto *caps = resolved<uint32_t>(arg, &holder))
            *caps = Capabilities;
        else
            outcome = fail(EFAULT);
        break;
    case uint32_t(USBDEVFS_GETDRIVER):
        if (auto *query = resolved<usbdevfs_getdriver>(arg, &holder)) {
            // Only interface 0 exists; a claim by any open reports "usbfs", a bound driver
            // "emu_drv", and neither gives ENODATA.
            if (query->interface != 0)
                outcome = fail(EINVAL);
            else if (client.claimed || board.claimHolders > 0)
                g_strlcpy(query->driver, "usbfs", sizeof query->driver);
            else if (board.driverBound)
                g_strlcpy(query->driver, "emu_drv", sizeof query->driver);
            else
                outcome = fail(ENODATA);
        } else {
            outcome = fail(EFAULT);
        }
        break;
    case uint32_t(USBDEVFS_IOCTL):
        if (auto *call = resolved<usbdevfs_ioctl>(arg, &holder)) {
            if (call->ifno != 0) {
                outcome = fail(EINVAL);
            } else if (call->ioctl_code == int(USBDEVFS_DISCONNECT)) {
                // DISCONNECT detaches only a bound driver; with none bound it fails with ENODATA.
                if (board.driverBound) {
                    board.driverBound = false;
                    ++board.counters.detaches;
                } else {
                    outcome = fail(ENODATA);
                }
            } else if (call->ioctl_code == int(USBDEVFS_CONNECT)) {
                // CONNECT reattaches only while no open holds the interface.
                if (board.driverBound || board.claimHolders > 0)
                    outcome = fail(EBUSY);
                else
                    board.driverBound = true, outcome.result = 1; // as the kernel's device_attach()
            } else {
                outcome = fail(ENOTTY);
            }
        } else {
            outcome = fail(EFAULT);
        }
        break;
    case uint32_t(USBDEVFS_DISCONNECT_CLAIM):
        if (auto *call = resolved<usbdevfs_disconnect_claim>(arg, &holder)) {
            if (call->interface != 0) {
                outcome = fail(ENOENT);
            } else if (board.inFault(EmuFault::RefuseClaim) || board.claimHolders > 0) {
                ++board.counters.refusedClaims;
                outcome = fail(EBUSY);
            } else {
                if (board.driverBound)
                    board.driverBound = false, ++board.counters.detaches;
                client.claimed = true;
                ++board.claimHolders;
                ++board.counters.claims;
            }
        } else {
            outcome = fail(EFAULT);
        }
        break;
    case uint32_t(USBDEVFS_CLAIMINTERFACE):
        if (auto *number = resolved<uint32_t>(arg, &holder)) {
            if (*number != 0) {
                outcome = fail(ENOENT);
            } else if (client.claimed) {
                ++board.counters.claims;
            } else if (board.inFault(EmuFault::RefuseClaim) || board.driverBound
                       || board.claimHolders > 0) {
                ++board.counters.refusedClaims;
                outcome = fail(EBUSY);
            } else {
                client.claimed = true;
                ++board.claimHolders;
                ++board.counters.claims;
            }
        } else {
            outcome = fail(EFAULT);
        }
        break;
    case uint32_t(USBDEVFS_RELEASEINTERFACE):
        if (auto *number = resolved<uint32_t>(arg, &holder)) {
            // Release fails with EINVAL unless this open holds interface 0.
            if (*number != 0 || !client.claimed) {
                outcome = fail(EINVAL);
            } else {
                client.claimed = false;
                --board.claimHolders;
                ++board.counters.releases;
            }
        } else {
            outcome = fail(EFAULT);
        }
        break;
    case uint32_t(USBDEVFS_SUBMITURB):
        outcome = submitUrb(board, client, arg);
        break;
    case uint32_t(USBDEVFS_REAPURB): // libusb never blocks in it
    case uint32_t(USBDEVFS_REAPURBNDELAY):
        outcome = reapUrb(board, client, arg);
        break;
    case uint32_t(USBDEVFS_DISCARDURB):
        outcome = discardUrb(board, client, arg);
        break;
    case uint32_t(USBDEVFS_CONNECTINFO):
        if (auto *info = resolved<usbdevfs_connectinfo>(arg, &holder))
            info->devnum = board.address, info->slow = 0;
        else
            outcome = fail(EFAULT);
        break;
    case uint32_t(USBDEVFS_GET_SPEED):
        outcome.result = 2; // full speed
        break;
    // Accepted and ignored: none of these changes anything in the emulation.
    case uint32_t(USBDEVFS_CLEAR_HALT):
    case uint32_t(USBDEVFS_RESETEP):
    case uint32_t(USBDEVFS_SETINTERFACE):
    case uint32_t(USBDEVFS_SETCONFIGURATION):
    case uint32_t(USBDEVFS_RESET):
        break;
    default:
        outcome = fail(ENOTTY);
        break;
    }
    // Each case that resolved its argument leaves one reference in holder; this is its single
    // release.
    if (holder)
        g_object_unref(holder);
    return outcome;
}

using StateHolder = std::shared_ptr<BoardState>;

// Destroy notify for the signal connections: each connection owns a heap StateHolder, so the
// handler keeps the board state alive until it is disconnected.
void dropHolder(gpointer data, GClosure *)
{
    delete static_cast<StateHolder *>(data);
}

void dropClient(gpointer data)
{
    delete static_cast<Client *>(data);
}

// Runs once per open of the node; the Client is stored on the client object with dropClient as
// destroy notify, so it lives exactly as long as that object.
void clientConnected(UMockdevIoctlBase *, UMockdevIoctlClient *client, gpointer data)
{
    const StateHolder &board = *static_cast<StateHolder *>(data);
    {
        std::lock_guard<std::mutex> lock(board->mutex);
        ++board->counters.opens;
    }
    auto *state = new Client;
    state->board = board;
    g_object_set_data_full(G_OBJECT(client), "emuboard-client", state, dropClient);
}

gboolean handleIoctl(UMockdevIoctlBase *, UMockdevIoctlClient *client, gpointer data)
{
    const StateHolder &board = *static_cast<StateHolder *>(data);
    auto *state = static_cast<Client *>(g_object_get_data(G_OBJECT(client), "emuboard-client"));
    // An ioctl on a client with no Client state fails with EIO.
    Outcome outcome = fail(EIO);
    if (state) {
        // The whole ioctl runs under the board mutex, so it never interleaves with EmuBoard
        // accessors called from the test's own threads.
        std::lock_guard<std::mutex> lock(board->mutex);
        outcome = handle(*board, *state, uint32_t(umockdev_ioctl_client_get_request(client)),
                         umockdev_ioctl_client_get_arg(client));
    }
    // Hands the result and errno back to the waiting client.
    umockdev_ioctl_client_complete(client, outcome.result, outcome.error);
    return TRUE;
}

} // namespace

EmuBoard::EmuBoard(std::shared_ptr<State> state, const EmuBoardOptions &options)
    : state(std::move(state)), opts(options)
{}

EmuBoard::~EmuBoard() = default;

uint8_t EmuBoard::reg(int address) const
{
    std::lock_guard<std::mutex> lock(state->mutex);
    // No range check: the masked address selects the register.
    return state->registers[size_t(address & AddressMask)];
}

void EmuBoard::setReg(int address, uint8_t value)
{
    std::lock_guard<std::mutex> lock(state->mutex);
    state->registers[size_t(address & AddressMask)] = value;
}

// Reads count registers from first, each address masked; a count of 0 or less gives an empty
// vector.
std::vector<uint8_t> EmuBoard::regs(int first, int count) const
{
    std::lock_guard<std::mutex> lock(state->mutex);
    std::vector<uint8_t> values;
    for (int i = 0; i < count; ++i)
        values.push_back(state->registers[size_t((first + i) & AddressMask)]);
    return values;
}

void EmuBoard::setRegs(int first, const std::vector<uint8_t> &values)
{
    std::lock_guard<std::mutex> lock(state->mutex);
    for (size_t i = 0; i < values.size(); ++i)
        state->registers[size_t((first + int(i)) & AddressMask)] = values[i];
}

void EmuBoard::setFault(EmuFault fault, int afterRequests)
{
    std::lock_guard<std::mutex> lock(state->mutex);
    state->fault = fault;
    // Example: with 5 requests counted, afterRequests 2 gives faultFrom 8, so requests 6 and 7 run
    // normally and the 8th turns the fault on; 0 or less turns it on at once, and None clears it.
    state->faultFrom = state->counters.requests + afterRequests + 1;
    state->faulty = fault != EmuFault::None && afterRequests <= 0;
}

void EmuBoard::setShortReplyBytes(int bytes)
{
    std::lock_guard<std::mutex> lock(state->mutex);
    state->shortReplyBytes = bytes;
}

void EmuBoard::setKernelDriver(bool bound)
{
    std::lock_guard<std::mutex> lock(state->mutex);
    // Only sets the flag; it changes what GETDRIVER, CONNECT and CLAIMINTERFACE answer, not claims
    // already held.
    state->driverBound = bound;
}

std::vector<EmuExchange> EmuBoard::exchanges() const
{
    std::lock_guard<std::mutex> lock(state->mutex);
    return state->record;
}

void EmuBoard::clearRecord()
{
    std::lock_guard<std::mutex> lock(state->mutex);
    state->record.clear();
}

EmuCounters EmuBoard::counters() const
{
    std::lock_guard<std::mutex> lock(state->mutex);
    return state->counters;
}

bool EmuBoard::kernelDriverBound() const
{
    std::lock_guard<std::mutex> lock(state->mutex);
    return state->driverBound;
}

bool EmuBoard::claimed() const
{
    std::lock_guard<std::mutex> lock(state->mutex);
    // True while any open holds interface 0.
    return state->claimHolders > 0;
}

const EmuBoardOptions &EmuBoard::options() const
{
    return opts;
}

bool EmuBoard::pluggedIn() const
{
    // Becomes false in pullOut and never true again; a replugged board is a new EmuBoard.
    return present;
}

struct EmuTestbed::Impl
{
    // What pullOut needs to undo one plugIn: the handler reference and the paths it was registered
    // under.
    struct Plugged
    {
        EmuBoard *board;
        UMockdevIoctlBase *handler;
        std::string sysPath;
        std::string devNode;
    };

    UMockdevTestbed *testbed = nullptr;
    std::vector<std::unique_ptr<EmuBoard>> boards; // unplugged ones too: tests still read them
    std::vector<Plugged> plugged;
    // Each plugIn takes the next port and none is reused, so a replugged board gets a fresh sysfs
    // path.
    int nextPort = 1;

    EmuBoard &plugIn(std::shared_ptr<BoardState> state, const EmuBoardOptions &options);
    void pullOut(EmuBoard &board);
};

EmuBoard &EmuTestbed::Impl::plugIn(std::shared_ptr<BoardState> state,
                                   const EmuBoardOptions &options)
{
    // Only boards still plugged in are checked, so an unplugged board's address can be taken
    // again.
    for (const Plugged &p : plugged) {
        if (p.board->options().bus == options.bus && p.board->options().address == options.address)
            throw std::runtime_error("emuboard: two boards at one bus address");
    }
    const uint8_t device[18] = {18,
                                1,
                                0x00,
                                0x02,
                                0,
                                0,
                                0,
                                64,
                                uint8_t(options.vendor & 0xFF),
                                uint8_t(options.vendor >> 8),
                                uint8_t(options.product & 0xFF),
                                uint8_t(options.product >> 8),
                                0x00,
                                0x01,
                                0,
                                0,
                                0,
                                1};
    const uint8_t configuration[32] = {
        9,
        2,
        32,
        0,
        1,
        1,
        0,
        0x80,
        50, // one interface, value 1
        9,
        4,
        0,
        0,
        2,
        0xFF,
        0,
        0,
        0, // interface 0, vendor class
        7,
        5,
        RequestEndpoint,
        2,
        EndpointPacketBytes,
        0,
        0, // bulk OUT
        7,
        5,
        ReplyEndpoint,
        2,
        EndpointPacketBytes,
        0,
        0, // bulk IN
    };
    // The two descriptor arrays are joined into one blob, published both as the node's contents
    // and as the descriptors attribute.
    std::vector<uint8_t> descriptors(device, device + sizeof device);
    descriptors.insert(descriptors.end(), configuration, configuration + sizeof configuration);

    const int port = nextPort++;
    char node[32], sysPath[96];
    // Example: bus 1, address 2, first port gives the node "bus/usb/001/002" and the path
    // "/devices/platform/dummy_hcd.0/usb1/1-1".
    std::snprintf(node, sizeof node, "bus/usb/%03u/%03u", options.bus, options.address);
    std::snprintf(sysPath, sizeof sysPath, "/devices/platform/dummy_hcd.0/usb%u/%u-%d", options.bus,
                  options.bus, port);
    const std::string descriptorHex = hex(descriptors);
    // umockdev record text: P is the sysfs path, N the node with its contents, E the properties, A
    // the attributes and H a binary attribute in hex. The minor is (bus - 1) * 128 + address - 1,
    // e.g. bus 1, address 2 gives 1 and dev=189:1.
    gchar *text = g_strdup_printf(
        "P: %s\n"
        "N: %s=%s\n"
        "E: DEVNAME=/dev/%s\n"
        "E: DEVTYPE=usb_device\n"
        "E: DRIVER=usb\n"
        "E: SUBSYSTEM=usb\n"
        "E: PRODUCT=%x/%x/100\n"
        "E: BUSNUM=%03u\n"
        "E: DEVNUM=%03u\n"
        "E: MAJOR=189\n"
        "E: MINOR=%u\n"
        "A: busnum=%u\\n\n"
        "A: devnum=%u\\n\n"
        "A: speed=12\\n\n"
        "A: idVendor=%04x\\n\n"
        "A: idProduct=%04x\\n\n"
        "A: bConfigurationValue=1\\n\n"
        "A: bNumConfigurations=1\\n\n"
        "A: bNumInterfaces= 1\\n\n"
        "A: dev=189:%u\\n\n"
        "H: descriptors=%s\n",
        sysPath, node, descriptorHex.c_str(), node, options.vendor, options.product, options.bus,
        options.address, (options.bus - 1u) * 128u + options.address - 1u, options.bus,
        options.address, options.vendor, options.product,
        (options.bus - 1u) * 128u + options.address - 1u, descriptorHex.c_str());
    GError *error = nullptr;
    const gboolean added = umockdev_testbed_add_from_string(testbed, text, &error);
    g_free(text);
    // A failed add throws with umockdev's message; nothing else has been set up yet.
    if (!added) {
        const std::string message =
            std::string("emuboard: cannot add the board: ") + error->message;
        g_error_free(error);
        throw std::runtime_error(message);
    }

    {
        // State is filled in before the handler is attached, so the first ioctl already sees the
        // address and the driver binding.
        std::lock_guard<std::mutex> lock(state->mutex);
        state->address = options.address;
        state->driverBound = options.kernelDriver;
    }
    UMockdevIoctlBase *handler = umockdev_ioctl_base_new();
    // Each signal gets its own StateHolder copy, freed by dropHolder.
    g_signal_connect_data(handler, "client-connected", G_CALLBACK(clientConnected),
                          new StateHolder(state), dropHolder, GConnectFlags(0));
    g_signal_connect_data(handler, "handle-ioctl", G_CALLBACK(handleIoctl), new StateHolder(state),
                          dropHolder, GConnectFlags(0));
    const std::string devNode = std::string("/dev/") + node;
    if (!umockdev_testbed_attach_ioctl(testbed, devNode.c_str(), handler, &error)) {
        const std::string message =
            std::string("emuboard: cannot serve the board: ") + error->message;
        g_error_free(error);
        g_object_unref(handler);
        // On attach failure the device added above is removed again, so a throw leaves no
        // half-added board.
        umockdev_testbed_remove_device(testbed, sysPath);
        throw std::runtime_error(message);
    }
    // The state is moved only here, after both connections took their copies.
    boards.push_back(std::unique_ptr<EmuBoard>(new EmuBoard(std::move(state), options)));
    plugged.push_back(
        Plugged{boards.back().get(), handler, std::string("/sys") + sysPath, devNode});
    return *boards.back();
}

void EmuTestbed::Impl::pullOut(EmuBoard &board)
{
    for (auto it = plugged.begin(); it != plugged.end(); ++it) {
        if (it->board != &board)
            continue;
        // The handler is detached before the device disappears; opens that still exist keep their
        // Client and its State.
        umockdev_testbed_detach_ioctl(testbed, it->devNode.c_str(), nullptr);
        umockdev_testbed_remove_device(testbed, it->sysPath.c_str());
        g_object_unref(it->handler);
        // The EmuBoard stays in boards, so references held by tests stay valid.
        board.present = false;
        plugged.erase(it);
        return;
    }
}

EmuTestbed::EmuTestbed() : impl(new Impl)
{
    // Throws unless the preload is loaded, which the restart constructor arranges from process
    // start.
    if (!preloaded())
        throw std::runtime_error("emuboard: the process runs without libumockdev-preload.so.0");
    impl->testbed = umockdev_testbed_new();
}

EmuTestbed::~EmuTestbed()
{
    // Boards are pulled out last first, before the testbed itself is released.
    while (!impl->plugged.empty())
        impl->pullOut(*impl->plugged.back().board);
    if (impl->testbed)
        g_object_unref(impl->testbed);
}

EmuBoard &EmuTestbed::addBoard(const EmuBoardOptions &options)
{
    return impl->plugIn(std::make_shared<BoardState>(), options);
}

void EmuTestbed::unplug(EmuBoard &board)
{
    impl->pullOut(board);
}

EmuBoard &EmuTestbed::replug(EmuBoard &board, uint8_t newAddress)
{
    // Only the registers carry over: counters, record, fault and claims start fresh, and the
    // driver binding comes again from the options. The old EmuBoard stays readable with
    // pluggedIn() false; the returned reference is a new board.
    impl->pullOut(board);
    auto state = std::make_shared<BoardState>();
    // Reading the old board still works after pullOut, since it keeps its own State.
    state->registers = board.regs(0, EmuRegisterCount);
    EmuBoardOptions options = board.options();
    options.address = newAddress;
    return impl->plugIn(std::move(state), options);
}

std::string EmuTestbed::rootDir() const
{
    gchar *dir = umockdev_testbed_get_root_dir(impl->testbed);
    // An empty string when umockdev gives no directory.
    std::string text = dir ? dir : "";
    g_free(dir);
    return text;
}

bool EmuTestbed::preloaded()
{
    // umockdev_in_mock_environment() looks at /sys and remembers its first answer, which
    // comes out wrong before the first testbed exists.
    return !loadedLibrary("libumockdev-preload").empty();
}
