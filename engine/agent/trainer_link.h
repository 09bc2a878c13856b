// The game's end of the connection to an external trainer: a listening TCP socket (127.0.0.1
// unless the run names another address) and at most one connected trainer at a time, speaking the
// length-prefixed JSON messages of trainer_protocol.h. Everything is non-blocking except a receive
// with a deadline, which the game uses while it waits for an action.
//
// A second trainer that connects while one is there is told so and closed. Nothing that arrives is
// ever used as a path, a command or code.
#pragma once

#include <optional>
#include <string>

#include "engine/agent/trainer_protocol.h"

namespace engine::agent {

class TrainerLink {
 public:
  TrainerLink() = default;
  ~TrainerLink();
  TrainerLink(const TrainerLink&) = delete;
  TrainerLink& operator=(const TrainerLink&) = delete;

  // Binds and listens; port 0 picks a free one. "" on success, else what went wrong.
  std::string Listen(const std::string& host, int port);
  void Close();
  [[nodiscard]] bool listening() const { return listenFd_ >= 0; }
  [[nodiscard]] int port() const { return port_; }
  [[nodiscard]] const std::string& host() const { return host_; }

  // Accepts a waiting connection, if any: true when a new trainer is now connected.
  bool AcceptPending();
  [[nodiscard]] bool HasPeer() const { return peerFd_ >= 0; }
  [[nodiscard]] const std::string& peerName() const { return peerName_; }

  // Sends one message; false (with `error`) when the peer cannot take it.
  bool Send(const Json& message, std::string& error);
  // The next message, waiting at most `timeoutSeconds` (0: only what has already arrived).
  // Nothing with an empty `error` means no message yet; with an error the connection is broken
  // (closed, cut short, oversized, not JSON, wrong version...).
  std::optional<Json> Receive(double timeoutSeconds, std::string& error);
  // Closes the trainer's connection (the listening socket stays).
  void DropPeer();

 private:
  bool ReadAvailable(std::string& error);
  int listenFd_ = -1;
  int peerFd_ = -1;
  int port_ = 0;
  std::string host_;
  std::string peerName_;
  FrameReader reader_;
};

}  // namespace engine::agent
