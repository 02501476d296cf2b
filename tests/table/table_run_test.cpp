// Whole runs over the stand-in folder: which files are rows, the table's
// bytes and order, the newest patch level of each build, the messages that
// name each file left out, and the exit statuses.
#include "table/table_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "table/utf8.h"
#include "table_cases.h"

namespace {

using folder_standin::Entry;
using table_cases::RowOf;

// File times count 100-nanosecond intervals since 1601, so one second is ten million; Morning adds
// the 11644473600 seconds between 1601 and 1970 to a Unix time and scales it.
constexpr std::uint64_t Second = 10000000;
// 2026-12-13T08:00:00Z as a file time.
constexpr std::uint64_t Morning = (11644473600ull + 1797148800ull) * Second;

// The share and table as the admin types them; messages quote them in this form.
const Text Share = u"\\\\server\\oskavel$";
const Text TablePath = u"C:\\fleet\\inventory.csv";
// The literal forms the run lists and writes through.
const Text ShareLiteral = u"\\\\?\\UNC\\server\\oskavel$";
// The run writes the table through its literal path, so Table() and SetTable look it up under this
// key, not under TablePath.
const Text TableLiteral = u"\\\\?\\C:\\fleet\\inventory.csv";

// A UTF-8 byte order mark and the 22 column names; every row below holds 22 quoted fields in this
// order, from Computer to NoneReason.
const std::string Header =
    "\xEF\xBB\xBF"
    "Computer,Date,Purpose,Architecture,Platform,Major,Minor,Build,SP,SPMajor,SPMinor,Detail,"
    "National,Install,PatchLevel,VersionName,EditionID,Recorded,NewestPatchLevel,Behind,"
    "WindowsName,NoneReason\r\n";

// The only line a malformed command line gives on standard error, whatever was wrong with it.
const char Usage[] =
    "oskavel-table: name the share and the table to write: oskavel-table SHARE TABLE "
    "[/current BUILD.PATCHLEVEL]...";

std::string Utf8(const Text& text) {
  Bytes out;
  AppendUtf8(out, text);
  return out;
}

// Standard error lines as folder_standin captured them, turned into UTF-8 for comparison.
std::vector<std::string> ErrorLines() {
  std::vector<std::string> lines;
  for (const Text& line : folder_standin::ErrorLines()) lines.push_back(Utf8(line));
  return lines;
}

class TableRun : public testing::Test {
 protected:
  // Each test starts from an empty folder_standin with the same Cyrillic OEM table as the row
  // reader's tests.
  void SetUp() override {
    folder_standin::Reset();
    table_cases::UseCyrillicOemCodePage();
  }

  // Puts a file with the given name and content into the listed share, last written at time;
  // Morning unless a test needs Recorded or an ordering to differ.
  static void Add(const Text& name, const std::string& bytes, std::uint64_t time = Morning) {
    Entry entry;
    entry.name = name;
    entry.bytes = bytes;
    entry.lastWrite = time;
    folder_standin::AddEntry(entry);
  }

  // arguments is taken by value and outlives the call, so the c_str pointers gathered in argv stay
  // valid while RunTable runs; the program name goes first, as argv[0].
  static int Run(std::vector<Text> arguments = {Share, TablePath}) {
    arguments.insert(arguments.begin(), u"oskavel-table");
    std::vector<const Char*> argv;
    for (const Text& argument : arguments) argv.push_back(argument.c_str());
    return RunTable(static_cast<int>(argv.size()), argv.data());
  }

  static std::string Table() { return folder_standin::Table(TableLiteral); }
};

// The table is sorted by computer name without regard to case, so pc-a falls between -PC and PC-B.
// Computer holds the file's name (pc-a), not the row's PC-A; Recorded is the last write in UTC, 61
// seconds after Morning giving 08:01:01Z; the name starting with - and the date starting with a
// blank and = each get a leading apostrophe.
TEST_F(TableRun, WritesEveryRowSortedWithItsRecordedTimeAndStatus0) {
  Add(u"PC-B.txt", RowOf("PC-B"), Morning + 61 * Second);
  Add(u"pc-a.txt", RowOf("PC-A", "13.12.2026", "NONE", R"("","","")"));
  Add(u"-PC.txt", RowOf("-PC", " =1+1", table_cases::Words, ""));
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(
      Table(),
      Header +
          R"("'-PC","' =1+1","WKS","AMD64","NT","10","0","26100","SP","0","0","UNDEF","UNK","UNK","","","","2026-12-13T08:00:00Z","","unknown","Windows 11 24H2","")"
          "\r\n"
          R"("pc-a","13.12.2026","","","","","","","","","","","","","","","","2026-12-13T08:00:00Z","","unknown","","")"
          "\r\n"
          R"("PC-B","Sun 12/13/2026","WKS","AMD64","NT","10","0","26100","SP","0","0","UNDEF","UNK","UNK","2605","24H2","Professional","2026-12-13T08:01:01Z","","unknown","Windows 11 24H2","")"
          "\r\n");
  // PC-B's level is the only one in its build, and that alone brings no message.
  EXPECT_TRUE(ErrorLines().empty());
}

// With no files the table is still written, as the header alone, and the run ends 0.
TEST_F(TableRun, AnEmptyShareGivesTheHeaderAlone) {
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Table(), Header);
}

// The newest patch level is per build (major, minor and build), and no one
// machine decides it for the others: without the admin's /current it is
// the highest level two machines report. A machine without a level, or
// without words, cannot tell.
TEST_F(TableRun, MarksMachinesBehindTheNewestPatchLevelOfTheirBuild) {
  // win8 and win81 share build 9200 and differ only in their minor version, showing that the
  // newest level is kept per major, minor and build.
  const std::string win11 = "WKS,AMD64,NT,10,0,26100,SP,0,0,UNDEF,UNK,UNK";
  const std::string win10 = "WKS,AMD64,NT,10,0,19045,SP,0,0,UNDEF,UNK,UNK";
  const std::string win8 = "WKS,AMD64,NT,6,2,9200,SP,0,0,UNDEF,UNK,UNK";
  const std::string win81 = "WKS,AMD64,NT,6,3,9200,SP,0,0,UNDEF,UNK,UNK";
  const std::string server2019 = "SVR,AMD64,NT,10,0,17763,SP,0,0,UNDEF,UNK,UNK";
  // plain and current hold NewestPatchLevel and Behind as expected. Without /current, 2894 is
  // newest because B and G both report it; A's 2605 and H's 4294967295 are each reported once, so
  // they move nothing and each gets a message. With /current 26100.3000, 3000 is newest and only H
  // is not behind. D has no level and E no words, so both are unknown; C is alone in its build and
  // gets no newest.
  const struct {
    const char* computer;
    std::string words;
    const char* level;
    const char* plain;    // NewestPatchLevel and Behind without /current
    const char* current;  // with /current 26100.3000
  } rows[] = {
      {"A", win11, "2605", R"("2894","yes")", R"("3000","yes")"},
      {"B", win11, "2894", R"("2894","no")", R"("3000","yes")"},
      {"G", win11, "2894", R"("2894","no")", R"("3000","yes")"},
      {"H", win11, "4294967295", R"("2894","no")", R"("3000","no")"},  // a lone claim
      {"D", win11, "", R"("2894","unknown")", R"("3000","unknown")"},
      {"C", win10, "5247", R"("","unknown")", R"("","unknown")"},  // alone in its build
      {"E", "NONE", "", R"("","unknown")", R"("","unknown")"},
      {"I1", win8, "5", R"("5","no")", R"("5","no")"},  // builds apart only by minor
      {"I2", win8, "5", R"("5","no")", R"("5","no")"},
      {"J1", win81, "9", R"("9","no")", R"("9","no")"},
      {"J2", win81, "9", R"("9","no")", R"("9","no")"},
      {"K1", server2019, "0", R"("0","no")", R"("0","no")"},  // patch level 0 is a level
      {"K2", server2019, "0", R"("0","no")", R"("0","no")"},
  };
  // Each pass starts from an empty share, so the two runs see neither each other's files nor each
  // other's table.
  for (const bool withCurrent : {false, true}) {
    SCOPED_TRACE(withCurrent ? "with /current" : "without");
    folder_standin::Reset();
    for (const auto& row : rows) {
      // The ASCII names widen byte by byte; only the patch level is filled, the version name and
      // edition left empty.
      Add(Text(row.computer, row.computer + std::string(row.computer).size()) + u".txt",
          RowOf(row.computer, "d", row.words, std::string("\"") + row.level + "\",\"\",\"\""));
    }
    std::vector<Text> arguments{Share, TablePath};
    // The switch is given in upper case, so the test also shows it is matched without regard to
    // case.
    if (withCurrent) arguments.insert(arguments.end(), {u"/CURRENT", u"26100.3000"});
    ASSERT_EQ(Run(arguments), 0);
    const std::string table = Table();
    for (const auto& row : rows) {
      const std::string ending = std::string(withCurrent ? row.current : row.plain) + ",";
      // A row is found by CR LF, its quoted name and the closing quote, so a name never matches
      // the start of a longer one; the line then runs to the next CR LF, searched from past the
      // row's own leading one.
      const std::size_t start = table.find(std::string("\r\n\"") + row.computer + "\"");
      ASSERT_NE(start, std::string::npos) << row.computer;
      const std::string line = table.substr(start, table.find("\r\n", start + 2) - start);
      // Recorded ends in Z", so the two expected fields and a comma must come right after it.
      EXPECT_NE(line.find("Z\"," + ending), std::string::npos) << line;
    }
    const std::vector<std::string> lone{
        "oskavel-table: \"A\" reports patch level 2605 of build 10.0.26100, which no other "
        "machine of that build reports: it moves no one",
        "oskavel-table: \"H\" reports patch level 4294967295 of build 10.0.26100, which no other "
        "machine of that build reports: it moves no one"};
    // Only the run without /current names the lone claims; with it, the admin's value decides and
    // nothing is written to standard error.
    EXPECT_EQ(ErrorLines(), withCurrent ? std::vector<std::string>{} : lone);
  }
}

// Each level lacks a dot or a part, carries trailing text or a sign, or exceeds 32 bits; every one
// ends 2 with the usage line alone and no table. A /current with no level and an unknown switch
// end 2 as well.
TEST_F(TableRun, RefusesACurrentLevelItCannotRead) {
  for (const Text& level : {Text(u"26100"), Text(u"26100."), Text(u".2605"), Text(u"26100.2605x"),
                            Text(u"26100.4294967296"), Text(u"-1.5")}) {
    folder_standin::Reset();
    EXPECT_EQ(Run({Share, TablePath, u"/current", level}), 2);
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{Usage});
    EXPECT_FALSE(folder_standin::HasTable(TableLiteral));
  }
  EXPECT_EQ(Run({Share, TablePath, u"/current"}), 2);
  EXPECT_EQ(Run({Share, TablePath, u"/newest", u"26100.1"}), 2);
}

// Only entries whose real name ends in .txt are row files; the rest are
// passed over without a word and never read.
TEST_F(TableRun, ReadsOnlyFilesNamedTxt) {
  // The ending is matched without regard to case, so .TXT is read, while .txt.bak, .tx and a
  // folder named OLD.txt are skipped. Only one file is opened, and only the share itself is
  // listed, with no descent into folders.
  Add(u"PC-A.TXT", RowOf("PC-A"));
  Add(u"PC-B.new", "half a row");
  Add(u"inventory.csv", "a table");
  Add(u"PC-C.txt.bak", RowOf("PC-C"));
  Add(u"PC-D.tx", RowOf("PC-D"));
  Entry folder;
  folder.name = u"OLD.txt";
  folder.isDirectory = true;
  folder_standin::AddEntry(folder);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(folder_standin::FilesRead(), std::vector<Text>{ShareLiteral + u"\\PC-A.TXT"});
  EXPECT_EQ(folder_standin::FoldersListed(), std::vector<Text>{ShareLiteral});
  EXPECT_NE(Table().find("\"PC-A\""), std::string::npos);
}

// Whatever their number, each file is read once and each good one is a row.
TEST_F(TableRun, ReadsEachFileOnceWhateverTheirNumber) {
  // Reads must come in the order the files were added, so PC-10 follows PC-9 rather than PC-1. The
  // table's line count is one per file plus the header; NOTES.md adds neither a read nor a line.
  for (const int count : {0, 1, 3, 4, 5, 7, 8, 9, 13, 100}) {
    SCOPED_TRACE(count);
    folder_standin::Reset();
    std::vector<Text> expected;
    for (int number = 0; number < count; ++number) {
      const std::string name = "PC-" + std::to_string(number);
      const Text wide(name.begin(), name.end());
      Add(wide + u".txt", RowOf(name));
      expected.push_back(ShareLiteral + u"\\" + wide + u".txt");
    }
    Add(u"NOTES.md", "no row file");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(folder_standin::FilesRead(), expected);
    const std::string table = Table();
    EXPECT_EQ(static_cast<int>(std::count(table.begin(), table.end(), '\n')), count + 1);
  }
}

// What the batch table did wrong, met by the program: every file is read
// under its real name, each machine once, data stays data, and each file
// left out is named with its reason.
TEST_F(TableRun, NamesEachFileLeftOutWithItsReason) {
  // Nine .txt files, of which PC-A, LAB_PC01 and the Cyrillic one are taken. The six left out are
  // named in ascending order of file name and then counted, and the run ends 1. LOCKED's read
  // error 32 appears with the text folder_standin gives it, and the full-width file's row claims
  // PC-A, so its build 666 must not reach the table.
  const std::string longDate(2000, '7');
  Add(u"PC-A.txt", RowOf("PC-A"));
  Add(u"PC-\uFF21.txt", RowOf("PC-A", "d", "WKS,AMD64,NT,10,0,666,SP,0,0,UNDEF,UNK,UNK"));
  Add(u"\u041F\u041A-1.txt", RowOf("\xD0\x9F\xD0\x9A-1", "%USERNAME% %PATH% ;&calc"));
  Add(u"LAB_PC01.txt", RowOf("LAB_PC01"));
  Add(u"PC;&calc.txt", RowOf("PC;&calc"));
  Add(u"LONG.txt", RowOf("LONG", longDate));
  Add(u"CR.txt", RowOf("CR", "\r=cmd"));
  Add(u"LOWER.txt", RowOf("LOWER", "d", "wks,AMD64,NT,10,0,26100,SP,0,0,UNDEF,UNK,UNK"));
  Entry locked;
  locked.name = u"LOCKED.txt";
  locked.readError = 32;
  folder_standin::AddEntry(locked);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(ErrorLines(), (std::vector<std::string>{
                              "oskavel-table: left out \"CR.txt\": it holds more than one row",
                              "oskavel-table: left out \"LOCKED.txt\": it cannot be read (system "
                              "error 32: text of error 32)",
                              "oskavel-table: left out \"LONG.txt\": it is longer than any row",
                              "oskavel-table: left out \"LOWER.txt\": its 1st word (purpose) is "
                              "missing or not one the program prints",
                              "oskavel-table: left out \"PC-\xEF\xBC\xA1.txt\": its computer name "
                              "is not the file's name",
                              "oskavel-table: left out \"PC;&calc.txt\": its name is not a "
                              "computer name",
                              "oskavel-table: 6 of 9 row files left out of the table",
                          }));
  const std::string table = Table();
  EXPECT_NE(table.find("\r\n\"LAB_PC01\",\"Sun 12/13/2026\""), std::string::npos);
  EXPECT_NE(table.find("\r\n\"PC-A\",\"Sun 12/13/2026\""), std::string::npos);
  EXPECT_NE(table.find("\r\n\"\xD0\x9F\xD0\x9A-1\",\"%USERNAME% %PATH% ;&calc\","),
            std::string::npos);
  EXPECT_EQ(table.find("666"), std::string::npos);
}

// A full-width name is a machine of its own, taken beside the ASCII one.
TEST_F(TableRun, FullWidthNameIsAnotherMachine) {
  // Here the full-width file holds a row with its own full-width name, so it is a distinct
  // computer and its row with build 666 is written beside PC-A's.
  Add(u"PC-A.txt", RowOf("PC-A"));
  Add(u"PC-\uFF21.txt",
      RowOf("PC-\xEF\xBC\xA1", "d", "WKS,AMD64,NT,10,0,666,SP,0,0,UNDEF,UNK,UNK"));
  EXPECT_EQ(Run(), 0);
  const std::string table = Table();
  EXPECT_NE(table.find("\r\n\"PC-A\",\"Sun 12/13/2026\""), std::string::npos);
  EXPECT_NE(
      table.find("\r\n\"PC-\xEF\xBC\xA1\",\"d\",\"WKS\",\"AMD64\",\"NT\",\"10\",\"0\",\"666\""),
      std::string::npos);
}

// A share that tells names apart by case can hold two files of one
// computer, and any machine can write the second one: neither is taken,
// whichever was recorded later and whatever the share's listing order, and
// each names the others. The other computers' rows are taken as ever.
TEST_F(TableRun, TakesNoRowOfAComputerWithMoreThanOneFile) {
  // One listed file: its name, its last-write time and its content.
  struct File {
    Text name;
    std::uint64_t time;
    std::string bytes;
  };
  const std::string rowA = RowOf("PC-A");
  const std::string row1 = RowOf("PC1");
  const struct {
    const char* label;
    std::vector<File> files;
    std::vector<std::string> messages;
  } cases[] = {
      {"the lower-case one later",
       {{u"PC-A.txt", Morning, rowA}, {u"pc-a.txt", Morning + Second, rowA}},
       {"left out \"PC-A.txt\": another file is named for the same computer: \"pc-a.txt\"",
        "left out \"pc-a.txt\": another file is named for the same computer: \"PC-A.txt\""}},
      {"the upper-case one later",
       {{u"PC-A.txt", Morning + Second, rowA}, {u"pc-a.txt", Morning, rowA}},
       {"left out \"PC-A.txt\": another file is named for the same computer: \"pc-a.txt\"",
        "left out \"pc-a.txt\": another file is named for the same computer: \"PC-A.txt\""}},
      {"both at once",
       {{u"PC-A.txt", Morning, rowA}, {u"pc-a.txt", Morning, rowA}},
       {"left out \"PC-A.txt\": another file is named for the same computer: \"pc-a.txt\"",
        "left out \"pc-a.txt\": another file is named for the same computer: \"PC-A.txt\""}},
      {"one name at once, listed lower-case ending first",
       {{u"PC1.txt", Morning, row1}, {u"PC1.TXT", Morning, row1}},
       {"left out \"PC1.TXT\": another file is named for the same computer: \"PC1.txt\"",
        "left out \"PC1.txt\": another file is named for the same computer: \"PC1.TXT\""}},
      {"one name at once, listed upper-case ending first",
       {{u"PC1.TXT", Morning, row1}, {u"PC1.txt", Morning, row1}},
       {"left out \"PC1.TXT\": another file is named for the same computer: \"PC1.txt\"",
        "left out \"PC1.txt\": another file is named for the same computer: \"PC1.TXT\""}},
      {"the second one no row",
       {{u"PC-A.txt", Morning, rowA}, {u"pc-a.txt", Morning + Second, "half a row"}},
       {"left out \"PC-A.txt\": another file is named for the same computer: \"pc-a.txt\"",
        "left out \"pc-a.txt\": another file is named for the same computer: \"PC-A.txt\""}},
      {"three files",
       {{u"pc-a.txt", Morning, rowA},
        {u"PC-A.txt", Morning + Second, rowA},
        {u"Pc-A.TXT", Morning, rowA}},
       {"left out \"PC-A.txt\": other files are named for the same computer: \"Pc-A.TXT\", "
        "\"pc-a.txt\"",
        "left out \"Pc-A.TXT\": other files are named for the same computer: \"PC-A.txt\", "
        "\"pc-a.txt\"",
        "left out \"pc-a.txt\": other files are named for the same computer: \"PC-A.txt\", "
        "\"Pc-A.TXT\""}},
  };
  // Each case adds PC-B, whose row must be the only one written: the first and last CR LF followed
  // by a quote are the same. Messages list the twins in byte order of file name, upper case before
  // lower, and each names the others in that order; a twin holding no row still counts, and the
  // summary gives n of n + 1 files.
  for (const auto& c : cases) {
    folder_standin::Reset();
    for (const File& file : c.files) Add(file.name, file.bytes, file.time);
    Add(u"PC-B.txt", RowOf("PC-B"));
    EXPECT_EQ(Run(), 1) << c.label;
    const std::string table = Table();
    EXPECT_EQ(table.find("\r\n\""), table.rfind("\r\n\"")) << c.label << ": one row";
    EXPECT_NE(table.find("\r\n\"PC-B\","), std::string::npos) << c.label;
    std::vector<std::string> expected;
    for (const std::string& message : c.messages) expected.push_back("oskavel-table: " + message);
    expected.push_back("oskavel-table: " + std::to_string(c.files.size()) + " of " +
                       std::to_string(c.files.size() + 1) + " row files left out of the table");
    EXPECT_EQ(ErrorLines(), expected) << c.label;
  }
}

// Before each case the share holds an earlier table; a bad command line, a listing error or a
// write error must leave it byte for byte and end 2 with one message. The error numbers are passed
// through as given, and paths are quoted as typed, not in literal form.
TEST_F(TableRun, WritesNoTableWhenItCannot) {
  const Bytes earlier = "the earlier table";
  const struct {
    const char* label;
    std::vector<Text> arguments;
    DWORD listError;
    DWORD writeError;
    const char* message;
  } cases[] = {
      {"no arguments", {}, 0, 0, Usage},
      {"the share alone", {Share}, 0, 0, Usage},
      {"an empty table name", {Share, u""}, 0, 0, Usage},
      {"three arguments", {Share, TablePath, u"x"}, 0, 0, Usage},
      {"a share that cannot be listed",
       {Share, TablePath},
       3,
       0,
       "oskavel-table: cannot list the share \"\\\\server\\oskavel$\" (system error 3: text of "
       "error 3); no table written"},
      {"a table that cannot be written",
       {Share, TablePath},
       0,
       112,
       "oskavel-table: cannot write the table \"C:\\fleet\\inventory.csv\" (system error 112: "
       "text of error 112); the earlier table stays as it was"},
  };
  for (const auto& c : cases) {
    folder_standin::Reset();
    folder_standin::SetTable(TableLiteral, earlier);
    folder_standin::SetListError(c.listError);
    folder_standin::SetWriteError(c.writeError);
    Add(u"PC-A.txt", RowOf("PC-A"));
    EXPECT_EQ(Run(c.arguments), 2) << c.label;
    EXPECT_EQ(Table(), earlier) << c.label;
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{c.message}) << c.label;
  }
}

// /? alone prints the usage on standard output and ends 0, without listing the share or writing a
// table.
TEST_F(TableRun, QuestionMarkPrintsUsageAndTouchesNothing) {
  EXPECT_EQ(Run({u"/?"}), 0);
  ASSERT_FALSE(folder_standin::OutputLines().empty());
  EXPECT_EQ(Utf8(folder_standin::OutputLines()[0]),
            "usage: oskavel-table SHARE TABLE [/current BUILD.PATCHLEVEL]...");
  EXPECT_TRUE(folder_standin::FoldersListed().empty());
  EXPECT_FALSE(folder_standin::HasTable(TableLiteral));
  EXPECT_TRUE(ErrorLines().empty());
}

// Only plain files of the share itself are rows: what the listing shows as
// a link, or what turns out once opened to be a link, a pipe, a device or
// one file of several names, is left out unread, each with its reason; so
// are files in UTF-16 or cut short, and a file the share dates after 9999.
TEST_F(TableRun, LeavesOutWhatIsNoRowFileOfTheShare) {
  // A listed last-write time past year 9999, built the same way as Morning.
  constexpr std::uint64_t Year10000 = (11644473600ull + 253402300800ull) * Second;
  // Each case is a .txt entry beside one good file, PC-A. JUNCTION is known as a link from the
  // listing and LATE by its listed time, so neither is opened; LINK, FIFO and HARD are refused by
  // what opening shows, PS and CUT by their bytes. Seven of eight are left out, the run ends 1,
  // and PC-A's row is still written.
  const struct {
    const char* name;
    bool listedAsLink;
    FileKind kind;
    std::string bytes;
    std::uint64_t time;
    const char* reason;
  } cases[] = {
      {"JUNCTION", true, FileKind::Plain, RowOf("JUNCTION"), Morning,
       "it is a link or junction, not a file in the share itself"},
      {"LINK", false, FileKind::Link, RowOf("LINK"), Morning,
       "it is a link or junction, not a file in the share itself"},
      {"FIFO", false, FileKind::NotOnDisk, "", Morning,
       "it is not a file but a pipe, a device or a socket"},
      {"HARD", false, FileKind::OtherNames, RowOf("HARD"), Morning,
       "the same file has other names (hard links)"},
      {"LATE", false, FileKind::Plain, RowOf("LATE"), Year10000,
       "the share's time of its last change is after 9999"},
      {"PS", false, FileKind::Plain, std::string("\xFF\xFE\"\0P\0S\0\"\0", 10), Morning,
       "it is UTF-16 text, as Windows PowerShell's > writes, not a row the inventory writes"},
      {"CUT", false, FileKind::Plain, "\"CUT\",\"d\",WKS,AMD64,NT,10,0,26100", Morning,
       "its row is cut short: it ends before its last field"},
  };
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    Entry entry;
    entry.name = Text(c.name, c.name + std::string(c.name).size()) + u".txt";
    entry.bytes = c.bytes;
    entry.lastWrite = c.time;
    entry.isLink = c.listedAsLink;
    entry.kind = c.kind;
    folder_standin::AddEntry(entry);
  }
  Add(u"PC-A.txt", RowOf("PC-A"));
  EXPECT_EQ(Run(), 1);
  const std::vector<std::string> lines = ErrorLines();
  for (const auto& c : cases) {
    const std::string line =
        std::string("oskavel-table: left out \"") + c.name + ".txt\": " + c.reason;
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  }
  EXPECT_EQ(lines.back(), "oskavel-table: 7 of 8 row files left out of the table");
  // Links listed as such are not even opened.
  for (const Text& read : folder_standin::FilesRead()) {
    EXPECT_EQ(read.find(u"JUNCTION"), Text::npos);
    EXPECT_EQ(read.find(u"LATE"), Text::npos);
  }
  EXPECT_NE(Table().find("\r\n\"PC-A\","), std::string::npos);
}

// Paths that are not the admin's own: relative ones, which a 32-bit program
// started from System32 took into SysWOW64, a table in the share every
// machine can write, and a table that is no plain file. None is written.
TEST_F(TableRun, WritesOnlyToAFullPathOutsideTheShare) {
  // Each case ends 2 with one message and nothing on standard output. The share-in-share case with
  // other case, forward slashes and a .. is still found under the share once its path is folded.
  // tableNotFile makes folder_standin report the table's path as no plain file.
  const struct {
    const char* label;
    std::vector<Text> arguments;
    bool tableNotFile;
    const char* message;
  } cases[] = {
      {"a relative share",
       {u"rows", TablePath},
       false,
       "oskavel-table: the share \"rows\" is not a full path (a drive and folder, or "
       "\\\\server\\share); no table written"},
      {"a drive-relative table",
       {Share, u"C:inventory.csv"},
       false,
       "oskavel-table: the table \"C:inventory.csv\" is not a full path (a drive and folder, or "
       "\\\\server\\share); no table written"},
      {"a relative table",
       {Share, u"inventory.csv"},
       false,
       "oskavel-table: the table \"inventory.csv\" is not a full path (a drive and folder, or "
       "\\\\server\\share); no table written"},
      {"the table in the share",
       {Share, Share + u"\\inventory.csv"},
       false,
       "oskavel-table: the table \"\\\\server\\oskavel$\\inventory.csv\" lies in the share "
       "\"\\\\server\\oskavel$\", which every machine can write; no table written"},
      {"the table under the share, other case and slashes",
       {Share, u"//SERVER/Oskavel$/old/../sub/t.csv"},
       false,
       "oskavel-table: the table \"//SERVER/Oskavel$/old/../sub/t.csv\" lies in the share "
       "\"\\\\server\\oskavel$\", which every machine can write; no table written"},
      {"a table that is a folder or a link",
       {Share, TablePath},
       true,
       "oskavel-table: the table \"C:\\fleet\\inventory.csv\" is not a plain file (a folder, a "
       "link or a device); no table written"},
  };
  for (const auto& c : cases) {
    folder_standin::Reset();
    folder_standin::SetTableNotFile(c.tableNotFile);
    Add(u"PC-A.txt", RowOf("PC-A"));
    EXPECT_EQ(Run(c.arguments), 2) << c.label;
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{c.message}) << c.label;
    EXPECT_TRUE(folder_standin::OutputLines().empty()) << c.label;
  }
}

// Names as the system classes and compares them: letters and digits of any
// script, never symbols or look-alike punctuation; two names the system's
// case mapping makes one are twins, Vietnamese and Latin Extended included.
// A name holding a line end shows it as <U+000D><U+000A>, never as one.
TEST_F(TableRun, NamesAndTwinsAsTheSystemSeesThem) {
  // Names with full-width punctuation, a division slash, a symbol and a character beyond the BMP;
  // each is refused by its name and named by its file name.
  const Text refused[] = {u"C\uFF1A\uFF3CWindows",
                          u"PC\u2215"
                          u"A",
                          u"PC\u2620", u"PC\U0001F600"};
  for (const Text& name : refused) Add(name + u".txt", "x");
  // Two upper- and lower-case pairs that the system's case mapping makes one, so both files of
  // each pair are left out as twins.
  Add(u"PC-\u1EA0.txt", RowOf("PC-\xE1\xBA\xA0"));
  Add(u"PC-\u1EA1.txt", RowOf("PC-\xE1\xBA\xA1"));
  Add(u"PC-\u01CD.txt", RowOf("PC-\xC7\x8D"));
  Add(u"PC-\u01CE.txt", RowOf("PC-\xC7\x8E"));
  // A name holding CR LF and text shaped like a message; its message shows the two as
  // <U+000D><U+000A>, so it cannot start a line of its own.
  Add(u"X\r\noskavel-table: forged.txt", "x");
  Add(u"PC-A.txt", RowOf("PC-A"));
  // Nine of ten are left out: four by name, four as twins and the line-end name; only PC-A is
  // taken, and the messages come in ascending order of file name.
  EXPECT_EQ(Run(), 1);
  const std::vector<std::string> expected{
      "oskavel-table: left out \"C\xEF\xBC\x9A\xEF\xBC\xBCWindows.txt\": its name is not a "
      "computer name",
      "oskavel-table: left out \"PC-\xC7\x8D.txt\": another file is named for the same computer: "
      "\"PC-\xC7\x8E.txt\"",
      "oskavel-table: left out \"PC-\xC7\x8E.txt\": another file is named for the same computer: "
      "\"PC-\xC7\x8D.txt\"",
      "oskavel-table: left out \"PC-\xE1\xBA\xA0.txt\": another file is named for the same "
      "computer: \"PC-\xE1\xBA\xA1.txt\"",
      "oskavel-table: left out \"PC-\xE1\xBA\xA1.txt\": another file is named for the same "
      "computer: \"PC-\xE1\xBA\xA0.txt\"",
      "oskavel-table: left out \"PC\xE2\x88\x95"
      "A.txt\": its name is not a computer name",
      "oskavel-table: left out \"PC\xE2\x98\xA0.txt\": its name is not a computer name",
      "oskavel-table: left out \"PC\xF0\x9F\x98\x80.txt\": its name is not a computer name",
      "oskavel-table: left out \"X<U+000D><U+000A>oskavel-table: forged.txt\": its name is not a "
      "computer name",
      "oskavel-table: 9 of 10 row files left out of the table",
  };
  EXPECT_EQ(ErrorLines(), expected);
}

// A line of the messages or the summary that did not arrive makes a run
// that would end 0 end 1; a run that ends 1 or 2 keeps its status.
TEST_F(TableRun, LostOutputIsNoSuccess) {
  // LoseOutput makes output lines fail to arrive. A run that would end 0, with every row taken or
  // after /?, ends 1 instead; a run at 1 from a left-out file stays 1, and one refused with 2
  // stays 2.
  const struct {
    const char* label;
    bool leftOut;
    std::vector<Text> arguments;
    int status;
  } cases[] = {
      {"every row taken", false, {Share, TablePath}, 1},
      {"a file left out", true, {Share, TablePath}, 1},
      {"the usage", false, {u"/?"}, 1},
      {"no table", false, {u"rows", TablePath}, 2},
  };
  for (const auto& c : cases) {
    folder_standin::Reset();
    folder_standin::LoseOutput(true);
    Add(u"PC-A.txt", RowOf("PC-A"));
    if (c.leftOut) Add(u"PC-B.txt", "x");
    EXPECT_EQ(Run(c.arguments), c.status) << c.label;
  }
}

// The fleet at a glance on standard output, and each row's Windows name in
// the table: three Windows 11 24H2 machines and two Windows Server 2025
// ones counted as such, with their patch levels, who is behind, the NONE
// rows by reason and the files left out.
TEST_F(TableRun, SummarisesTheFleetByWindowsNameAndPatchLevel) {
  // Three word sets of build 10.0.26100 differing in purpose and detail; the server and domain
  // controller rows are both counted as Windows Server 2025.
  const std::string win11 = "WKS,AMD64,NT,10,0,26100,SP,0,0,PRO,_,F";
  const std::string server2025 = "SVR,AMD64,NT,10,0,26100,SP,0,0,SVR_STD,_,F";
  const std::string dc2025 = "SDC,AMD64,NT,10,0,26100,SP,0,0,SVR_DC,_,F";
  Add(u"W1.txt", RowOf("W1", "d", win11, R"("2605","24H2","Professional","")"));
  Add(u"W2.txt", RowOf("W2", "d", win11, R"("2605","24H2","Professional","")"));
  Add(u"W3.txt", RowOf("W3", "d", win11, R"("2894","24H2","Professional","")"));
  Add(u"W4.txt", RowOf("W4", "d", win11, R"("2894","24H2","Professional","")"));
  Add(u"S1.txt", RowOf("S1", "d", server2025, R"("2605","24H2","ServerStandard","")"));
  Add(u"S2.txt", RowOf("S2", "d", dc2025, R"("2605","24H2","ServerDatacenter","")"));
  Add(u"T1.txt", RowOf("T1", "d", "WKS,AMD64,NT,10,0,19045,SP,0,0,PRO,_,F", R"("5247","22H2","")"));
  Add(u"V1.txt", RowOf("V1", "d", "SVR,AMD64,NT,10,0,17763,SP,0,0,SVR_STD,_,F", R"("","","")"));
  Add(u"N1.txt", RowOf("N1", "d", "NONE", R"("","","","no oskavel.exe found")"));
  Add(u"N2.txt", RowOf("N2", "d", "NONE", R"("","","","3 lines instead of one")"));
  Add(u"N3.txt", RowOf("N3", "d", "NONE", R"("","","","no oskavel.exe found")"));
  Add(u"BAD.txt", "x");
  // /current 26100.2894 makes 2894 newest for every 10.0.26100 row whatever its purpose, so W1,
  // W2, S1 and S2 at 2605 give Behind: 4; BAD.txt is left out, so the run ends 1.
  EXPECT_EQ(Run({Share, TablePath, u"/current", u"26100.2894"}), 1);
  std::vector<std::string> printed;
  for (const Text& line : folder_standin::OutputLines()) printed.push_back(Utf8(line));
  // Machines counts only rows with words, so the three NONE rows and BAD are not among the 8.
  // Groups come by Windows name in ascending order with patch levels ascending, V1 without a level
  // counts as "no patch level", and the NONE rows are counted by reason.
  EXPECT_EQ(printed, (std::vector<std::string>{
                         "Machines: 8",
                         "   1  Windows 10 22H2",
                         "         1  patch level 5247",
                         "   4  Windows 11 24H2",
                         "         2  patch level 2605",
                         "         2  patch level 2894",
                         "   1  Windows Server 2019",
                         "         1  no patch level",
                         "   2  Windows Server 2025",
                         "         2  patch level 2605",
                         "Behind: 4",
                         "No summary line (NONE): 3",
                         "   2  no oskavel.exe found",
                         "   1  3 lines instead of one",
                         "Files left out: 1",
                     }));
  const std::string table = Table();
  // Each string is looked for on its own anywhere in the table: row starts showing the purpose
  // word, and row ends showing NewestPatchLevel, Behind, WindowsName and NoneReason. N2, a NONE
  // row, has empty words and carries its reason in the last column.
  for (const char* ending : {
           R"("W1","d","WKS",)",
           R"("2894","yes","Windows 11 24H2","")",
           R"("S2","d","SDC",)",
           R"("2894","yes","Windows Server 2025","")",
           R"("T1","d","WKS",)",
           R"("","unknown","Windows 10 22H2","")",
           R"("V1","d","SVR",)",
           R"("","unknown","Windows Server 2019","")",
           R"("N2","d","",)",
           R"("","unknown","","3 lines instead of one")",
       }) {
    EXPECT_NE(table.find(ending), std::string::npos) << ending;
  }
}

}  // namespace
