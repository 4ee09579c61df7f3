// emu-run: puts emulated evaluation boards on a fake USB bus and runs a program against them.
//
//   emu-run [--boards N] [--kernel-driver] [--load MAP.hex] [--dump MAP.hex] [--] PROGRAM [ARGS]
//
// The program inherits the preload and the testbed, so its own libusb finds the boards. The
// exit status is the program's. On SIGINT, SIGQUIT, SIGTERM (as `timeout` sends) or SIGHUP,
// sent to this process or to its process group, it waits for the program, which gets the
// signal too, then prints the summary and removes the testbed as usual.

#include "emuboard.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr int MapRegisters = 291;

// The program to pass a stop signal on to (0 while none runs), and the first such signal that
// came. The testbed runs threads of its own, any of which may take the signal: the handler
// stores the signal before it reads the pid, main() the pid before it reads the signal, so
// one of them always passes it on. Lock-free atomics are safe in a handler.
std::atomic<pid_t> childPid{0};
std::atomic<int> stopSignal{0};
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "used in a signal handler");

// A stop signal is often sent to this process alone (kill, `timeout`, a closed terminal's
// shell): the program gets it passed on, and we stay to remove the testbed after it. Ctrl-C and
// Ctrl-\ come from the terminal to the whole process group, the program included, so those
// are not sent a second time.
void passOn(int signal, siginfo_t *info, void *)
{
    int none = 0;
    stopSignal.compare_exchange_strong(none, signal);
    if (info && info->si_code == SI_KERNEL && (signal == SIGINT || signal == SIGQUIT))
        return;
    const pid_t child = childPid.load();
    if (child > 0)
        kill(child, signal);
}

void catchStopSignals()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = passOn;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

void usage()
{
    std::cerr << "usage: emu-run [--boards N] [--kernel-driver] [--load MAP.hex] [--dump MAP.hex]"
                 " [--] PROGRAM [ARGS...]\n"
                 "  --boards N       put N boards on the bus (default 1)\n"
                 "  --kernel-driver  a kernel driver holds interface 0 until detached\n"
                 "  --load MAP.hex   preset the first board's registers from a map file\n"
                 "  --dump MAP.hex   write the first board's registers 0 to 290 at the end\n";
}

// A piece of a register line as a number of 32 bits in that base; false when it is none.
bool pieceValue(const std::string &piece, int base, unsigned long *value)
{
    *value = 0;
    const size_t start = !piece.empty() && piece[0] == '+' ? 1 : 0;
    if (start == piece.size())
        return false;
    for (size_t i = start; i < piece.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(piece[i]);
        if (base == 16 ? !std::isxdigit(c) : !std::isdigit(c))
            return false;
    }
    errno = 0;
    const unsigned long long read = std::strtoull(piece.c_str() + start, nullptr, base);
    if (errno != 0 || read > 0xFFFFFFFFull)
        return false;
    *value = static_cast<unsigned long>(read);
    return true;
}

void removeAll(std::string &text, const std::string &piece)
{
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at))
        text.erase(at, piece.size());
}

// Register lines taken apart as the configurator reads them, so a preset file loads into the
// board as it would into the program: the trimmed line begins with "Reg"; tabs count as
// blanks; "&", "0x" and "Reg" are dropped wherever they stand; the first piece is the decimal
// number, the second the value in hexadecimal, its low 8 bits kept; a value that is no number
// reads as 0, a line whose number is none is passed over, as is every other line.
bool loadMap(const std::string &path, EmuBoard &board)
{
    std::ifstream in(path);
    if (!in) {
        std::cerr << "emu-run: cannot read " << path << '\n';
        return false;
    }
    const char *const blanks = " \t\n\v\f\r";
    std::string text;
    while (std::getline(in, text)) {
        const size_t begin = text.find_first_not_of(blanks);
        if (begin == std::string::npos || text.compare(begin, 3, "Reg") != 0)
            continue;
        text = text.substr(begin, text.find_last_not_of(blanks) + 1 - begin);
        std::replace(text.begin(), text.end(), '\t', ' ');
        removeAll(text, "&");
        removeAll(text, "0x");
        removeAll(text, "Reg");
        std::istringstream pieces(text);
        std::string number, value;
        if (!(pieces >> number >> value))
            continue;
        unsigned long address = 0, byte = 0;
        if (pieceValue(number, 10, &address) && address < unsigned(EmuRegisterCount)) {
            pieceValue(value, 16, &byte);
            board.setReg(int(address), uint8_t(byte & 0xFF));
        }
    }
    return true;
}

// The header names the map as the configurator writes it: ";" and the name without "v2".
bool dumpMap(const std::string &path, const EmuBoard &board)
{
    std::ofstream out(path);
    out << ";ZR7415\n";
    const std::vector<uint8_t> values = board.regs(0, MapRegisters);
    char line[32];
    for (int i = 0; i < MapRegisters; ++i) {
        std::snprintf(line, sizeof line, "Reg%d\t%02X\n", i, values[size_t(i)]);
        out << line;
    }
    out.close();
    if (!out) {
        std::cerr << "emu-run: cannot write " << path << '\n';
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    int boardCount = 1;
    bool kernelDriver = false;
    std::string loadPath, dumpPath;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        } else if (arg == "--boards" && i + 1 < argc) {
            boardCount = std::atoi(argv[++i]);
        } else if (arg == "--kernel-driver") {
            kernelDriver = true;
        } else if (arg == "--load" && i + 1 < argc) {
            loadPath = argv[++i];
        } else if (arg == "--dump" && i + 1 < argc) {
            dumpPath = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            usage();
            return 2;
        } else {
            break;
        }
    }
    if (i >= argc || boardCount < 1 || boardCount > 100) {
        usage();
        return 2;
    }

    catchStopSignals(); // before the testbed exists: no signal may leave its directory behind
    try {
        EmuTestbed testbed;
        std::vector<EmuBoard *> boards;
        for (int b = 0; b < boardCount; ++b) {
            EmuBoardOptions options;
            options.address = uint8_t(2 + b);
            options.kernelDriver = kernelDriver;
            boards.push_back(&testbed.addBoard(options));
        }
        if (!loadPath.empty() && !loadMap(loadPath, *boards.front()))
            return 2;

        // The program starts with the default actions, whatever this process inherited.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t restored;
        sigemptyset(&restored);
        sigaddset(&restored, SIGINT);
        sigaddset(&restored, SIGQUIT);
        sigaddset(&restored, SIGTERM);
        sigaddset(&restored, SIGHUP);
        posix_spawnattr_setsigdefault(&attributes, &restored);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        pid_t child = 0;
        int spawned = ECANCELED; // a stop signal came during the set-up: nothing to run
        if (stopSignal.load() == 0)
            spawned = posix_spawnp(&child, argv[i], nullptr, &attributes, argv + i, environ);
        posix_spawnattr_destroy(&attributes);
        int status = 0;
        if (spawned == 0) {
            childPid.store(child);
            if (const int signal = stopSignal.load()) // came while it was being started
                kill(child, signal);
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            childPid.store(0);
        } else {
            if (stopSignal.load() == 0) {
                std::cerr << "emu-run: cannot start " << argv[i] << ": " << std::strerror(spawned)
                          << '\n';
                return 127;
            }
        }

        for (const EmuBoard *board : boards) {
            const EmuCounters c = board->counters();
            std::fprintf(stderr, "emu-run: board at %u/%u: %d open cycles, %d requests\n",
                         board->options().bus, board->options().address, c.claims, c.requests);
        }
        if (!dumpPath.empty() && !dumpMap(dumpPath, *boards.front()))
            return 2;
        if (spawned != 0) // stopped before the program ran
            return 128 + stopSignal.load();
        if (WIFEXITED(status))
            return WEXITSTATUS(status);
        return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    } catch (const std::exception &e) {
        std::cerr << e.what() << '\n';
        return 2;
    }
}
