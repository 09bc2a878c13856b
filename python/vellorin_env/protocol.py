"""The trainer's end of the game's agent protocol (standard library only).

Every message is a 4-byte big-endian length followed by that many bytes of UTF-8 JSON: an object
with the protocol version "v" and a "type". The trainer says "hello", asks for an episode with
"reset", answers each "step" of the game with an "action" (or a "reset"), and ends the run with
"close". The game answers "hello" with "welcome" (its agents, their observation sizes and action
branches) and reports anything it cannot accept with an "error" before it closes the connection.
"""
import json
import socket
import struct

PROTOCOL_VERSION = 1
MAX_MESSAGE_BYTES = 1 << 20


class VellorinError(RuntimeError):
    """The game refused a message, closed the connection, or sent something this client cannot read."""


class Connection:
    """One connection to a game instance, message by message."""

    def __init__(self, host, port, timeout=60.0, connect_timeout=10.0):
        self._sock = socket.create_connection((host, port), timeout=connect_timeout)
        self._sock.settimeout(timeout)
        self._sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def send(self, type_, **fields):
        fields["v"] = PROTOCOL_VERSION
        fields["type"] = type_
        body = json.dumps(fields, separators=(",", ":")).encode("utf-8")
        self._sock.sendall(struct.pack(">I", len(body)) + body)

    def _read_exactly(self, n):
        chunks = []
        while n:
            chunk = self._sock.recv(n)
            if not chunk:
                raise VellorinError("the game closed the connection")
            chunks.append(chunk)
            n -= len(chunk)
        return b"".join(chunks)

    def receive(self):
        """The next message; an "error" from the game is raised as VellorinError."""
        try:
            (n,) = struct.unpack(">I", self._read_exactly(4))
            if n == 0 or n > MAX_MESSAGE_BYTES:
                raise VellorinError("the game sent a message of %d bytes" % n)
            message = json.loads(self._read_exactly(n).decode("utf-8"))
        except socket.timeout as e:
            raise VellorinError("the game did not answer in time") from e
        except ValueError as e:
            raise VellorinError("the game sent a message that is not JSON: %s" % e) from e
        if not isinstance(message, dict) or message.get("v") != PROTOCOL_VERSION:
            raise VellorinError("the game speaks another protocol: %r" % (message,))
        if message.get("type") == "error":
            raise VellorinError("the game refused: %s" % message.get("message"))
        return message

    def expect(self, type_):
        message = self.receive()
        if message.get("type") != type_:
            raise VellorinError('expected a "%s" message, got %r' % (type_, message))
        return message

    def close(self):
        try:
            self._sock.close()
        except OSError:
            pass
