// A trainer's end of the agent protocol for tests: a TCP connection to a training instance that
// sends messages, reads the game's, and can misbehave on purpose (flood, never read, hang up).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>

#include "engine/agent/trainer_protocol.h"

namespace test_support {

using engine::Json;

class Trainer {
 public:
  // `receiveBuffer` above 0 shrinks the socket's receive buffer (before connecting, so that the
  // window is small from the start): what the game sends fills it soon when nobody reads.
  explicit Trainer(int port, const std::string& address = "127.0.0.1", int receiveBuffer = 0) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (receiveBuffer > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~Trainer() { Close(); }
  [[nodiscard]] bool connected() const { return connected_; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  void SendRaw(const std::string& bytes) const { (void)!::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  // Sends `bytes` over and over, never reading, until the game hangs up or `seconds` pass.
  void Flood(const std::string& bytes, double seconds) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      pollfd p{fd_, POLLOUT, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      if (p.revents & (POLLERR | POLLHUP)) return;
      if (::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN) return;
    }
  }
  bool SendJson(const Json& m) const {
    const std::string bytes = engine::agent::EncodeFrame(m);
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // A message of the protocol: version 1, `type`, and `fields`. False when it could not go.
  bool Send(const std::string& type, Json fields = Json::object()) const {
    fields["v"] = 1;
    fields["type"] = type;
    return SendJson(fields);
  }
  // Whether the game has hung up, waiting up to `seconds`, without reading anything it sent.
  [[nodiscard]] bool HungUpUnread(double seconds) const {
    pollfd p{fd_, POLLRDHUP, 0};
    return ::poll(&p, 1, static_cast<int>(seconds * 1000)) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR));
  }
  // The next message from the game, waiting up to `seconds`; nothing when none came or it closed.
  std::optional<Json> Receive(double seconds = 3) {
    for (;;) {
      if (std::optional<std::string> text = reader_.Next()) return Json::parse(*text);
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(seconds * 1000)) <= 0) return std::nullopt;
      char buf[4096];
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) return std::nullopt;
      reader_.Append(buf, static_cast<size_t>(n));
    }
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
  engine::agent::FrameReader reader_;
};

}  // namespace test_support
