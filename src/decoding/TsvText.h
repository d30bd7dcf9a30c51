// The text of one cell in tab-separated output: backslash, tab, line feed and carriage return are
// written as "\\", "\t", "\n" and "\r"; every other byte as it is.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "definitions/TableModel.h"

namespace wexholt {

namespace tsv_detail {

// False when none of the eight bytes of w (or at p) is below 0x0E or a backslash, so that none of
// them needs an escape (a true answer is settled byte by byte).
inline bool MayNeedEscapeWord(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  const uint64_t below = (w - kOnes * 0x0E) & ~w & kHigh;
  const uint64_t x = w ^ (kOnes * static_cast<uint8_t>('\\'));
  const uint64_t backslash = (x - kOnes) & ~x & kHigh;
  return (below | backslash) != 0;
}

inline bool MayNeedEscape(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return MayNeedEscapeWord(w);
}

inline bool NeedsEscape(char c) { return c == '\\' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace tsv_detail

// The length of the start of text that needs no escape (text.size() when none of it does).
inline size_t TsvPlainPrefix(std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  for (;;) {
    while (end - p >= 8 && !tsv_detail::MayNeedEscape(p)) p += 8;
    const char* stop = end - p >= 8 ? p + 8 : end;
    while (p < stop && !tsv_detail::NeedsEscape(*p)) ++p;
    if (p < stop || p == end) return static_cast<size_t>(p - text.data());
  }
}

// Appends text to out (anything with Reserve and Commit, as TextBuffer) when none of its bytes is
// above 0x7F, below 0x0E or a backslash: such text reads the same in UTF-8 and in Windows-1252 and
// needs no TSV escape. False, with out unchanged, otherwise. The bytes are checked as they are
// copied, eight at a time.
template <class Out>
bool AppendPlainAscii(Out& out, std::string_view text) {
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  auto plain = [](uint64_t w) { return !(w & kHigh) && !tsv_detail::MayNeedEscapeWord(w); };
  const size_t n = text.size();
  char* q = out.Reserve(n);
  const char* p = text.data();
  if (n >= 8) {
    size_t i = 0;
    uint64_t w;
    for (; i + 8 <= n; i += 8) {
      std::memcpy(&w, p + i, 8);
      if (!plain(w)) return false;
      std::memcpy(q + i, &w, 8);
    }
    if (i < n) {  // the last eight bytes, overlapping the ones copied
      std::memcpy(&w, p + n - 8, 8);
      if (!plain(w)) return false;
      std::memcpy(q + n - 8, &w, 8);
    }
  } else if (n >= 4) {  // two four-byte halves, overlapping when n < 8
    uint32_t lo, hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + n - 4, 4);
    if (!plain(uint64_t{hi} << 32 | lo)) return false;
    std::memcpy(q, &lo, 4);
    std::memcpy(q + n - 4, &hi, 4);
  } else {
    for (size_t i = 0; i < n; ++i) {
      const char c = p[i];
      if (static_cast<uint8_t>(c) >= 0x80 || static_cast<uint8_t>(c) < 0x0E || c == '\\') return false;
      q[i] = c;
    }
  }
  out.Commit(q + n);
  return true;
}

// Appends text to out (a std::string or a TextBuffer) with the escapes of a TSV cell. Most cells
// hold none of the four escaped characters: runs between them are copied whole.
template <class Out>
void AppendTsvEscaped(Out& out, std::string_view text) {
  while (!text.empty()) {
    const size_t run = TsvPlainPrefix(text);
    out.append(text.data(), run);
    if (run == text.size()) break;
    out.push_back('\\');
    switch (text[run]) {
      case '\t': out.push_back('t'); break;
      case '\n': out.push_back('n'); break;
      case '\r': out.push_back('r'); break;
      default: out.push_back('\\'); break;
    }
    text.remove_prefix(run + 1);
  }
}

// Column types whose text is only digits, signs, points, colons, dashes and spaces (numbers,
// DECIMAL, the temporal types, YEAR): a TSV cell of theirs never needs an escape.
inline bool IsPlainTextType(int typeCode) {
  switch (typeCode) {
    case TypeCode::kTiny: case TypeCode::kShort: case TypeCode::kLong: case TypeCode::kFloat:
    case TypeCode::kDouble: case TypeCode::kTimestamp: case TypeCode::kLongLong: case TypeCode::kInt24:
    case TypeCode::kDate: case TypeCode::kTime: case TypeCode::kDateTime: case TypeCode::kYear:
    case TypeCode::kNewDate: case TypeCode::kTimestamp2: case TypeCode::kDateTime2: case TypeCode::kTime2:
    case TypeCode::kNewDecimal:
      return true;
    default:
      return false;
  }
}

}  // namespace wexholt
