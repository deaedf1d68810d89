// Events: lists of subscribers raised synchronously in subscription order. A subscriber
// may remove itself or another while the event is raised; one removed before its turn is
// not called, one added during a raise is called from the next raise on. Subscribers bound
// to a component are skipped once that component is destroyed.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Object.h"

namespace mf {

template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;

  /// Subscribes a member operation of `obj`; removable with Remove(obj, method).
  template <class C>
  void Add(C* obj, void (C::*method)(Args...)) {
    Sub s;
    s.owner = static_cast<const Object*>(obj)->id();
    s.key = obj;
    std::memcpy(s.method, &method, std::min(sizeof(method), sizeof(s.method)));
    s.fn = std::make_unique<Fn>([obj, method](Args... a) { (obj->*method)(a...); });
    subs_.push_back(std::move(s));
  }
  template <class C>
  void Remove(C* obj, void (C::*method)(Args...)) {
    char m[sizeof(Sub::method)] = {};
    std::memcpy(m, &method, std::min(sizeof(method), sizeof(m)));
    for (size_t i = 0; i < subs_.size(); ++i)
      if (!subs_[i].removed && subs_[i].key == obj && std::memcmp(subs_[i].method, m, sizeof(m)) == 0) {
        Erase(i);
        return;
      }
  }
  /// Subscribes a free function object; the returned token removes it.
  int Add(Fn fn) {
    Sub s;
    s.token = ++lastToken_;
    s.fn = std::make_unique<Fn>(std::move(fn));
    subs_.push_back(std::move(s));
    return lastToken_;
  }
  void Remove(int token) {
    for (size_t i = 0; i < subs_.size(); ++i)
      if (!subs_[i].removed && subs_[i].token == token) {
        Erase(i);
        return;
      }
  }
  void Clear() {
    for (size_t i = subs_.size(); i-- > 0;) Erase(i);
  }

  /// Calls every subscriber in subscription order; no subscribers: nothing happens.
  void Raise(Args... args) {
    ++raising_;
    const size_t n = subs_.size();
    for (size_t i = 0; i < n && i < subs_.size(); ++i) {
      if (subs_[i].removed) continue;
      if (!subs_[i].owner.IsNone() && !Object::Lookup(subs_[i].owner)) continue;
      // Its own storage, so it survives the list growing or the subscriber removing itself
      // while it runs; a removed one is freed only after the outermost raise.
      Fn& fn = *subs_[i].fn;
      fn(args...);
    }
    if (--raising_ == 0 && dirty_) {
      std::erase_if(subs_, [](const Sub& s) { return s.removed; });
      dirty_ = false;
    }
  }
  void operator()(Args... args) { Raise(args...); }

  [[nodiscard]] size_t Count() const {
    return size_t(std::count_if(subs_.begin(), subs_.end(), [](const Sub& s) { return !s.removed; }));
  }

 private:
  struct Sub {
    ObjectId owner;
    const void* key = nullptr;
    char method[2 * sizeof(void*)] = {};
    int token = 0;
    bool removed = false;
    std::unique_ptr<Fn> fn;
  };
  void Erase(size_t i) {
    if (raising_) {
      subs_[i].removed = true;
      dirty_ = true;
    } else {
      subs_.erase(subs_.begin() + std::ptrdiff_t(i));
    }
  }
  std::vector<Sub> subs_;
  int raising_ = 0;
  bool dirty_ = false;
  int lastToken_ = 0;
};

}  // namespace mf
