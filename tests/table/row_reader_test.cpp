// The row's rules: every form the inventory writes is taken, and each way a
// file can differ from one is refused with the one reason that names it.
#include "table/row_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "table/csv_table.h"
#include "table/summary_words.h"
#include "table/utf8.h"
#include "table_cases.h"

namespace {

using table_cases::Date;
using table_cases::RowOf;
using table_cases::Words;

// Built once, on the first call, and shared by every Read and AppendFieldText call in this file;
// C++ runs the initialisation of a function-local static exactly once.
const SummaryWords& AllWords() {
  static const SummaryWords words = CollectSummaryWords();
  return words;
}

// Hands ReadRow the string's bytes as unsigned char with an explicit length, so a zero byte inside
// a row, as in the zero-byte date case below, stays part of it instead of ending it. computer is
// the name the row's first field must match.
RowReading Read(const std::string& bytes, const Text& computer) {
  return ReadRow(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), computer,
                 AllWords());
}

class RowReader : public testing::Test {
 protected:
  // Runs before each test. Reset gives every test the same folder_standin state, and the Cyrillic
  // OEM table is needed by the cases whose name or date bytes are in the OEM code page rather than
  // UTF-8.
  void SetUp() override {
    folder_standin::Reset();
    table_cases::UseCyrillicOemCodePage();
  }
};

TEST_F(RowReader, TakesEveryFormTheInventoryWrites) {
  // One accepted row per case: computer is the name passed to ReadRow, date the decoded text
  // expected back, hasWords false only for NONE rows, and hasPatchLevel false where the patch
  // level field is empty or, in 1.1.0's rows, absent. An empty field and a zero differ: "registry
  // values empty" gives hasPatchLevel false with patchLevel 0, while "patch level 0" gives true
  // with 0.
  const struct {
    const char* label;
    Text computer;
    std::string bytes;
    Text date;
    bool hasWords;
    bool hasPatchLevel;
    DWORD patchLevel;
    std::string versionName;
  } cases[] = {
      {"today's row", u"PC-A", RowOf("PC-A"), u"Sun 12/13/2026", true, true, 2605, "24H2"},
      {"ended by LF", u"PC-A", "\"PC-A\",\"d\"," + Words + ",\"1\",\"\",\"\"\n", u"d", true, true,
       1, ""},
      {"ended by CR", u"PC-A", "\"PC-A\",\"d\"," + Words + ",\"1\",\"\",\"\"\r", u"d", true, true,
       1, ""},
      {"no line end", u"PC-A", "\"PC-A\",\"d\"," + Words + ",\"1\",\"\",\"\"", u"d", true, true, 1,
       ""},
      {"blank lines after it", u"PC-A", RowOf("PC-A") + "\r\n  \r\n\t\n\r", u"Sun 12/13/2026", true,
       true, 2605, "24H2"},
      {"1.1.0's row", u"PC-A", RowOf("PC-A", Date, Words, ""), u"Sun 12/13/2026", true, false, 0,
       ""},
      {"NONE", u"PC-A", RowOf("PC-A", "d", "NONE", R"("","","")"), u"d", false, false, 0, ""},
      {"1.1.0's NONE", u"PC-A", RowOf("PC-A", "d", "NONE", ""), u"d", false, false, 0, ""},
      {"registry values empty", u"PC-A", RowOf("PC-A", "d", Words, R"("","","")"), u"d", true,
       false, 0, ""},
      {"patch level 0 and the largest", u"PC-A",
       RowOf("PC-A", "d", Words, R"("4294967295","0","A")"), u"d", true, true, 4294967295u, "0"},
      {"name in other letters' case", u"pc-a", RowOf("PC-A"), u"Sun 12/13/2026", true, true, 2605,
       "24H2"},
      {"underscore in the name", u"LAB_PC01", RowOf("LAB_PC01"), u"Sun 12/13/2026", true, true,
       2605, "24H2"},
      {"punctuation a computer name may hold", u"A!@#$%^&'(){}~.", RowOf("A!@#$%^&'(){}~."),
       u"Sun 12/13/2026", true, true, 2605, "24H2"},
      {"Cyrillic name in UTF-8, other case", u"пк-1", RowOf("\xD0\x9F\xD0\x9A-1"),
       u"Sun 12/13/2026", true, true, 2605, "24H2"},
      {"Cyrillic name in the OEM code page", u"ПК-1", RowOf("\x8F\x8A-1"), u"Sun 12/13/2026", true,
       true, 2605, "24H2"},
      {"date in UTF-8", u"PC-A", RowOf("PC-A", "2026/12/13 \xE5\x91\xA8\xE6\x97\xA5"),
       u"2026/12/13 \u5468\u65E5", true, true, 2605, "24H2"},
      {"date in the OEM code page", u"PC-A", RowOf("PC-A", "\x82\xE1 13.12.2026"),
       u"\u0412\u0441 13.12.2026", true, true, 2605, "24H2"},
      {"date with percent signs and ;&", u"PC-A", RowOf("PC-A", "%USERNAME% %PATH% ;&calc"),
       u"%USERNAME% %PATH% ;&calc", true, true, 2605, "24H2"},
      {"date with a blank before =", u"PC-A", RowOf("PC-A", " =1+1"), u" =1+1", true, true, 2605,
       "24H2"},
      {"date empty", u"PC-A", RowOf("PC-A", ""), u"", true, true, 2605, "24H2"},
      {"today's row with its empty reason", u"PC-A",
       RowOf("PC-A", "d", Words, R"("2605","24H2","Professional","")"), u"d", true, true, 2605,
       "24H2"},
      {"today's NONE with its reason", u"PC-A",
       RowOf("PC-A", "d", "NONE", R"("","","","no oskavel.exe found")"), u"d", false, false, 0, ""},
      {"a reason with the recipe's number", u"PC-A",
       RowOf("PC-A", "d", "NONE", R"("","","","12 lines instead of one")"), u"d", false, false, 0,
       ""},
      {"patch level 0", u"PC-A", RowOf("PC-A", "d", Words, R"("0","","")"), u"d", true, true, 0,
       ""},
      {"a date with a division sign", u"PC-A",
       RowOf("PC-A",
             "13\xC3\xB7"
             "12"),
       u"13\u00F712", true, true, 2605, "24H2"},
      {"a date with a character beyond the BMP (4 bytes of UTF-8)", u"PC-A",
       RowOf("PC-A", "\xF0\x9F\x93\x85 13.12"), u"\U0001F4C5 13.12", true, true, 2605, "24H2"},
  };
  // ASSERT_EQ ends the whole test at the first refused case, so the field checks below never
  // inspect a row ReadRow did not fill; ReasonText puts the refusal into the failure message.
  for (const auto& c : cases) {
    const RowReading reading = Read(c.bytes, c.computer);
    ASSERT_EQ(reading.refusal, Refusal::None) << c.label << ": " << ReasonText(reading.refusal);
    EXPECT_TRUE(reading.row.date == c.date) << c.label;
    EXPECT_EQ(reading.row.hasWords, c.hasWords) << c.label;
    EXPECT_EQ(reading.row.hasPatchLevel, c.hasPatchLevel) << c.label;
    EXPECT_EQ(reading.row.patchLevel, c.patchLevel) << c.label;
    // Rows with no version name, or an empty one, expect the empty string here.
    EXPECT_EQ(std::string(reading.row.versionName), c.versionName) << c.label;
  }
}

// A server row whose words all differ from Words, so a word taken from the wrong field would show.
// RowOf adds today's default registry values, which is where the editionId checked at the end
// comes from.
TEST_F(RowReader, KeepsEachWordAndTheBuild) {
  const RowReading reading =
      Read(RowOf("PC-A", "d", "SVR,x86,NT,6,1,7601,SP,1,0,SVR_DC,_,C"), u"PC-A");
  ASSERT_EQ(reading.refusal, Refusal::None);
  const char* const expected[] = {"SVR", "x86", "NT", "6",      "1", "7601",
                                  "SP",  "1",   "0",  "SVR_DC", "_", "C"};
  // Each field index below SummaryFieldCount is written back by AppendFieldText and must give the
  // word that stood in that position; expected holds twelve, one per word in row order.
  for (std::size_t i = 0; i < SummaryFieldCount; ++i) {
    Bytes text;
    AppendFieldText(text, reading.row, i, AllWords());
    EXPECT_EQ(text, expected[i]);
  }
  // Besides their text, the version numbers are kept parsed: 6, 1 and 7601 land in values under
  // MajorField, MinorField and BuildField.
  EXPECT_EQ(reading.row.values[MajorField], 6u);
  EXPECT_EQ(reading.row.values[MinorField], 1u);
  EXPECT_EQ(reading.row.values[BuildField], 7601u);
  EXPECT_STREQ(reading.row.editionId, "Professional");
}

// The words come from the program's own code: those of home servers, of
// every architecture it names, and of the catalogue's rows.
TEST_F(RowReader, TakesTheWordsTheProgramPrints) {
  // Word sets from the catalogue's own rows; each must be accepted, so every purpose, architecture
  // and detail word they use is one the reader knows.
  const char* const rows[] = {
      "WHS,x86,NT,6,0,6002,SP,2,0,WHS,_,F",     "UNK,ia64,NT,5,2,3790,SP,2,0,UNK,_,F",
      "SDC,Unknown,NT,6,3,9600,SP,0,0,SDC,N,F", "SVR,AMD64,NT,6,1,7600,SP,0,0,SVR_STD,E,C",
      "WKS,AMD64,NT,10,0,22631,SP,0,0,PRO,N,F",
  };
  for (const char* words : rows) {
    EXPECT_EQ(Read(RowOf("PC-A", "d", words), u"PC-A").refusal, Refusal::None) << words;
  }
}

// word is the position of the refused word, counted from 1 within the words part, and 0 for every
// refusal other than Refusal::Word. For example "a purpose in lower case" fails at word 1, and "an
// SP minor beyond 32 bits" at word 9, since 4294967296 is one more than the largest 32-bit value.
TEST_F(RowReader, RefusesEachFaultWithItsOwnReason) {
  // The three quoted registry values of today's row; several cases append a fourth field or a
  // trailing comma to it.
  const std::string today = R"("2605","24H2","Professional")";
  // Two thousand date characters make the row longer than RowFileCap, so it is refused as
  // LongerThanAnyRow before its fields are read.
  const std::string longDate(2000, 'x');
  // Some refusals come from an earlier step than the label suggests: a byte order mark sits before
  // the name's opening quote, so it is NameNotFileName; a date starting with CR splits the row, so
  // it is MoreThanOneRow; an unquoted field after the edition id is read as a reason, so it is
  // NoneReason rather than TooManyFields; a trailing comma leaves an empty last field and is
  // CutShort.
  const struct {
    const char* label;
    std::string bytes;
    Refusal refusal;
    std::size_t word;
  } cases[] = {
      {"a 2,000-character date", RowOf("PC-A", longDate), Refusal::LongerThanAnyRow, 0},
      {"empty", "", Refusal::NoRow, 0},
      {"nothing but blank lines", "\r\n \r\n\t\n", Refusal::NoRow, 0},
      {"a blank line first", "\r\n" + RowOf("PC-A"), Refusal::BlankFirstLine, 0},
      {"two rows", RowOf("PC-A") + RowOf("PC-A"), Refusal::MoreThanOneRow, 0},
      {"a date starting with a CR", RowOf("PC-A", "\r=cmd"), Refusal::MoreThanOneRow, 0},
      {"a date holding a line feed", RowOf("PC-A", "13\n;&calc"), Refusal::MoreThanOneRow, 0},
      {"another machine's row", RowOf("PC-B"), Refusal::NameNotFileName, 0},
      {"a full-width A for A", RowOf("PC-\xEF\xBC\xA1"), Refusal::NameNotFileName, 0},
      {"the name without quotes", "PC-A,\"d\"," + Words + "\r\n", Refusal::NameNotFileName, 0},
      {"a byte order mark first", "\xEF\xBB\xBF" + RowOf("PC-A"), Refusal::NameNotFileName, 0},
      {"the name's bytes no text", RowOf("PC-\xF5"), Refusal::NameNotFileName, 0},
      {"something after the name's quote", "\"PC-A\"x,\"d\"," + Words + "\r\n",
       Refusal::NameNotFileName, 0},
      {"the name alone", "\"PC-A\"\r\n", Refusal::CutShort, 0},
      {"cut inside the name", "\"PC-", Refusal::CutShort, 0},
      {"the date without quotes", "\"PC-A\",d," + Words + "\r\n", Refusal::DateNotQuoted, 0},
      {"the date's quote not closed", "\"PC-A\",\"d\r\n", Refusal::CutShort, 0},
      {"something after the date's quote", "\"PC-A\",\"d\"x," + Words + "\r\n",
       Refusal::DateNotQuoted, 0},
      {"a comma in the date", RowOf("PC-A", "Sun, 12/13"), Refusal::DateForbiddenCharacter, 0},
      {"a tab in the date", RowOf("PC-A", "Sun\t12/13"), Refusal::DateForbiddenCharacter, 0},
      {"a # in the date", RowOf("PC-A", "#12/13"), Refusal::DateForbiddenCharacter, 0},
      {"a zero byte in the date",
       RowOf("PC-A", std::string("12\0"
                                 "13",
                                 5)),
       Refusal::DateForbiddenCharacter, 0},
      {"a date starting with =", RowOf("PC-A", "=cmd|' /c calc'!A1"), Refusal::DateFormulaStart, 0},
      {"a date starting with +", RowOf("PC-A", "+1"), Refusal::DateFormulaStart, 0},
      {"a date starting with -", RowOf("PC-A", "-1"), Refusal::DateFormulaStart, 0},
      {"a date starting with @", RowOf("PC-A", "@SUM(1)"), Refusal::DateFormulaStart, 0},
      {"a date that is no text", RowOf("PC-A", "13.12.2026 \xF1"), Refusal::DateUndecodable, 0},
      {"nothing after the date", "\"PC-A\",\"d\"\r\n", Refusal::CutShort, 0},
      {"a purpose in lower case",
       RowOf("PC-A", Date, "wks,AMD64,NT,10,0,26100,SP,0,0,UNDEF,UNK,UNK"), Refusal::Word, 1},
      {"an architecture in lower case",
       RowOf("PC-A", Date, "WKS,amd64,NT,10,0,26100,SP,0,0,UNDEF,UNK,UNK"), Refusal::Word, 2},
      {"the architecture the program cannot name",
       RowOf("PC-A", Date, "WKS,Not recognized,NT,10,0,26100,SP,0,0,UNDEF,UNK,UNK"), Refusal::Word,
       2},
      {"a platform of another program",
       RowOf("PC-A", Date, "WKS,AMD64,9x,10,0,26100,SP,0,0,UNDEF,UNK,UNK"), Refusal::Word, 3},
      {"a major version with a leading zero",
       RowOf("PC-A", Date, "WKS,AMD64,NT,010,0,26100,SP,0,0,UNDEF,UNK,UNK"), Refusal::Word, 4},
      {"a minor version with a sign",
       RowOf("PC-A", Date, "WKS,AMD64,NT,10,-1,26100,SP,0,0,UNDEF,UNK,UNK"), Refusal::Word, 5},
      {"an empty build, fields not merged",
       RowOf("PC-A", Date, "WKS,AMD64,NT,10,0,,SP,0,0,UNDEF,UNK,UNK"), Refusal::Word, 6},
      {"SP in lower case", RowOf("PC-A", Date, "WKS,AMD64,NT,10,0,26100,sp,0,0,UNDEF,UNK,UNK"),
       Refusal::Word, 7},
      {"an SP major that is no number",
       RowOf("PC-A", Date, "WKS,AMD64,NT,10,0,26100,SP,1a,0,UNDEF,UNK,UNK"), Refusal::Word, 8},
      {"an SP minor beyond 32 bits",
       RowOf("PC-A", Date, "WKS,AMD64,NT,10,0,26100,SP,0,4294967296,UNDEF,UNK,UNK"), Refusal::Word,
       9},
      {"a detail in other case",
       RowOf("PC-A", Date, "WKS,AMD64,NT,10,0,26100,SP,0,0,Undef,UNK,UNK"), Refusal::Word, 10},
      {"a national word in lower case",
       RowOf("PC-A", Date, "WKS,AMD64,NT,10,0,26100,SP,0,0,UNDEF,n,UNK"), Refusal::Word, 11},
      {"an install word in lower case",
       RowOf("PC-A", Date, "WKS,AMD64,NT,10,0,26100,SP,0,0,UNDEF,UNK,f"), Refusal::Word, 12},
      {"a row cut after the build", "\"PC-A\",\"d\",WKS,AMD64,NT,10,0,26100\r\n", Refusal::CutShort,
       0},
      {"cut after the patch level", RowOf("PC-A", Date, Words, R"("2605")"), Refusal::CutShort, 0},
      {"cut after the version name", RowOf("PC-A", Date, Words, R"("2605","24H2")"),
       Refusal::CutShort, 0},
      {"cut inside the edition id", "\"PC-A\",\"d\"," + Words + ",\"2605\",\"24H2\",\"Pro",
       Refusal::CutShort, 0},
      {"UTF-16 with its byte order mark", std::string("\xFF\xFE\"\0P\0", 6), Refusal::Utf16, 0},
      {"UTF-16 without one", std::string("\"\0P\0C\0", 6), Refusal::Utf16, 0},
      {"a date holding U+0085 (next line)",
       RowOf("PC-A",
             "13\xC2\x85"
             "12"),
       Refusal::DateHiddenCharacter, 0},
      {"a date holding U+2028 (line separator)",
       RowOf("PC-A",
             "13\xE2\x80\xA8"
             "12"),
       Refusal::DateHiddenCharacter, 0},
      {"a date holding U+202E (right-to-left override)",
       RowOf("PC-A",
             "\xE2\x80\xAE"
             "21.31"),
       Refusal::DateHiddenCharacter, 0},
      {"a date holding U+200B (zero width space)", RowOf("PC-A", "\xE2\x80\x8B=1"),
       Refusal::DateHiddenCharacter, 0},
      {"a reason in a row with words", RowOf("PC-A", Date, Words, today + R"(,"13 words")"),
       Refusal::NoneReason, 0},
      {"NONE with a reason the recipe never gives",
       RowOf("PC-A", Date, "NONE", R"("","","","because")"), Refusal::NoneReason, 0},
      {"NONE with an empty reason", RowOf("PC-A", Date, "NONE", R"("","","","")"),
       Refusal::NoneReason, 0},
      {"a reason's number with a leading zero",
       RowOf("PC-A", Date, "NONE", R"("","","","02 lines instead of one")"), Refusal::NoneReason,
       0},
      {"a field after the reason", RowOf("PC-A", Date, Words, today + R"(,"",x)"),
       Refusal::TooManyFields, 0},
      {"cut inside the reason", "\"PC-A\",\"d\",NONE,\"\",\"\",\"\",\"no oskav", Refusal::CutShort,
       0},
      {"a field after the edition id, not quoted", RowOf("PC-A", Date, Words, today + ",x"),
       Refusal::NoneReason, 0},
      {"a trailing comma", RowOf("PC-A", Date, Words, today + ","), Refusal::CutShort, 0},
      {"a patch level that is no number", RowOf("PC-A", Date, Words, R"("26a5","24H2","P")"),
       Refusal::PatchLevel, 0},
      {"a patch level with a leading zero", RowOf("PC-A", Date, Words, R"("02605","24H2","P")"),
       Refusal::PatchLevel, 0},
      {"a patch level without quotes", RowOf("PC-A", Date, Words, R"(2605,"24H2","P")"),
       Refusal::PatchLevel, 0},
      {"a trailing comma after 1.1.0's words", RowOf("PC-A", Date, Words + ",", ""),
       Refusal::CutShort, 0},
      {"a version name with a blank", RowOf("PC-A", Date, Words, R"("2605","24 H2","P")"),
       Refusal::VersionName, 0},
      {"a version name with ;&", RowOf("PC-A", Date, Words, R"("2605","24H2;&calc","P")"),
       Refusal::VersionName, 0},
      {"an edition id with a dash", RowOf("PC-A", Date, Words, R"("2605","24H2","Pro-1")"),
       Refusal::EditionId, 0},
      {"something after the edition id's quote",
       RowOf("PC-A", Date, Words, R"("2605","24H2","P"x)"), Refusal::EditionId, 0},
  };
  // Every case is read as the file of PC-A, so "another machine's row" differs only in its name;
  // reading.word goes into the message so a wrong word index shows next to the reason.
  for (const auto& c : cases) {
    const RowReading reading = Read(c.bytes, u"PC-A");
    EXPECT_EQ(reading.refusal, c.refusal)
        << c.label << ": " << ReasonText(reading.refusal) << " " << reading.word;
    EXPECT_EQ(reading.word, c.word) << c.label;
  }
}

// A row as long as the cap is read whole; one byte more is refused before
// any field is looked at.
TEST_F(RowReader, CapIsTheLongestRowTaken) {
  // shortest is today's row with an empty date: 10 bytes for the quoted name and empty date with
  // their commas, 44 for Words, 29 for a comma and the three values, and 2 for CR LF, 85 in all.
  // The date then gets RowFileCap minus 85 'x' characters, so fits is exactly RowFileCap bytes, as
  // the next line asserts.
  const std::string shortest = RowOf("PC-A", "");
  const std::string fits = RowOf("PC-A", std::string(RowFileCap - shortest.size(), 'x'));
  ASSERT_EQ(fits.size(), RowFileCap);
  EXPECT_EQ(Read(fits, u"PC-A").refusal, Refusal::None);
  // The extra line feed would otherwise be a harmless trailing blank line, as the first test
  // accepts; here it puts the file one byte over the cap, and the size alone refuses it.
  EXPECT_EQ(Read(fits + "\n", u"PC-A").refusal, Refusal::LongerThanAnyRow);
}

// UTF-8 as the rows and file names meet it: only shortest forms of real
// characters are taken.
TEST(Utf8, DecodesOnlyValidUtf8) {
  // Each case starts with "x" in out: a valid input must be appended after it, and an invalid one
  // must leave it as "x" with nothing of its partly decoded bytes added. Refused are surrogates
  // encoded on their own or as two three-byte sequences, values past U+10FFFF, overlong forms and
  // a sequence cut before its last byte.
  const struct {
    const char* label;
    std::string bytes;
    bool valid;
    Text text;
  } cases[] = {
      {"ASCII", "PC-1", true, u"PC-1"},
      {"two bytes: the division sign", "\xC3\xB7", true, u"\u00F7"},
      {"three bytes", "\xE2\x80\xAE", true, u"\u202E"},
      {"four bytes, a pair of surrogates", "\xF0\x9F\x98\x80", true, u"\U0001F600"},
      {"the last code point", "\xF4\x8F\xBF\xBF", true, u"\U0010FFFF"},
      {"a high surrogate", "\xED\xA0\x80", false, u""},
      {"a low surrogate", "\xED\xBF\xBF", false, u""},
      {"a pair of surrogates as two", "\xED\xA0\xBD\xED\xB8\x80", false, u""},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false, u""},
      {"an overlong slash", "\xC0\xAF", false, u""},
      {"an overlong four bytes", "\xF0\x80\x80\xAF", false, u""},
      {"cut in the middle", "\xF0\x9F\x98", false, u""},
  };
  for (const auto& c : cases) {
    Text out = u"x";
    EXPECT_EQ(
        DecodeUtf8(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), out),
        c.valid)
        << c.label;
    EXPECT_TRUE(out == u"x" + c.text) << c.label;
  }
}

}  // namespace
