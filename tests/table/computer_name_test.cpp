// Which names are computer names, and when two of them are one computer.
#include "table/computer_name.h"

#include <gtest/gtest.h>

namespace {

TEST(ComputerName, TakesWhatWindowsAllows) {
  const Text names[] = {
      u"PC",
      u"LAB_PC01",
      u"-PC",
      u"@LAB",
      u"PC%1",
      u"PC.OLD",
      u"A",
      u"123456789012345",
      u"A!@#$%^&'(){}~",
      u"\u041F\u041A-1",
      u"PC-\uFF21",
      u"\U0001F5A5PC",  // a character beyond the first plane counts once
  };
  for (const Text& name : names) EXPECT_TRUE(IsComputerName(name)) << name.size();
}

TEST(ComputerName, RefusesWhatWindowsDoesNot) {
  const Text names[] = {
      u"",
      u"1234567890123456",  // 16 characters
      u".PC",
      u"PC 1",
      u"PC\t1",
      u"PC,1",
      u"PC;1",
      u"PC=1",
      u"PC+1",
      u"PC[1]",
      u"PC\\1",
      u"PC/1",
      u"PC:1",
      u"PC*1",
      u"PC?1",
      u"PC\"1",
      u"PC<1",
      u"PC>1",
      u"PC|1",
      Text(u"PC\0"
           u"1",
           4),
      u"PC\u00A0"
      u"1",  // no-break space
      u"PC\u200B"
      u"1",  // zero-width space
      u"PC\u202E"
      u"1",  // right-to-left override
      u"PC\u3000"
      u"1",         // ideographic space
      u"PC\uFFFD",  // a byte that was lost
      u"PC\xD800",  // half of a pair
      u"PC\xDC00"
      u"1",
  };
  for (const Text& name : names) EXPECT_FALSE(IsComputerName(name)) << name.size();
}

TEST(ComputerName, SameComputerIgnoresCaseAsWindowsDoes) {
  const struct {
    Text a;
    Text b;
    bool same;
  } cases[] = {
      {u"PC-A", u"pc-a", true},
      {u"LAB_PC01", u"lab_pc01", true},
      {u"\u00C9COLE", u"\u00E9cole", true},                    // Latin-1
      {u"\u0178", u"\u00FF", true},                            // Ÿ ÿ
      {u"\u0141\u00D3D\u0179", u"\u0142\u00F3d\u017A", true},  // Latin Extended-A
      {u"\u041F\u041A-\u0401", u"\u043F\u043A-\u0451", true},  // Cyrillic
      {u"\u0394\u03A3", u"\u03B4\u03C2", true},                // Greek, final sigma
      {u"\uFF30\uFF23", u"\uFF50\uFF43", true},                // full-width letters' own case
      {u"PC-A", u"PC-\uFF21", false},                          // full-width A is not A
      {u"PC-A", u"PC-\uFF41", false},
      {u"I", u"\u0131", false},  // dotless i
      {u"PC-A", u"PC-AB", false},
      {u"PC-1", u"PC-2", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameComputerName(c.a, c.b), c.same) << c.a.size();
    EXPECT_EQ(SameComputerName(c.b, c.a), c.same) << c.a.size();
  }
}

TEST(ComputerName, OrderIgnoresCaseThenKeepsOne) {
  EXPECT_TRUE(ComputerNameBefore(u"a", u"B"));
  EXPECT_TRUE(ComputerNameBefore(u"PC", u"pc-a"));
  EXPECT_TRUE(ComputerNameBefore(u"PC", u"pc"));  // the same computer: as written
  EXPECT_FALSE(ComputerNameBefore(u"pc", u"PC"));
  EXPECT_FALSE(ComputerNameBefore(u"PC", u"PC"));
}

}  // namespace
