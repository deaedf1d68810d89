// The log's newest lines in a ring of reused slots: once the ring is full, a new line takes
// the oldest line's slot and its string storage, so a steady stream of short lines allocates
// nothing (a deque frees and allocates a block every few lines).
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace mf {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class LogTail {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = LogLine;
    using difference_type = std::ptrdiff_t;
    using pointer = const LogLine*;
    using reference = const LogLine&;
    const_iterator(const LogTail* tail, size_t i) : tail_(tail), i_(i) {}
    reference operator*() const { return (*tail_)[i_]; }
    pointer operator->() const { return &(*tail_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }

   private:
    const LogTail* tail_;
    size_t i_;
  };

  explicit LogTail(size_t capacity) : capacity_(capacity) { slots_.reserve(capacity); }

  /// Appends a line; when full, the oldest goes and true is returned.
  bool Push(LogLevel level, std::string_view text) {
    if (slots_.size() < capacity_) {
      slots_.push_back({level, std::string(text)});
      ++size_;
      return false;
    }
    LogLine& slot = slots_[(head_ + size_) % capacity_];
    slot.level = level;
    slot.text.assign(text);
    if (size_ < capacity_) {
      ++size_;
      return false;
    }
    head_ = (head_ + 1) % capacity_;
    return true;
  }
  /// Forgets every line; the slots keep their storage.
  void Clear() {
    if (slots_.size() < capacity_) {
      slots_.clear();  // still growing: the oldest line stays at slot 0
      head_ = 0;
    } else {
      head_ = (head_ + size_) % capacity_;
    }
    size_ = 0;
  }

  [[nodiscard]] size_t size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }
  const LogLine& operator[](size_t i) const { return slots_[(head_ + i) % slots_.size()]; }
  [[nodiscard]] const LogLine& front() const { return (*this)[0]; }
  [[nodiscard]] const LogLine& back() const { return (*this)[size_ - 1]; }
  [[nodiscard]] const_iterator begin() const { return {this, 0}; }
  [[nodiscard]] const_iterator end() const { return {this, size_}; }

 private:
  std::vector<LogLine> slots_;  // filled up to capacity_, then reused in a ring
  size_t capacity_;
  size_t head_ = 0;  // slot of the oldest line
  size_t size_ = 0;
};

}  // namespace mf
