// Decimal digits of integers, written straight into a text buffer: the whole-table outputs write
// millions of numbers, where std::to_chars spends as long finding how many digits a value has as
// writing them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace wexholt {

namespace digits_detail {

inline constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline constexpr uint64_t kPowers[20] = {1ull,
                                         10ull,
                                         100ull,
                                         1000ull,
                                         10000ull,
                                         100000ull,
                                         1000000ull,
                                         10000000ull,
                                         100000000ull,
                                         1000000000ull,
                                         10000000000ull,
                                         100000000000ull,
                                         1000000000000ull,
                                         10000000000000ull,
                                         100000000000000ull,
                                         1000000000000000ull,
                                         10000000000000000ull,
                                         100000000000000000ull,
                                         1000000000000000000ull,
                                         10000000000000000000ull};

// How many decimal digits v has (1 for 0).
inline unsigned DigitCount(uint64_t v) {
  // The bit length times log10(2) (1233 / 4096) is the count or one more than it.
  const unsigned bits = 64 - static_cast<unsigned>(__builtin_clzll(v | 1));
  const unsigned guess = (bits * 1233) >> 12;
  return guess + ((v | 1) >= kPowers[guess] ? 1 : 0);  // v | 1 counts 0 as one digit
}

}  // namespace digits_detail

// The last two decimal digits of v, at p; returns the end.
inline char* PutTwoDigits(char* p, unsigned v) {
  std::memcpy(p, digits_detail::kPairs + 2 * (v % 100), 2);
  return p + 2;
}

// v in decimal at p (at most 20 bytes); returns the end.
inline char* PutUnsigned(char* p, uint64_t v) {
  const unsigned n = digits_detail::DigitCount(v);
  char* q = p + n;
  while (v >= 100) {
    q -= 2;
    std::memcpy(q, digits_detail::kPairs + 2 * (v % 100), 2);
    v /= 100;
  }
  if (v >= 10) {
    std::memcpy(q - 2, digits_detail::kPairs + 2 * v, 2);
  } else {
    q[-1] = static_cast<char>('0' + v);
  }
  return p + n;
}

// The last width decimal digits of v, zeros in front, at p; returns the end.
inline char* PutFixedDigits(char* p, uint64_t v, int width) {
  char* const end = p + (width > 0 ? width : 0);
  char* q = end;
  for (; width >= 2; width -= 2) {
    q -= 2;
    std::memcpy(q, digits_detail::kPairs + 2 * (v % 100), 2);
    v /= 100;
  }
  if (width == 1) q[-1] = static_cast<char>('0' + v % 10);
  return end;
}

// v in decimal at p, with a minus sign when negative (at most 20 bytes); returns the end.
inline char* PutSigned(char* p, int64_t v) {
  if (v < 0) {
    *p++ = '-';
    return PutUnsigned(p, 0 - static_cast<uint64_t>(v));
  }
  return PutUnsigned(p, static_cast<uint64_t>(v));
}

}  // namespace wexholt
