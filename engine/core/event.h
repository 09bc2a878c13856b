// Multicast callbacks. Subscribing or unsubscribing while the event is being raised is safe: a
// handler removed mid-raise is not called again, one added mid-raise waits for the next raise.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = uint64_t;

  Token Subscribe(Handler h, const void* owner = nullptr) {
    Token t = ++next_;
    handlers_.push_back({t, owner, std::make_shared<Handler>(std::move(h))});
    return t;
  }
  Token operator+=(Handler h) { return Subscribe(std::move(h)); }
  void Unsubscribe(Token t) {
    for (auto& e : handlers_) if (e.token == t) e.token = 0;
    Compact();
  }
  // Removes every handler registered with this owner.
  void UnsubscribeOwner(const void* owner) {
    if (!owner) return;
    for (auto& e : handlers_) if (e.owner == owner) e.token = 0;
    Compact();
  }
  void Clear() {
    for (auto& e : handlers_) e.token = 0;
    Compact();
  }
  [[nodiscard]] bool Empty() const {
    for (const auto& e : handlers_) if (e.token) return false;
    return true;
  }
  [[nodiscard]] size_t Count() const {
    size_t n = 0;
    for (const auto& e : handlers_) n += e.token != 0;
    return n;
  }
  void Raise(Args... args) {
    ++depth_;
    const size_t n = handlers_.size();
    for (size_t i = 0; i < n; ++i) {
      if (handlers_[i].token == 0) continue;
      // Hold the handler, not the slot: the vector may grow (and move) inside the call.
      std::shared_ptr<Handler> h = handlers_[i].fn;
      (*h)(args...);
    }
    --depth_;
    Compact();
  }
  void operator()(Args... args) { Raise(args...); }

 private:
  struct Entry {
    Token token;
    const void* owner;
    std::shared_ptr<Handler> fn;  // shared, so a raise copies no function object
  };
  void Compact() {
    if (depth_ > 0) return;
    std::erase_if(handlers_, [](const Entry& e) { return e.token == 0; });
  }
  std::vector<Entry> handlers_;
  Token next_ = 0;
  int depth_ = 0;
};

}  // namespace engine
