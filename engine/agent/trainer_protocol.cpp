#include "engine/agent/trainer_protocol.h"

namespace engine::agent {

namespace {

uint32_t ReadLength(const std::string& b) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(b[0])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(b[1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(b[2])) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[3]));
}

// Whether the arrays and objects of a JSON text nest deeper than `limit`, counted outside strings.
// Only brackets matter here: whether the text is valid JSON is the parser's to say.
bool NestedDeeperThan(const std::string& text, int limit) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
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

std::string Shown(const Json& j) {
  std::string s = j.dump();
  if (s.size() > 60) s = s.substr(0, 57) + "...";
  return s;
}

}  // namespace

std::string EncodeFrame(const Json& message) {
  // Non-finite numbers have no JSON form; the game never sends them (the sensor replaces them).
  const std::string body = message.dump(-1, ' ', false, Json::error_handler_t::replace);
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
  if (!failed()) buffer_.append(data, n);
}

std::optional<std::string> FrameReader::Next() {
  if (failed() || buffer_.size() < kHeaderBytes) return std::nullopt;
  const uint32_t n = ReadLength(buffer_);
  if (n == 0) {
    error_ = "a message of length 0 (every message is a JSON object)";
    return std::nullopt;
  }
  if (n > kMaxMessageBytes) {
    error_ = "a message of " + std::to_string(n) + " bytes, over the limit of " + std::to_string(kMaxMessageBytes) +
             " bytes";
    return std::nullopt;
  }
  if (buffer_.size() < kHeaderBytes + n) return std::nullopt;
  std::string text = buffer_.substr(kHeaderBytes, n);
  buffer_.erase(0, kHeaderBytes + n);
  return text;
}

std::string FrameReader::Unfinished() const {
  if (buffer_.empty()) return "";
  if (buffer_.size() < kHeaderBytes)
    return "a message cut short in its length header (" + std::to_string(buffer_.size()) + " of 4 bytes)";
  return "a message cut short (" + std::to_string(buffer_.size() - kHeaderBytes) + " of " +
         std::to_string(ReadLength(buffer_)) + " bytes)";
}

std::optional<Json> ParseMessage(const std::string& text, std::string& error) {
  if (NestedDeeperThan(text, kMaxNesting)) {
    error = "a message nested deeper than " + std::to_string(kMaxNesting) + " levels of arrays and objects";
    return std::nullopt;
  }
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = "a message that is not valid JSON";
    return std::nullopt;
  }
  if (!j.is_object()) {
    error = "a message that is not a JSON object: " + Shown(j);
    return std::nullopt;
  }
  auto v = j.find("v");
  if (v == j.end()) {
    error = "a message without the protocol version \"v\": " + Shown(j);
    return std::nullopt;
  }
  if (!v->is_number_integer() || v->get<int64_t>() != kProtocolVersion) {
    error = "protocol version " + Shown(*v) + " is not supported; this game speaks version " +
            std::to_string(kProtocolVersion);
    return std::nullopt;
  }
  auto type = j.find("type");
  if (type == j.end() || !type->is_string()) {
    error = "a message without a \"type\" string: " + Shown(j);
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
    const int64_t value = a.is_number_integer() ? a.get<int64_t>() : -1;
    if (!a.is_number_integer() || value < 0 || value >= branchSizes[i]) {
      error = "action " + Shown(*d) + ": branch " + std::to_string(i) + " takes a whole number from 0 to " +
              std::to_string(branchSizes[i] - 1);
      return std::nullopt;
    }
    out.push_back(static_cast<int>(value));
  }
  return out;
}

}  // namespace engine::agent
