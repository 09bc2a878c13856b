/*
 * Turns messages into length-prefixed frames and back. Received bytes go into FrameReader::Append,
 * Next cuts out one message text at a time, ParseMessage turns that text into a checked JSON
 * object, and ParseDiscreteActions reads the branch choices out of an action. The reader's state
 * is one buffer with an offset to the first byte not yet taken, plus an error that, once set,
 * stops Append and Next from doing anything more. The parsing functions keep no state: they return
 * nothing and put the reason in `error`.
 */
#include "engine/agent/trainer_protocol.h"

#include "engine/core/json_file.h"
#include "engine/core/utf8.h"

namespace engine::agent {

namespace {

// The length header that begins at `at`.
uint32_t ReadLength(const std::string& b, size_t at) {
  // The caller must have checked that four bytes are there. Without the casts through unsigned
  // char, a byte of 0x80 or more would be sign-extended where char is signed and would set the
  // higher bits too. The bytes 00 00 01 02 give 258.
  return (static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

// Whether the arrays and objects of a JSON text nest deeper than `limit`, counted outside strings.
// Only brackets matter here: whether the text is valid JSON is the parser's to say.
bool NestedDeeperThan(const std::string& text, int limit) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      // The character after a backslash is skipped whatever it is, so an escaped quote does not
      // end the string and a bracket behind it still counts as text.
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace

// Cut between characters: a quote that ends in half a character is not text any JSON writer takes.
std::string QuoteForError(const Json& j) {
  std::string s = DumpJson(j);
  // 57 bytes of text and three dots make the limit of 60.
  if (s.size() > 60) s = utf8::PrefixBytes(s, 57) + "...";
  return s;
}

std::string EncodeFrame(const Json& message) {
  // Non-finite numbers have no JSON form; the game never sends them (the sensor replaces them).
  const std::string body = DumpJson(message);
  const auto n = static_cast<uint32_t>(body.size());
  std::string frame;
  frame.reserve(kHeaderBytes + body.size());
  frame.push_back(static_cast<char>((n >> 24) & 0xff));
  frame.push_back(static_cast<char>((n >> 16) & 0xff));
  frame.push_back(static_cast<char>((n >> 8) & 0xff));
  frame.push_back(static_cast<char>(n & 0xff));
  frame += body;
  return frame;
}

void FrameReader::Append(const char* data, size_t n) {
  if (failed()) return;
  // An erase moves at most as many bytes as were taken since the last one, which keeps the copying
  // linear. With 600 of 1000 bytes taken, the other 400 move to the front; with 300 taken, nothing
  // moves yet.
  if (start_ > 0 && start_ >= buffer_.size() - start_) {  // the taken part outweighs the rest
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_.append(data, n);
}

std::optional<std::string> FrameReader::Next() {
  if (failed() || buffered() < kHeaderBytes) return std::nullopt;
  // The header is only looked at here. start_ moves once the whole body has arrived, so a partial
  // message is looked at again on the next call.
  const uint32_t n = ReadLength(buffer_, start_);
  if (n == 0) {
    error_ = "a message of length 0 (every message is a JSON object)";
    return std::nullopt;
  }
  if (n > kMaxMessageBytes) {
    error_ = "a message of " + std::to_string(n) + " bytes, over the limit of " + std::to_string(kMaxMessageBytes) +
             " bytes";
    return std::nullopt;
  }
  if (buffered() < kHeaderBytes + n) return std::nullopt;
  std::string text = buffer_.substr(start_ + kHeaderBytes, n);
  start_ += kHeaderBytes + n;
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  return text;
}

size_t FrameReader::CompleteMessages(size_t limit) const {
  size_t count = 0;
  // `at` never passes the end of the buffer, so the subtraction cannot wrap. With a limit of 16
  // the loop ends at a count of 17.
  for (size_t at = start_; count <= limit && buffer_.size() - at >= kHeaderBytes;) {
    const uint32_t n = ReadLength(buffer_, at);
    if (n == 0 || n > kMaxMessageBytes || buffer_.size() - at - kHeaderBytes < n) break;
    at += kHeaderBytes + n;
    ++count;
  }
  return count;
}

std::string FrameReader::Unfinished() const {
  if (buffered() == 0) return "";
  // Meant for when Next has nothing more to give: a complete message still waiting would be
  // described as cut short too.
  if (buffered() < kHeaderBytes)
    return "a message cut short in its length header (" + std::to_string(buffered()) + " of 4 bytes)";
  return "a message cut short (" + std::to_string(buffered() - kHeaderBytes) + " of " +
         std::to_string(ReadLength(buffer_, start_)) + " bytes)";
}

std::optional<Json> ParseMessage(const std::string& text, std::string& error) {
  if (const size_t nul = FindNulByte(text); nul != std::string::npos) {
    error = "a message with " + DescribeNulByte(nul);
    return std::nullopt;
  }
  // This runs on the raw text before the parser does, so the QuoteForError calls below never have
  // to print a deeper value.
  if (NestedDeeperThan(text, kMaxNesting)) {
    error = "a message nested deeper than " + std::to_string(kMaxNesting) + " levels of arrays and objects";
    return std::nullopt;
  }
  // The last argument turns exceptions off, so a syntax error comes back as a discarded value.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = "a message that is not valid JSON";
    return std::nullopt;
  }
  if (!j.is_object()) {
    error = "a message that is not a JSON object: " + QuoteForError(j);
    return std::nullopt;
  }
  auto v = j.find("v");
  if (v == j.end()) {
    error = "a message without the protocol version \"v\": " + QuoteForError(j);
    return std::nullopt;
  }
  // The type is tested first because get would throw on a string. A version written as 1.0 is a
  // floating-point number and is refused.
  if (!v->is_number_integer() || v->get<int64_t>() != kProtocolVersion) {
    error = "protocol version " + QuoteForError(*v) + " is not supported; this game speaks version " +
            std::to_string(kProtocolVersion);
    return std::nullopt;
  }
  auto type = j.find("type");
  if (type == j.end() || !type->is_string()) {
    error = "a message without a \"type\" string: " + QuoteForError(j);
    return std::nullopt;
  }
  return j;
}

std::optional<std::vector<int>> ParseDiscreteActions(const Json& message, const std::vector<int>& branchSizes,
                                                     std::string& error) {
  auto d = message.find("discrete");
  if (d == message.end() || !d->is_array()) {
    error = "an action without its \"discrete\" list";
    return std::nullopt;
  }
  if (d->size() != branchSizes.size()) {
    error = "an action with " + std::to_string(d->size()) + " branches; this agent has " +
            std::to_string(branchSizes.size());
    return std::nullopt;
  }
  std::vector<int> out;
  for (size_t i = 0; i < branchSizes.size(); ++i) {
    const Json& a = (*d)[i];
    // The value stays 64 bits wide until its range is checked: 4294967296 narrowed first would
    // become 0 and pass. For a branch of size 5, 4 is accepted and 5 is refused.
    const int64_t value = a.is_number_integer() ? a.get<int64_t>() : -1;
    if (!a.is_number_integer() || value < 0 || value >= branchSizes[i]) {
      error = "action " + QuoteForError(*d) + ": branch " + std::to_string(i) + " takes a whole number from 0 to " +
              std::to_string(branchSizes[i] - 1);
      return std::nullopt;
    }
    out.push_back(static_cast<int>(value));
  }
  return out;
}

}  // namespace engine::agent
