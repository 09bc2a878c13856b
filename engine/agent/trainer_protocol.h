// The wire format between the game and an external trainer.
//
// A message is a 4-byte big-endian length N followed by N bytes of UTF-8 JSON: one object that
// always carries the protocol version "v" (kProtocolVersion) and a "type". A length of 0 or above
// kMaxMessageBytes is refused before anything of the body is read, and so is a body whose arrays
// and objects nest deeper than kMaxNesting (no message of the protocol needs more than three levels,
// and a deeper one would only make every later step over it — printing it in an error, for one —
// recurse as deep as the trainer liked).
//
// The trainer sends:   {"v":1,"type":"hello"}
//                      {"v":1,"type":"reset","agent":0}
//                      {"v":1,"type":"action","agent":0,"discrete":[a0,a1,...]}
//                      {"v":1,"type":"close"}
// The game sends:      {"v":1,"type":"welcome","game":"vellorin","agents":[{"agent":0,"behavior":...,
//                        "observation_size":13,"branches":[5,9],"max_step":...,"decision_period":5}]}
//                      {"v":1,"type":"step","agent":0,"episode":n,"step":k,"obs":[...],"reward":r,
//                        "done":false,"interrupted":false,"episode_reward":R}
//                      {"v":1,"type":"error","message":"..."}   (then the game closes the connection)
//
// This file only frames and checks messages; agent_platform.cpp decides what each means.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/reflect.h"

namespace engine::agent {

inline constexpr int kProtocolVersion = 1;
inline constexpr uint32_t kMaxMessageBytes = 1u << 20;  // 1 MiB
inline constexpr size_t kHeaderBytes = 4;
inline constexpr int kMaxNesting = 32;
// The most bytes of a trainer's input the game holds at once: one message of the largest size and
// its header. What the trainer sends beyond that waits in the connection (which slows a sender
// down) until the game has taken the messages before it.
inline constexpr size_t kMaxBufferedBytes = kHeaderBytes + kMaxMessageBytes;

// A message as it goes on the wire: the length header and the JSON text.
[[nodiscard]] std::string EncodeFrame(const Json& message);

// Collects bytes as they arrive and cuts them into messages, in time linear in the bytes: taken
// messages are only skipped over, and the space they held is given back once it is at least as
// large as what is left. After the first error it stays failed: a peer that sent one broken frame
// cannot be trusted to be back in step.
class FrameReader {
 public:
  void Append(const char* data, size_t n);
  // The next complete message's JSON text, or nothing yet. Sets the error (and returns nothing)
  // for a length of 0 or above the limit.
  std::optional<std::string> Next();
  [[nodiscard]] bool failed() const { return !error_.empty(); }
  [[nodiscard]] const std::string& error() const { return error_; }
  // Bytes received and not yet taken as messages.
  [[nodiscard]] size_t buffered() const { return buffer_.size() - start_; }
  // How many complete messages wait to be taken, counted up to `limit` + 1 (enough to tell that
  // there are more than `limit`); a broken length stops the count.
  [[nodiscard]] size_t CompleteMessages(size_t limit) const;
  // Bytes of a message begun and not finished ("" when none): what a closed connection cut short.
  [[nodiscard]] std::string Unfinished() const;

 private:
  std::string buffer_;
  size_t start_ = 0;  // where the first message not yet taken begins
  std::string error_;
};

// Parses one message's text and checks what every message must have: no NUL byte (the JSON parser
// would stop there and take `{"v":1,"type":"hello"}\0anything` for a hello), nesting within
// kMaxNesting, a JSON object with "v" equal to kProtocolVersion and a string "type". On failure
// `error` says what was wrong; a piece of the message quoted in it is cut on a character's
// boundary.
std::optional<Json> ParseMessage(const std::string& text, std::string& error);

// A JSON value as an error message quotes it: at most 60 bytes, cut between characters.
[[nodiscard]] std::string QuoteForError(const Json& j);

// The discrete actions of an "action" message, checked against the branch sizes: one whole number
// per branch, each from 0 to its size - 1.
std::optional<std::vector<int>> ParseDiscreteActions(const Json& message, const std::vector<int>& branchSizes,
                                                     std::string& error);

}  // namespace engine::agent
