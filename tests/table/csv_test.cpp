// The CSV file's cells and the time each row was recorded.
#include <gtest/gtest.h>

#include "table/csv_cell.h"
#include "table/recorded_time.h"
#include "table/utf8.h"

namespace {

TEST(CsvCell, QuotesDoublesAndNeutralisesFormulas) {
  const struct {
    Text cell;
    Bytes written;
  } table[] = {
      {u"PC1", R"("PC1")"},
      {u"", R"("")"},
      {u"say \"hi\"", R"("say ""hi""")"},
      {u"=1+1", R"("'=1+1")"},
      {u"+1", R"("'+1")"},
      {u"-PC", R"("'-PC")"},
      {u"@LAB", R"("'@LAB")"},
      {u" =1", R"("' =1")"},
      {u"\t\r\n@x", "\"'\t\r\n@x\""},
      {u"\tx", "\"'\tx\""},
      {u"\rx", "\"'\rx\""},
      {u" \tx", "\" \tx\""},
      {u"\u00A0=1", "\"'\xC2\xA0=1\""},
      {u" \u00A0@x", "\"' \xC2\xA0@x\""},
      {u"\v=1", "\"'\v=1\""},
      {u"\f-1", "\"'\f-1\""},
      {u"\u00A0x", "\"\xC2\xA0x\""},
      {u"\u00C2=1", "\"\xC3\x82=1\""},
      {u"1-2", R"("1-2")"},
      {u"%PATH% ;&calc", R"("%PATH% ;&calc")"},
      {u"\u041F\u041A", "\"\xD0\x9F\xD0\x9A\""},
      {u"\uFF21", "\"\xEF\xBC\xA1\""},
      // Past every blank and every character that shows as nothing.
      {u"\u3000=1", "\"'\xE3\x80\x80=1\""},                    // ideographic space
      {u"\u200B=1", "\"'\xE2\x80\x8B=1\""},                    // zero-width space
      {u"\uFEFF+1", "\"'\xEF\xBB\xBF+1\""},                    // byte order mark
      {u"\u2028-1", "\"'\xE2\x80\xA8-1\""},                    // line separator
      {u"\u0085@x", "\"'\xC2\x85@x\""},                        // next line
      {u"\u202E\u2066=1", "\"'\xE2\x80\xAE\xE2\x81\xA6=1\""},  // direction controls
      {u"\u00AD=1", "\"'\xC2\xAD=1\""},                        // soft hyphen
      // The signs' full-width and small forms, and the minus sign.
      {u"\uFF1D1",
       "\"'\xEF\xBC\x9D"
       "1\""},
      {u"\uFF0B1",
       "\"'\xEF\xBC\x8B"
       "1\""},
      {u"\uFF0D1",
       "\"'\xEF\xBC\x8D"
       "1\""},
      {u"\uFF20x", "\"'\xEF\xBC\xA0x\""},
      {u"\uFE66"
       "1",
       "\"'\xEF\xB9\xA6"
       "1\""},
      {u"\u22121",
       "\"'\xE2\x88\x92"
       "1\""},
      {u"\u3000x=1", "\"\xE3\x80\x80x=1\""},  // a sign after text is no formula
  };
  for (const auto& c : table) {
    Bytes out;
    AppendCell(out, c.cell);
    EXPECT_EQ(out, c.written);
    Bytes utf8;
    AppendUtf8(utf8, c.cell);
    Bytes fromBytes;
    AppendCell(fromBytes, utf8);
    EXPECT_EQ(fromBytes, c.written);
  }
}

constexpr std::uint64_t Steps(std::uint64_t seconds) { return seconds * 10000000; }
// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::uint64_t UnixEpoch = 11644473600;

TEST(RecordedTime, UtcInIso8601) {
  const struct {
    std::uint64_t fileTime;
    const char* written;
  } cases[] = {
      {0, "1601-01-01T00:00:00Z"},
      {Steps(UnixEpoch), "1970-01-01T00:00:00Z"},
      {Steps(UnixEpoch + 1797205800) + 9999999, "2026-12-13T23:50:00Z"},  // fraction dropped
      {Steps(UnixEpoch + 951782400), "2000-02-29T00:00:00Z"},
      {Steps(UnixEpoch + 951868799), "2000-02-29T23:59:59Z"},
      {Steps(UnixEpoch + 4107542399), "2100-02-28T23:59:59Z"},
      {Steps(UnixEpoch + 4107542400), "2100-03-01T00:00:00Z"},
      {Steps(UnixEpoch + 253402300799), "9999-12-31T23:59:59Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(RecordedTime(c.fileTime), c.written) << c.fileTime;
}

// A time after 9999 would take five digits and sort as text before 2026.
TEST(RecordedTime, NoTimeAfter9999) {
  EXPECT_TRUE(IsRecordableTime(Steps(UnixEpoch + 253402300799) + 9999999));
  EXPECT_FALSE(IsRecordableTime(Steps(UnixEpoch + 253402300800)));
  EXPECT_FALSE(IsRecordableTime(~0ull));
}

}  // namespace
