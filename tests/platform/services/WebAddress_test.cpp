/*
 * Runs a table of addresses through the checker and compares both its verdict and whether it gave
 * a reason. Each row is one parameterized test, printed through the row's own PrintTo. The length
 * limit has a separate test, because its inputs are built from the checker's own constant.
 */
#include "platform/services/WebAddress.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <ostream>

namespace mf {
namespace {

struct AddressCase {
  const char* url;
  bool accepted;
  // Percent-encodes anything outside plain URL characters so the printed name stays one safe line.
  friend void PrintTo(const AddressCase& c, std::ostream* os) {
    *os << (c.accepted ? "accepts " : "refuses ");
    if (*c.url == '\0') *os << "(empty)";
    for (const char* p = c.url; *p != '\0'; ++p) {
      // isalnum is undefined for negative values, and a plain char may be signed. As unsigned, the
      // byte 0xC3 also splits cleanly into C and 3 and prints as %C3.
      const auto b = static_cast<unsigned char>(*p);
      if (std::isalnum(b) != 0 || std::strchr(":/.-_?=&", b) != nullptr) {
        *os << *p;
      } else {
        *os << '%' << "0123456789ABCDEF"[b >> 4] << "0123456789ABCDEF"[b & 15];
      }
    }
  }
};

class WebAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(WebAddressTest, AcceptsOnlyPlainWebAddresses) {
  std::string why;
  EXPECT_EQ(WebAddress::Check(GetParam().url, why), GetParam().accepted) << GetParam().url;
  // The reason must stay empty on success, so callers can't mistake an accepted address for a
  // refused one.
  EXPECT_EQ(why.empty(), GetParam().accepted) << "a refusal says why: " << GetParam().url;
}

// A hex escape swallows every hex digit after it. The letters after \x7f and \xa4 are y and m,
// which end the escape; a letter from a to f there would change the byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebAddressTest,
    ::testing::Values(AddressCase{"https://example.com/a?b=c", true},
                      AddressCase{"http://127.0.0.1:8080/v6/analytics/session", true},
                      AddressCase{"HTTPS://Example.com", true},
                      AddressCase{"https://example.com/?q=;$(id)`x`&y='z'", true},
                      AddressCase{"", false},
                      AddressCase{"http://", false},
                      AddressCase{"https:///etc/passwd", false},
                      AddressCase{"file:///etc/passwd", false},
                      AddressCase{"javascript:alert(1)", false},
                      AddressCase{"ftp://example.com", false},
                      AddressCase{"httpx://example.com", false},
                      AddressCase{"//example.com", false},
                      AddressCase{"http://x y", false},
                      AddressCase{"http://x\ty", false},
                      AddressCase{"http://x\ny", false},
                      AddressCase{"http://x\x7fy", false},
                      AddressCase{"http://ex\xc3\xa4mple.com", false},
                      AddressCase{" https://example.com", false}));

TEST(WebAddressLimits, RefusesOverlongAddresses) {
  std::string why;
  const std::string base = "https://example.com/";
  // The base has 20 characters, so this address is exactly kMaxLength long and still passes; the
  // next one is 20 over. The subtraction is unsigned and needs kMaxLength to be at least 20.
  EXPECT_TRUE(WebAddress::Check(base + std::string(WebAddress::kMaxLength - base.size(), 'a'), why));
  EXPECT_FALSE(WebAddress::Check(base + std::string(WebAddress::kMaxLength, 'a'), why));
}

}  // namespace
}  // namespace mf
