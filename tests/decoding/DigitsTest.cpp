// Decimal digits written into a buffer agree with std::to_chars at every digit-count boundary and
// at the ends of the ranges; fixed-width digits keep their zeros.
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "decoding/Digits.h"

namespace wexholt {
namespace {

// Formats the value with std::to_chars into a 32-byte buffer, enough for any 64-bit integer and
// its sign, and returns the text up to the end pointer it gives.
template <class T>
std::string Expected(T value) {
  char buf[32];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

TEST(Digits, UnsignedAndSignedMatchToChars) {
  std::vector<uint64_t> values = {0, 1, 9, std::numeric_limits<uint64_t>::max(), std::numeric_limits<uint64_t>::max() - 1};
  // Each power of ten and its neighbours, where the digit count changes.
  for (uint64_t p = 10; p <= 10000000000000000000ull; p *= 10) {
    values.insert(values.end(), {p - 1, p, p + 1});
    // Stops before p *= 10 would overflow: the last power tried is 10^19, since 10^19 exceeds the
    // maximum divided by ten (about 1.8 × 10^18).
    if (p > std::numeric_limits<uint64_t>::max() / 10) break;
  }
  for (uint64_t v : values) {
    char buf[32];
    EXPECT_EQ(std::string(buf, PutUnsigned(buf, v)), Expected(v)) << v;
    // Only values that fit int64 are also tried as signed, both positive and negated.
    if (v <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
      const int64_t s = static_cast<int64_t>(v);
      EXPECT_EQ(std::string(buf, PutSigned(buf, s)), Expected(s)) << s;
      EXPECT_EQ(std::string(buf, PutSigned(buf, -s)), Expected(-s)) << -s;
    }
  }
  char buf[32];
  // The lowest int64 is checked on its own: no loop value negates to it, since negating int64 max
  // gives lowest plus one.
  const int64_t lowest = std::numeric_limits<int64_t>::min();
  EXPECT_EQ(std::string(buf, PutSigned(buf, lowest)), Expected(lowest));
}

TEST(Digits, FixedWidthKeepsLeadingZerosAndTheLastDigits) {
  struct Case {
    uint64_t value;
    int width;
    const char* text;
  };
  // {1234, 2, "34"} expects the last digits when the width is short, and width 0 expects nothing
  // written.
  const Case cases[] = {
      {0, 1, "0"},          {7, 2, "07"},         {5, 9, "000000005"}, {999999999, 9, "999999999"},
      {123456789, 9, "123456789"}, {42, 3, "042"}, {1234, 2, "34"},     {0, 0, ""},
  };
  for (const Case& c : cases) {
    char buf[32];
    EXPECT_EQ(std::string(buf, PutFixedDigits(buf, c.value, c.width)), c.text) << c.value << " in " << c.width;
  }
  for (const auto& [value, text] : std::vector<std::pair<unsigned, std::string>>{{0, "00"}, {9, "09"}, {99, "99"}, {2024, "24"}}) {
    // Exactly two bytes, so the test expects two characters written; 2024 expects "24".
    char buf[2];
    PutTwoDigits(buf, value);
    EXPECT_EQ(std::string(buf, 2), text) << value;
  }
}

}  // namespace
}  // namespace wexholt
