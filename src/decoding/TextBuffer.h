// TextBuffer: a growable text buffer written through raw pointers.
//
// The rows of a whole-table output are written here field by field: a writer asks for room for the
// longest text it may write (Reserve), writes it, and hands back where it ended (Commit). Unlike
// std::string, room asked for is not filled first, and every call is inline, so that the many short
// texts of a row cost no more than the bytes they copy.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace wexholt {

class TextBuffer {
 public:
  TextBuffer() = default;
  TextBuffer(TextBuffer&& other) noexcept { *this = std::move(other); }
  TextBuffer& operator=(TextBuffer&& other) noexcept {
    data_ = std::move(other.data_);
    size_ = other.size_;
    capacity_ = other.capacity_;
    other.size_ = other.capacity_ = 0;
    return *this;
  }

  const char* data() const { return data_.get(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  size_t capacity() const { return capacity_; }
  std::string_view view() const { return std::string_view(data_.get(), size_); }
  void clear() { size_ = 0; }
  // Drops everything after the first n bytes (n <= size()).
  void Truncate(size_t n) { size_ = n; }

  // Room for at least n more bytes; returns where they start. Bytes written there count once
  // Commit is given the position after the last of them.
  char* Reserve(size_t n) {
    if (capacity_ - size_ < n) Grow(n);
    return data_.get() + size_;
  }
  void Commit(const char* end) { size_ = static_cast<size_t>(end - data_.get()); }

  void reserve(size_t n) {
    if (n > capacity_) Grow(n - size_);
  }
  void append(const char* p, size_t n) {
    if (n == 0) return;
    char* at = Reserve(n);
    std::memcpy(at, p, n);
    size_ += n;
  }
  void append(std::string_view s) { append(s.data(), s.size()); }
  void push_back(char c) {
    *Reserve(1) = c;
    ++size_;
  }

 private:
  void Grow(size_t n) {
    size_t capacity = capacity_ < 4096 ? 4096 : capacity_;
    while (capacity - size_ < n) capacity *= 2;
    std::unique_ptr<char[]> grown(new char[capacity]);
    if (size_) std::memcpy(grown.get(), data_.get(), size_);
    data_ = std::move(grown);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> data_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace wexholt
