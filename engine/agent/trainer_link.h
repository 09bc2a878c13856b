// The game's end of the connection to an external trainer: a listening TCP socket (127.0.0.1
// unless the run names another address) and at most one connected trainer at a time, speaking the
// length-prefixed JSON messages of trainer_protocol.h. Everything is non-blocking except a receive
// with a deadline, which the game uses while it waits for an action, and WaitForActivity, which a
// training instance uses while it has nothing to do until its trainer speaks.
//
// A trainer answers each message of the game with one of its own, so only a few of its messages
// can ever wait for the game. The game holds at most kMaxBufferedBytes of them; more than
// kMaxMessagesAhead whole messages waiting means the peer floods the game (or sends without
// reading what the game sends), and the connection counts as broken. A peer that does not read
// the game's messages is found once they fill the connection (its send buffer is kept small, about
// a hundred steps): a send that cannot go on for a second breaks the connection too.
//
// Who may connect is checked on every accepted connection, whatever address the socket listens on:
// a trainer on this machine (a loopback address, 127.0.0.0/8) always, one elsewhere only when the
// run lists its address. Anyone else is told so and closed before a byte of theirs is read. A
// second trainer that connects while one is there is told so and closed too. Nothing that arrives
// is ever used as a path, a command or code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/agent/trainer_protocol.h"

namespace engine::agent {

// An IPv4 address in dotted form ("192.0.2.7"), in host byte order; nothing when `text` is not one.
[[nodiscard]] std::optional<uint32_t> ParseIPv4(const std::string& text);
// The most whole messages of a trainer that may wait for the game (see above).
inline constexpr size_t kMaxMessagesAhead = 16;
// The game's send buffer for a trainer's connection, in bytes.
inline constexpr int kSendBufferBytes = 32 * 1024;

// Whether a trainer connecting from `address` (host byte order) may play: a loopback address
// always, any other only when it is one of `allowed`.
[[nodiscard]] bool PeerAllowed(uint32_t address, const std::vector<uint32_t>& allowed);

class TrainerLink {
 public:
  TrainerLink() = default;
  ~TrainerLink();
  TrainerLink(const TrainerLink&) = delete;
  TrainerLink& operator=(const TrainerLink&) = delete;

  // Binds and listens; port 0 picks a free one. `allowedPeers` are the addresses besides this
  // machine's own that trainers may connect from. "" on success, else what went wrong.
  std::string Listen(const std::string& host, int port, const std::vector<std::string>& allowedPeers = {});
  void Close();
  [[nodiscard]] bool listening() const { return listenFd_ >= 0; }
  [[nodiscard]] int port() const { return port_; }
  [[nodiscard]] const std::string& host() const { return host_; }

  // Accepts a waiting connection, if any: true when a new trainer is now connected.
  bool AcceptPending();
  [[nodiscard]] bool HasPeer() const { return peerFd_ >= 0; }
  [[nodiscard]] const std::string& peerName() const { return peerName_; }
  // The connections ("address:port") turned away since the last call because their address is not
  // allowed; the caller logs them.
  std::vector<std::string> TakeRefused();

  // Sends one message; false (with `error`) when the peer cannot take it.
  bool Send(const Json& message, std::string& error);
  // The next message, waiting at most `timeoutSeconds` (0: only what has already arrived).
  // Nothing with an empty `error` means no message yet; with an error the connection is broken
  // (closed, cut short, oversized, not JSON, wrong version...).
  std::optional<Json> Receive(double timeoutSeconds, std::string& error);
  // Closes the trainer's connection (the listening socket stays).
  void DropPeer();
  // Blocks, without spinning, until a connection arrives, the trainer sends something or goes
  // away, or `seconds` have passed (below 0: no limit). Returns at once when one of the trainer's
  // messages is already waiting.
  void WaitForActivity(double seconds);

 private:
  bool ReadAvailable(std::string& error);
  int listenFd_ = -1;
  int peerFd_ = -1;
  int port_ = 0;
  std::string host_;
  std::string peerName_;
  std::vector<uint32_t> allowed_;
  std::vector<std::string> refused_;
  FrameReader reader_;
};

}  // namespace engine::agent
