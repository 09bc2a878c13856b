/*
 * Carries framed JSON messages over TCP between the game and one trainer at a time. Listen opens
 * the port, AcceptPending keeps or turns away newcomers, and Send and Receive work on the
 * connection that was kept. Bytes pass from ReadAvailable into reader_, which gives Receive whole
 * messages; it is replaced whenever the connection changes, so half a message never runs into the
 * next trainer's. A failed Send or Receive comes back as text and leaves the connection open: the
 * caller decides when to call DropPeer.
 */
#include "engine/agent/trainer_link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

namespace engine::agent {

namespace {

void SetNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL, 0);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

std::string SystemError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

std::string Describe(const sockaddr_in& a) {
  char text[INET_ADDRSTRLEN] = "?";
  ::inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
  return std::string(text) + ":" + std::to_string(ntohs(a.sin_port));
}

// Sends all of `data`, waiting for room when the connection is full (a trainer that has not read
// for so long that nothing more could be sent for a whole second is treated as gone).
bool SendAll(int fd, const std::string& data, std::string& error) {
  size_t sent = 0;
  while (sent < data.size()) {
    // One send may take only part of the data, so the next goes on from `sent`. MSG_NOSIGNAL turns
    // a write to a closed connection into an error here; without it the process would get SIGPIPE,
    // which ends it by default.
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, 1000) > 0) continue;
      error = "the trainer does not read what the game sends (nothing more could be sent for a second)";
      return false;
    }
    error = n == 0 ? "the connection closed" : SystemError("send failed");
    return false;
  }
  return true;
}

// Tells a connection why it goes, then closes it.
void TurnAway(int fd, const std::string& why) {
  std::string ignored;
  SendAll(fd, EncodeFrame({{"v", kProtocolVersion}, {"type", "error"}, {"message", why}}), ignored);
  ::close(fd);
}

}  // namespace

std::optional<uint32_t> ParseIPv4(const std::string& text) {
  in_addr a{};
  if (::inet_pton(AF_INET, text.c_str(), &a) != 1) return std::nullopt;
  return ntohl(a.s_addr);
}

bool PeerAllowed(uint32_t address, const std::vector<uint32_t>& allowed) {
  if ((address >> 24) == 127) return true;  // 127.0.0.0/8: this machine
  return std::find(allowed.begin(), allowed.end(), address) != allowed.end();
}

TrainerLink::~TrainerLink() { Close(); }

std::string TrainerLink::Listen(const std::string& host, int port, const std::vector<std::string>& allowedPeers) {
  // An earlier listener and its trainer go first, so a call that then fails leaves nothing
  // listening.
  Close();
  std::vector<uint32_t> allowed;
  for (const std::string& peer : allowedPeers) {
    std::optional<uint32_t> a = ParseIPv4(peer);
    if (!a) return "\"" + peer + "\" is not an IPv4 address a trainer could connect from";
    allowed.push_back(*a);
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1)
    return "\"" + host + "\" is not an IPv4 address (for example 127.0.0.1)";
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return SystemError("cannot make a socket");
  const int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    // The text is made before close, which may overwrite errno.
    std::string err = SystemError(("cannot listen on " + host + ":" + std::to_string(port)).c_str());
    ::close(fd);
    return err;
  }
  if (::listen(fd, 4) != 0) {
    std::string err = SystemError("cannot listen");
    ::close(fd);
    return err;
  }
  // Port 0 lets the system choose, so the real port is read back from the socket.
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  // AcceptPending loops until accept has nothing more to give; on a blocking socket that last call
  // would hang the frame.
  SetNonBlocking(fd);
  listenFd_ = fd;
  port_ = ntohs(addr.sin_port);
  host_ = host;
  allowed_ = std::move(allowed);
  return "";
}

void TrainerLink::Close() {
  DropPeer();
  if (listenFd_ >= 0) ::close(listenFd_);
  listenFd_ = -1;
  port_ = 0;
}

bool TrainerLink::AcceptPending() {
  if (listenFd_ < 0) return false;
  bool accepted = false;
  for (;;) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    const int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return accepted;
    // The address is checked before the single place is, so a stranger is recorded as refused even
    // while a trainer is connected.
    if (addr.sin_family != AF_INET || !PeerAllowed(ntohl(addr.sin_addr.s_addr), allowed_)) {
      refused_.push_back(Describe(addr));
      TurnAway(fd, "this game takes trainers from this machine only, and from the addresses its run names; " +
                       Describe(addr) + " is not one of them");
      continue;
    }
    if (peerFd_ >= 0) {
      // One trainer at a time: the newcomer hears why and goes.
      TurnAway(fd, "another trainer is connected to this game");
      continue;
    }
    // Small messages go out at once instead of being held back to be joined with later ones, which
    // would slow each exchange of observations and action.
    const int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    const int sendBuffer = kSendBufferBytes;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    peerFd_ = fd;
    peerName_ = Describe(addr);
    reader_ = FrameReader();
    accepted = true;
  }
}

std::vector<std::string> TrainerLink::TakeRefused() { return std::exchange(refused_, {}); }

void TrainerLink::DropPeer() {
  // -1 marks no connection, so a second call closes nothing; by then the system may have given the
  // old number to another file.
  if (peerFd_ >= 0) ::close(peerFd_);
  peerFd_ = -1;
  peerName_.clear();
  reader_ = FrameReader();
}

bool TrainerLink::Send(const Json& message, std::string& error) {
  if (peerFd_ < 0) {
    error = "no trainer is connected";
    return false;
  }
  return SendAll(peerFd_, EncodeFrame(message), error);
}

// Reads what the socket holds now, as far as the reader may hold it. False with an error when the
// connection ended or the peer floods.
bool TrainerLink::ReadAvailable(std::string& error) {
  char buf[65536];
  while (reader_.buffered() < kMaxBufferedBytes) {
    // The loop condition keeps `room` above 0, so a result of 0 from recv can only mean that the
    // other side closed.
    const size_t room = std::min(sizeof buf, kMaxBufferedBytes - reader_.buffered());
    const ssize_t n = ::recv(peerFd_, buf, room, 0);
    if (n > 0) {
      reader_.Append(buf, static_cast<size_t>(n));
      if (reader_.failed()) return true;  // Next() reports it
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    const std::string cut = reader_.Unfinished();
    error = n == 0 ? (cut.empty() ? "the trainer closed the connection" : "the trainer closed the connection in " + cut)
                   : SystemError("receive failed");
    return false;
  }
  // Exactly kMaxMessagesAhead waiting messages are accepted; one more is a flood.
  if (reader_.CompleteMessages(kMaxMessagesAhead) > kMaxMessagesAhead) {
    error = "more than " + std::to_string(kMaxMessagesAhead) +
            " messages arrived before the game had answered the ones before them: the trainer floods the game or "
            "does not read its answers";
    return false;
  }
  return true;
}

// Returns the next message or nothing; when the time runs out, nothing comes back and `error`
// stays empty. A timeout of 0 still reads once what has arrived, then returns without waiting.
std::optional<Json> TrainerLink::Receive(double timeoutSeconds, std::string& error) {
  error.clear();
  if (peerFd_ < 0) {
    error = "no trainer is connected";
    return std::nullopt;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  for (;;) {
    if (std::optional<std::string> text = reader_.Next()) return ParseMessage(*text, error);
    if (reader_.failed()) {
      error = reader_.error();
      return std::nullopt;
    }
    // A closed connection may still have delivered whole messages: those come first. A flood
    // does not: nothing of it is taken.
    std::string readError;
    const bool open = ReadAvailable(readError);
    if (!open && reader_.CompleteMessages(kMaxMessagesAhead) > kMaxMessagesAhead) {
      error = readError;
      return std::nullopt;
    }
    if (std::optional<std::string> text = reader_.Next()) return ParseMessage(*text, error);
    if (reader_.failed()) {
      error = reader_.error();
      return std::nullopt;
    }
    if (!open) {
      error = readError;
      return std::nullopt;
    }
    const auto left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return std::nullopt;
    pollfd p{peerFd_, POLLIN, 0};
    // The extra millisecond makes up for the cut to whole numbers: 0.4 ms left would become 0 and
    // spin, but with it the wait is 1 ms. The cap keeps the value inside an int.
    const int waitMs = static_cast<int>(std::min(left * 1000.0 + 1, 1e9));
    if (::poll(&p, 1, waitMs) < 0 && errno != EINTR) {
      error = SystemError("waiting for the trainer failed");
      return std::nullopt;
    }
  }
}

void TrainerLink::WaitForActivity(double seconds) {
  // Messages already read into reader_ no longer show on the socket, so poll would sleep through
  // them.
  if (reader_.CompleteMessages(0) > 0) return;
  pollfd fds[2];
  nfds_t n = 0;
  if (listenFd_ >= 0) fds[n++] = pollfd{listenFd_, POLLIN, 0};
  if (peerFd_ >= 0) fds[n++] = pollfd{peerFd_, POLLIN, 0};
  const int waitMs = seconds < 0 ? -1 : static_cast<int>(std::min(seconds * 1000.0 + 1, 1e9));
  // With no socket to watch, an endless wait could not be woken by a trainer, so a negative
  // `seconds` returns at once.
  if (n == 0) {
    if (waitMs > 0) ::poll(nullptr, 0, waitMs);
    return;
  }
  (void)::poll(fds, n, waitMs);  // an interruption or an error only ends the wait early
}

}  // namespace engine::agent
