#!/usr/bin/env python3
"""The emulation image on QEMU's xilinx-zynq-a9, talked to over its serial line.

Each test boots a fresh QEMU with UART 1 (the firmware's port) and UART 0
(the core model's trace of register words) on sockets that the test listens
on: QEMU connects before the guest starts, so no byte is lost. TCP sockets of
127.0.0.1 by default, the kernel picking a free port for every run. A Unix
socket charges a whole buffer to each small write, so there a reader that
stalls makes the emulated UART report a full transmit queue within a few
hundred bytes, as a slow host does on the board: the stalled-reader tests use
one. QEMU's debugger stub, on a Unix socket as well, reads the processor's
control registers back. Every wait has a deadline; QEMU is stopped by its own
process id.
"""
import argparse
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

ACCEPT_DEADLINE_S = 20.0
BOOT_DEADLINE_S = 30.0  # QEMU's own start-up takes seconds on a busy machine
REPLY_DEADLINE_S = 10.0
STREAM_DEADLINE_S = 60.0
STREAM_IDLE_S = 10.0  # a stream that pauses this long has stopped
STOP_DEADLINE_S = 5.0

IDENTIFICATION = b"ZR7415_us_v2 0\r\n"
GREETING = b"WR_OK"

QEMU = "qemu-system-arm"
ELF = None
HARDWARE_ELF = None


def expected_stream(capture, words):
    """The core model's capture n: low half of sample i is (i * 0x9E37 + n) mod 65536."""
    out = bytearray()
    for i in range(words):
        low = (i * 0x9E37 + capture) & 0xFFFF
        out += bytes((low & 0xFF, low >> 8))
    return bytes(out)


def stream_fault(stream, expected):
    """None when the stream is the expected one, else where it differs."""
    if stream == expected:
        return None
    first = next((i for i in range(min(len(stream), len(expected))) if stream[i] != expected[i]),
                 min(len(stream), len(expected)))
    return ("%d of %d bytes, the first difference at byte %d: %r, expected %r"
            % (len(stream), len(expected), first, stream[first:first + 8],
               expected[first:first + 8]))


def receive(sock, size, deadline, awaited):
    """Up to size bytes, at least one, before the deadline; a failure says
    what was awaited (awaited() gives the text)."""
    while True:
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            raise AssertionError("nothing more by the deadline: " + awaited())
        sock.settimeout(remaining)
        try:
            chunk = sock.recv(size)
        except socket.timeout:
            continue
        if not chunk:
            raise AssertionError("closed: " + awaited())
        return chunk


class Board:
    """One QEMU run: serial line on self.uart1, register trace on self.uart0.

    uart1_unix puts the serial line on a Unix socket; debug_stub opens QEMU's
    debugger stub, reached by debug_stub_path."""

    def __init__(self, elf, uart1_unix=False, debug_stub=False):
        self.workdir = tempfile.mkdtemp(prefix="boardfw-qemu-")
        self.proc = None
        self.uart0 = self.uart1 = None
        self.trace = b""
        self.debug_stub_path = os.path.join(self.workdir, "gdb.sock")
        uart1_path = os.path.join(self.workdir, "uart1.sock")
        listeners = [self._listen(), self._listen(uart1_path if uart1_unix else None)]
        try:
            uart0 = "socket,id=uart0,host=127.0.0.1,port=%d,nodelay=on" % listeners[0].getsockname()[1]
            uart1 = ("socket,id=uart1,path=" + uart1_path if uart1_unix else
                     "socket,id=uart1,host=127.0.0.1,port=%d,nodelay=on" % listeners[1].getsockname()[1])
            stub = (["-chardev", "socket,id=gdb,path=%s,server=on,wait=off" % self.debug_stub_path,
                     "-gdb", "chardev:gdb"] if debug_stub else [])
            self.log_path = os.path.join(self.workdir, "qemu.log")
            with open(self.log_path, "wb") as log:
                self.proc = subprocess.Popen(
                    [QEMU, "-M", "xilinx-zynq-a9", "-display", "none", "-monitor", "none",
                     "-chardev", uart0, "-chardev", uart1,
                     "-serial", "chardev:uart0", "-serial", "chardev:uart1"] + stub
                    + ["-kernel", elf],
                    stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
            deadline = time.monotonic() + ACCEPT_DEADLINE_S
            self.uart0 = self._accept(listeners[0], deadline)
            self.uart1 = self._accept(listeners[1], deadline)
        except BaseException:
            self.stop()
            raise
        finally:
            for l in listeners:
                l.close()

    @staticmethod
    def _listen(path=None):
        if path:
            s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            s.bind(path)
        else:
            s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            s.bind(("127.0.0.1", 0))
        s.listen(1)
        return s

    def _accept(self, listener, deadline):
        listener.settimeout(max(0.0, deadline - time.monotonic()))
        try:
            conn, _ = listener.accept()
        except socket.timeout:
            raise AssertionError("QEMU did not connect: " + self.qemu_output())
        if conn.family == socket.AF_INET:
            conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        return conn

    def qemu_output(self):
        try:
            with open(self.log_path, "rb") as f:
                return f.read().decode(errors="replace").strip() or "(no output)"
        except OSError:
            return "(no log)"

    def send(self, data):
        self.uart1.sendall(data)

    def read(self, count, timeout=REPLY_DEADLINE_S):
        """Exactly count bytes from the serial line, or a failure at the deadline."""
        deadline = time.monotonic() + timeout
        data = bytearray()
        while len(data) < count:
            data += receive(self.uart1, count - len(data), deadline,
                            lambda: "%d of %d bytes, ending %r (%s)"
                            % (len(data), count, bytes(data[-16:]), self.qemu_output()))
        return bytes(data)

    def read_until_quiet(self, count, timeout=STREAM_DEADLINE_S):
        """Up to count bytes: fewer when the line stays quiet for STREAM_IDLE_S
        or the deadline passes first."""
        deadline = time.monotonic() + timeout
        data = bytearray()
        while len(data) < count:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                break
            self.uart1.settimeout(min(remaining, STREAM_IDLE_S))
            try:
                chunk = self.uart1.recv(count - len(data))
            except socket.timeout:
                break
            if not chunk:
                break
            data += chunk
        return bytes(data)

    def trace_lines(self, count, timeout=REPLY_DEADLINE_S):
        """The first count lines of the register trace."""
        deadline = time.monotonic() + timeout
        while self.trace.count(b"\r\n") < count:
            self.trace += receive(self.uart0, 4096, deadline, lambda: "trace %r" % self.trace)
        return self.trace.decode("ascii").split("\r\n")[:count]

    def stop(self):
        for s in (self.uart0, self.uart1):
            if s is not None:
                s.close()
        if self.proc is not None and self.proc.poll() is None:
            os.kill(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(STOP_DEADLINE_S)
            except subprocess.TimeoutExpired:
                os.kill(self.proc.pid, signal.SIGKILL)
                self.proc.wait(STOP_DEADLINE_S)
        shutil.rmtree(self.workdir, ignore_errors=True)


class DebugStub:
    """QEMU's debugger stub (the gdb remote protocol, no gdb needed). The
    emulated processor stops while the stub is attached and runs on after
    detach()."""

    def __init__(self, path, timeout=REPLY_DEADLINE_S):
        self.timeout = timeout
        self.buffer = b""
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        deadline = time.monotonic() + timeout
        while True:
            try:
                self.sock.connect(path)
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise AssertionError("no debugger stub at " + path)
                time.sleep(0.05)
        self.request("?")
        self.registers = self._system_register_numbers()

    def close(self):
        self.sock.close()

    def request(self, body):
        payload = body.encode("ascii")
        self.sock.sendall(b"$%s#%02x" % (payload, sum(payload) & 0xFF))
        deadline = time.monotonic() + self.timeout
        while True:
            m = re.match(rb"\+*\$([^#]*)#[0-9a-fA-F]{2}", self.buffer)
            if m:
                self.buffer = self.buffer[m.end():]
                self.sock.sendall(b"+")
                reply = m.group(1).decode("ascii")
                # the stub reports the stop of the attach on its own as well
                if body == "?" or not reply.startswith("T"):
                    return reply
                continue
            self.buffer += receive(self.sock, 4096, deadline,
                                   lambda: "debugger stub's reply to %r" % body)

    def _document(self, name):
        text, offset = "", 0
        while True:
            reply = self.request("qXfer:features:read:%s:%x,800" % (name, offset))
            if reply[:1] not in ("m", "l"):
                raise AssertionError("no %s from the debugger stub: %r" % (name, reply))
            text += reply[1:]
            offset += len(reply) - 1
            if reply[0] == "l":
                return text

    def _system_register_numbers(self):
        numbers = {}
        for name in re.findall(r'href="([^"]+)"', self._document("target.xml")):
            for reg in re.findall(r"<reg [^>]*>", self._document(name)):
                n, number = re.search(r'name="([^"]+)"', reg), re.search(r'regnum="(\d+)"', reg)
                if n and number:
                    numbers[n.group(1)] = int(number.group(1))
        return numbers

    def register(self, *names):
        """A 32-bit register by the first of its names the stub knows."""
        name = next((n for n in names if n in self.registers), None)
        if name is None:
            raise AssertionError("the debugger stub has none of %s" % (names,))
        return int.from_bytes(bytes.fromhex(self.request("p%x" % self.registers[name])), "little")

    def word(self, address):
        return int.from_bytes(bytes.fromhex(self.request("m%x,4" % address)), "little")

    def detach(self):
        self.request("D")
        self.close()


class BoardOnQemu(unittest.TestCase):
    def setUp(self):
        self.board = Board(ELF)
        self.addCleanup(self.board.stop)
        # the receiver is on once the start-up bytes are out; earlier bytes are dropped
        self.assertEqual(self.board.read(2, BOOT_DEADLINE_S), b"\x00\x00",
                         "two zero bytes after reset")

    def test_identification(self):
        self.board.send(b"\x11")
        self.assertEqual(self.board.read(len(IDENTIFICATION)), IDENTIFICATION)
        # nothing more came: the next bytes are the greeting's
        self.board.send(b"\x91")
        self.assertEqual(self.board.read(len(GREETING)), GREETING)

    def test_register_write_then_read(self):
        self.board.send(b"\x66\x12\x5a")
        self.board.send(b"\x55\x00\x12")
        self.assertEqual(self.board.read(2), b"\x5a\x12", "value, then address from the model")
        self.board.send(b"\x55\x13")
        self.assertEqual(self.board.read(2), b"\x00\x13", "a register never written")
        self.assertEqual(self.board.trace_lines(8), [
            "REG1 <- 00968012", "REG1 <- 00000000",
            "REG1 <- 00c00012", "REG1 -> 0000125a", "REG1 <- 00000000",
            "REG1 <- 00c00013", "REG1 -> 00001300", "REG1 <- 00000000"])

    def test_greeting_after_unknown_byte(self):
        self.board.send(b"\x42\x91")
        self.assertEqual(self.board.read(len(GREETING)), GREETING)

    def test_default_capture_stream(self):
        self.board.send(b"\xa3")
        stream = self.board.read(65534, STREAM_DEADLINE_S)
        fault = stream_fault(stream, expected_stream(1, 32767))
        if fault:
            self.fail(fault)
        self.board.send(b"\x91")
        self.assertEqual(self.board.read(len(GREETING)), GREETING, "nothing after the stream")

    def test_capture_length(self):
        self.board.send(b"\x77\x2f\xa3")
        self.assertEqual(self.board.read(2048, STREAM_DEADLINE_S), expected_stream(1, 1024))
        # length 0: the capture runs (number 2) and sends nothing
        self.board.send(b"\x77\x30\xa3\x91")
        self.assertEqual(self.board.read(len(GREETING)), GREETING)
        self.assertEqual(self.board.trace_lines(2), ["REG0 <- 00008000", "REG0 <- 00008000"])


class StalledReaderOnQemu(unittest.TestCase):
    """A host that stops reading for a while: the transmit queue fills and the
    firmware must wait for room, not drop words."""

    def test_stream_complete(self):
        for stall_s in (0.2, 1.0):
            with self.subTest(stall_s=stall_s):
                board = Board(ELF, uart1_unix=True)
                self.addCleanup(board.stop)
                self.assertEqual(board.read(2, BOOT_DEADLINE_S), b"\x00\x00")
                board.send(b"\xa3")
                time.sleep(stall_s)  # the stall under test, not a wait for an event
                stream = board.read_until_quiet(65534)
                fault = stream_fault(stream, expected_stream(1, 32767))
                if fault:
                    self.fail(fault)
                board.send(b"\x91")
                self.assertEqual(board.read(len(GREETING)), GREETING, "nothing after the stream")
                board.stop()  # one emulator at a time


# Short-descriptor sections of the translation table: 1 MB each, identity map.
SECTION_FAULT = 0x00000000
SECTION_NORMAL_WRITE_BACK = 0x00001C0E   # TEX 001, C, B: write-back, write-allocate
SECTION_DEVICE = 0x00000C16              # B: device; XN
SECTION_STRONGLY_ORDERED = 0x00000C12    # XN
SCTLR_M, SCTLR_A, SCTLR_C, SCTLR_Z, SCTLR_I = 1 << 0, 1 << 1, 1 << 2, 1 << 11, 1 << 12
SCTLR_TRE = 1 << 28


class CachesOnQemu(unittest.TestCase):
    """Both images boot with the translation table, the caches and branch
    prediction on; the debugger stub reads the control registers and the
    table back, and the board serves commands after."""

    SECTIONS = [  # megabyte, what it holds, its descriptor's attributes
        (0x001, "the image in DDR", SECTION_NORMAL_WRITE_BACK),
        (0x3FF, "the top of DDR", SECTION_NORMAL_WRITE_BACK),
        (0x400, "the first programmable-logic window", SECTION_STRONGLY_ORDERED),
        (0x43C, "the register core", SECTION_STRONGLY_ORDERED),
        (0xBFF, "the second programmable-logic window", SECTION_STRONGLY_ORDERED),
        (0xC00, "nothing", SECTION_FAULT),
        (0xE00, "the UARTs", SECTION_DEVICE),
        (0xF8F, "the processor's private timers", SECTION_DEVICE),
        (0xFFF, "the top of the address space", SECTION_DEVICE),
    ]

    def test_boots_with_caches(self):
        images = [("emulation image", ELF)]
        if HARDWARE_ELF:
            images.append(("board image", HARDWARE_ELF))
        for what, elf in images:
            with self.subTest(image=what):
                board = Board(elf, debug_stub=True)
                self.addCleanup(board.stop)
                self.assertEqual(board.read(2, BOOT_DEADLINE_S), b"\x00\x00")
                stub = DebugStub(board.debug_stub_path)
                self.addCleanup(stub.close)
                sctlr = stub.register("SCTLR")
                for bit, name in ((SCTLR_M, "MMU"), (SCTLR_C, "data cache"),
                                  (SCTLR_I, "instruction cache"), (SCTLR_Z, "branch prediction")):
                    self.assertTrue(sctlr & bit, "%s off: SCTLR %08x" % (name, sctlr))
                self.assertFalse(sctlr & (SCTLR_A | SCTLR_TRE), "SCTLR %08x" % sctlr)
                self.assertEqual(stub.register("TTBCR"), 0, "TTBR0 alone translates")
                self.assertEqual(stub.register("DACR") & 3, 1, "domain 0 checks permissions")
                table = stub.register("TTBR0_EL1", "TTBR0", "TTBR0_S") & ~0x3FFF
                for megabyte, holds, attributes in self.SECTIONS:
                    expected = (megabyte << 20) | attributes if attributes else SECTION_FAULT
                    descriptor = stub.word(table + 4 * megabyte)
                    self.assertEqual(descriptor, expected, "section %03x (%s): %08x, expected %08x"
                                     % (megabyte, holds, descriptor, expected))
                stub.detach()
                board.send(b"\x91")
                self.assertEqual(board.read(len(GREETING)), GREETING, "runs on after the stub")
                board.stop()


class HardwareImageOnQemu(unittest.TestCase):
    """The image for the board boots on the emulator too; with nothing in the
    core's window there, every read gives 0."""

    def test_serves_commands(self):
        if not HARDWARE_ELF:
            self.skipTest("no hardware image given")
        board = Board(HARDWARE_ELF)
        self.addCleanup(board.stop)
        self.assertEqual(board.read(2, BOOT_DEADLINE_S), b"\x00\x00")
        board.send(b"\x11")
        self.assertEqual(board.read(len(IDENTIFICATION)), IDENTIFICATION)
        board.send(b"\x66\x12\x5a")
        board.send(b"\x55\x12")
        self.assertEqual(board.read(2), b"\x00\x00")
        board.send(b"\x91")
        self.assertEqual(board.read(len(GREETING)), GREETING)


def main():
    global QEMU, ELF, HARDWARE_ELF
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--qemu", default=QEMU)
    parser.add_argument("--elf", required=True, help="the emulation image")
    parser.add_argument("--hardware-elf", help="the image for the board, also booted")
    args, rest = parser.parse_known_args()
    QEMU, ELF, HARDWARE_ELF = args.qemu, args.elf, args.hardware_elf
    for image in filter(None, (ELF, HARDWARE_ELF)):
        if not os.path.isfile(image):
            print("no image at " + image, file=sys.stderr)
            return 1
    program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
