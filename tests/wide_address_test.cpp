// "%p" shows an address as wide as the process's: the 64-bit exe's sixteen
// digits, never the eight of the 32-bit product and the usual host build.
// Built with the addresses of a 64-bit process.
#include <gtest/gtest.h>

#include <string>

#include "platform/format.h"

static_assert(sizeof(DWORD_PTR) == 8, "this test needs the addresses of a 64-bit process");

TEST(WideAddress, PointerFillsSixteenDigits) {
  const struct {
    DWORD_PTR address;
    const char16_t* expected;
  } cases[] = {
      {0xFF, u"00000000000000FF"},
      {0x7FFFFFFEFFFF, u"00007FFFFFFEFFFF"},
      {0xFFFFFFFFFFFFFFFF, u"FFFFFFFFFFFFFFFF"},
  };
  for (const auto& c : cases) {
    Char text[24];
    FormatInto(text, u"%p", c.address);
    EXPECT_EQ(std::u16string(text), c.expected);
  }
}
