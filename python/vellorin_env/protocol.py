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
    """One connection to a game instance, message by message.

    Every failure surfaces as VellorinError, a connection the game closed or reset included (the
    socket's own BrokenPipeError and ConnectionResetError are not let through). Once the game has
    refused a message or the connection has broken, `broken` is true: the game has dropped this
    connection, and every later send or receive raises at once without touching the socket.
    """

    def __init__(self, host, port, timeout=60.0, connect_timeout=10.0):
        try:
            self._sock = socket.create_connection((host, port), timeout=connect_timeout)
        except OSError as e:
            raise VellorinError("cannot connect to the game at %s:%s: %s" % (host, port, e)) from e
        self._sock.settimeout(timeout)
        self._sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.broken = None  # why the connection is no longer usable, once it is not

    def _break(self, why, cause=None):
        self.broken = why
        error = VellorinError(why)
        if cause is not None:
            error.__cause__ = cause
        return error

    def _check(self):
        if self.broken:
            raise VellorinError("the connection to the game is gone (%s)" % self.broken)

    def send(self, type_, **fields):
        self._check()
        fields["v"] = PROTOCOL_VERSION
        fields["type"] = type_
        body = json.dumps(fields, separators=(",", ":")).encode("utf-8")
        try:
            self._sock.sendall(struct.pack(">I", len(body)) + body)
        except OSError as e:
            raise self._break("the game closed the connection (%s)" % e, e) from e

    def _read_exactly(self, n):
        chunks = []
        while n:
            chunk = self._sock.recv(n)
            if not chunk:
                raise self._break("the game closed the connection")
            chunks.append(chunk)
            n -= len(chunk)
        return b"".join(chunks)

    def receive(self):
        """The next message; an "error" from the game is raised as VellorinError."""
        self._check()
        try:
            (n,) = struct.unpack(">I", self._read_exactly(4))
            if n == 0 or n > MAX_MESSAGE_BYTES:
                raise self._break("the game sent a message of %d bytes" % n)
            message = json.loads(self._read_exactly(n).decode("utf-8"))
        except socket.timeout as e:
            raise self._break("the game did not answer in time", e) from e
        except ValueError as e:
            raise self._break("the game sent a message that is not JSON: %s" % e, e) from e
        except OSError as e:  # reset by the game, or the socket gone
            raise self._break("the game closed the connection (%s)" % e, e) from e
        if not isinstance(message, dict) or message.get("v") != PROTOCOL_VERSION:
            raise self._break("the game speaks another protocol: %r" % (message,))
        if message.get("type") == "error":  # the game closes the connection after an error
            raise self._break("the game refused: %s" % message.get("message"))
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
