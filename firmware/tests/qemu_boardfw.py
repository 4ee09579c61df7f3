#!/usr/bin/env python3
"""The emulation image on QEMU's xilinx-zynq-a9, talked to over its serial line.

Each test boots a fresh QEMU with UART 1 (the firmware's port) and UART 0
(the core model's trace of register words) on TCP sockets of 127.0.0.1 that
the test listens on: QEMU connects before the guest starts, so no byte is
lost, and the kernel picks a free port for every run. TCP, not a Unix
socket: the stream is sent two bytes at a time, and a Unix socket charges a
whole buffer to each write, so a reader pausing for a few milliseconds makes
the emulated UART report a full transmit queue and the stream lose words (the
firmware does not look at the count, as on the board). Every wait has a
deadline; QEMU is stopped by its own process id.
"""
import argparse
import os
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


class Board:
    """One QEMU run: serial line on self.uart1, register trace on self.uart0."""

    def __init__(self, elf):
        self.workdir = tempfile.mkdtemp(prefix="boardfw-qemu-")
        self.proc = None
        self.uart0 = self.uart1 = None
        self.trace = b""
        listeners = [self._listen(), self._listen()]
        try:
            ports = [l.getsockname()[1] for l in listeners]
            self.log_path = os.path.join(self.workdir, "qemu.log")
            with open(self.log_path, "wb") as log:
                self.proc = subprocess.Popen(
                    [QEMU, "-M", "xilinx-zynq-a9", "-display", "none", "-monitor", "none",
                     "-chardev", "socket,id=uart0,host=127.0.0.1,port=%d,nodelay=on" % ports[0],
                     "-chardev", "socket,id=uart1,host=127.0.0.1,port=%d,nodelay=on" % ports[1],
                     "-serial", "chardev:uart0", "-serial", "chardev:uart1",
                     "-kernel", elf],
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
    def _listen():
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
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise AssertionError("%d of %d bytes by the deadline, ending %r"
                                     % (len(data), count, bytes(data[-16:])))
            self.uart1.settimeout(remaining)
            try:
                chunk = self.uart1.recv(count - len(data))
            except socket.timeout:
                continue
            if not chunk:
                raise AssertionError("serial line closed after %d bytes: %s"
                                     % (len(data), self.qemu_output()))
            data += chunk
        return bytes(data)

    def trace_lines(self, count, timeout=REPLY_DEADLINE_S):
        """The first count lines of the register trace."""
        deadline = time.monotonic() + timeout
        while self.trace.count(b"\r\n") < count:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise AssertionError("trace by the deadline: %r" % self.trace)
            self.uart0.settimeout(remaining)
            try:
                chunk = self.uart0.recv(4096)
            except socket.timeout:
                continue
            if not chunk:
                raise AssertionError("trace line closed: %r" % self.trace)
            self.trace += chunk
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
        expected = expected_stream(1, 32767)
        if stream != expected:
            first = next(i for i in range(len(stream)) if stream[i] != expected[i])
            self.fail("stream differs from byte %d on: %r, expected %r"
                      % (first, stream[first:first + 8], expected[first:first + 8]))
        self.board.send(b"\x91")
        self.assertEqual(self.board.read(len(GREETING)), GREETING, "nothing after the stream")

    def test_capture_length(self):
        self.board.send(b"\x77\x2f\xa3")
        self.assertEqual(self.board.read(2048, STREAM_DEADLINE_S), expected_stream(1, 1024))
        # length 0: the capture runs (number 2) and sends nothing
        self.board.send(b"\x77\x30\xa3\x91")
        self.assertEqual(self.board.read(len(GREETING)), GREETING)
        self.assertEqual(self.board.trace_lines(2), ["REG0 <- 00008000", "REG0 <- 00008000"])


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
