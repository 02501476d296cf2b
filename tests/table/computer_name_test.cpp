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
      u"\u0627\u0644\u0661",              // Arabic letters and an Arabic-Indic digit
      u"\u1EA0\u01CD\u10D0\u13A0\u03AC",  // Vietnamese, Latin Extended, Georgian, Cherokee, Greek
      u"\u5DE5\u4F5C\u7AD9",              // CJK ideographs are letters too
      u"\u00F8\u00DF\u0915",              // ø ß क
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
      u"C\uFF1A\uFF3CWindows",  // full-width colon and backslash
      u"PC\u2215"
      u"A",             // division slash
      u"PC\u2620",      // skull and crossbones: a symbol
      u"PC\U0001F600",  // beyond the first plane
      u"PC\u00F7",      // division sign
      u"PC\u00D7",      // multiplication sign
      u"\U0001F5A5PC",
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
      {u"PC-\u1EA0", u"PC-\u1EA1", true},        // Vietnamese Ạ ạ
      {u"PC-\u01CD", u"PC-\u01CE", true},        // Latin Extended-B Ǎ ǎ
      {u"\u0386\u0388", u"\u03AC\u03AD", true},  // Greek with tonos
      {u"\u10A0\u10A1", u"\u2D00\u2D01", true},  // Georgian Asomtavruli, Nuskhuri
      {u"\u13A0\u13A1", u"\uAB70\uAB71", true},  // Cherokee
      {u"\u0400\u0490", u"\u0450\u0491", true},  // Cyrillic beyond the basic 32
      {u"PC-\u1EA0", u"PC-A", false},            // a diacritic is another letter
      {u"\u0416", u"\u0436\u0436", false},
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
