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

constexpr std::uint64_t Second = 10000000;
// 2026-12-13T08:00:00Z as a file time.
constexpr std::uint64_t Morning = (11644473600ull + 1797148800ull) * Second;

const Text Share = u"\\\\server\\oskavel$";
const Text TablePath = u"C:\\fleet\\inventory.csv";

const std::string Header =
    "\xEF\xBB\xBF"
    "Computer,Date,Purpose,Architecture,Platform,Major,Minor,Build,SP,SPMajor,SPMinor,Detail,"
    "National,Install,PatchLevel,VersionName,EditionID,Recorded,NewestPatchLevel,Behind\r\n";

std::string Utf8(const Text& text) {
  Bytes out;
  AppendUtf8(out, text);
  return out;
}

std::vector<std::string> ErrorLines() {
  std::vector<std::string> lines;
  for (const Text& line : folder_standin::ErrorLines()) lines.push_back(Utf8(line));
  return lines;
}

class TableRun : public testing::Test {
 protected:
  void SetUp() override {
    folder_standin::Reset();
    table_cases::UseCyrillicOemCodePage();
  }

  static void Add(const Text& name, const std::string& bytes, std::uint64_t time = Morning) {
    Entry entry;
    entry.name = name;
    entry.bytes = bytes;
    entry.lastWrite = time;
    folder_standin::AddEntry(entry);
  }

  static int Run(std::vector<Text> arguments = {Share, TablePath}) {
    arguments.insert(arguments.begin(), u"oskavel-table");
    std::vector<const Char*> argv;
    for (const Text& argument : arguments) argv.push_back(argument.c_str());
    return RunTable(static_cast<int>(argv.size()), argv.data());
  }

  static std::string Table() { return folder_standin::Table(TablePath); }
};

TEST_F(TableRun, WritesEveryRowSortedWithItsRecordedTimeAndStatus0) {
  Add(u"PC-B.txt", RowOf("PC-B"), Morning + 61 * Second);
  Add(u"pc-a.txt", RowOf("PC-A", "13.12.2026", "NONE", R"("","","")"));
  Add(u"-PC.txt", RowOf("-PC", " =1+1", table_cases::Words, ""));
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(
      Table(),
      Header +
          R"("'-PC","' =1+1","WKS","AMD64","NT","10","0","26100","SP","0","0","UNDEF","UNK","UNK","","","","2026-12-13T08:00:00Z","2605","unknown")"
          "\r\n"
          R"("pc-a","13.12.2026","","","","","","","","","","","","","","","","2026-12-13T08:00:00Z","","unknown")"
          "\r\n"
          R"("PC-B","Sun 12/13/2026","WKS","AMD64","NT","10","0","26100","SP","0","0","UNDEF","UNK","UNK","2605","24H2","Professional","2026-12-13T08:01:01Z","2605","no")"
          "\r\n");
  EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(TableRun, AnEmptyShareGivesTheHeaderAlone) {
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Table(), Header);
}

// The newest patch level is per build; a machine without one, or without
// words, cannot tell whether it is behind.
TEST_F(TableRun, MarksMachinesBehindTheNewestPatchLevelOfTheirBuild) {
  const std::string win11 = "WKS,AMD64,NT,10,0,26100,SP,0,0,UNDEF,UNK,UNK";
  const std::string win10 = "WKS,AMD64,NT,10,0,19045,SP,0,0,UNDEF,UNK,UNK";
  Add(u"A.txt", RowOf("A", "d", win11, R"("2605","24H2","P")"));
  Add(u"B.txt", RowOf("B", "d", win11, R"("2894","24H2","P")"));
  Add(u"C.txt", RowOf("C", "d", win10, R"("5247","22H2","P")"));
  Add(u"D.txt", RowOf("D", "d", win11, R"("","","")"));
  Add(u"E.txt", RowOf("E", "d", "NONE", R"("","","")"));
  Add(u"F.txt", RowOf("F", "d", "WKS,AMD64,NT,6,1,7601,SP,1,0,UNDEF,UNK,UNK", R"("","","")"));
  ASSERT_EQ(Run(), 0);
  const std::string table = Table();
  const struct {
    const char* computer;
    const char* ending;
  } cases[] = {
      {"A", R"("2894","yes")"},     {"B", R"("2894","no")"},  {"C", R"("5247","no")"},
      {"D", R"("2894","unknown")"}, {"E", R"("","unknown")"}, {"F", R"("","unknown")"},
  };
  for (const auto& c : cases) {
    const std::size_t start = table.find(std::string("\r\n\"") + c.computer + "\"");
    ASSERT_NE(start, std::string::npos) << c.computer;
    const std::size_t end = table.find("\r\n", start + 2);
    EXPECT_EQ(table.substr(end - std::string(c.ending).size(), std::string(c.ending).size()),
              c.ending)
        << c.computer;
  }
}

// Only entries whose real name ends in .txt are row files; the rest are
// passed over without a word and never read.
TEST_F(TableRun, ReadsOnlyFilesNamedTxt) {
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
  EXPECT_EQ(folder_standin::FilesRead(), std::vector<Text>{Share + u"\\PC-A.TXT"});
  EXPECT_EQ(folder_standin::FoldersListed(), std::vector<Text>{Share});
  EXPECT_NE(Table().find("\"PC-A\""), std::string::npos);
}

// Whatever their number, each file is read once and each good one is a row.
TEST_F(TableRun, ReadsEachFileOnceWhateverTheirNumber) {
  for (const int count : {0, 1, 3, 4, 5, 7, 8, 9, 13, 100}) {
    SCOPED_TRACE(count);
    folder_standin::Reset();
    std::vector<Text> expected;
    for (int number = 0; number < count; ++number) {
      const std::string name = "PC-" + std::to_string(number);
      const Text wide(name.begin(), name.end());
      Add(wide + u".txt", RowOf(name));
      expected.push_back(Share + u"\\" + wide + u".txt");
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
                              "error 32)",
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

TEST_F(TableRun, WritesNoTableWhenItCannot) {
  const Bytes earlier = "the earlier table";
  const struct {
    const char* label;
    std::vector<Text> arguments;
    DWORD listError;
    DWORD writeError;
    const char* message;
  } cases[] = {
      {"no arguments",
       {},
       0,
       0,
       "oskavel-table: name the share and the table to write: oskavel-table SHARE TABLE"},
      {"the share alone",
       {Share},
       0,
       0,
       "oskavel-table: name the share and the table to write: oskavel-table SHARE TABLE"},
      {"an empty table name",
       {Share, u""},
       0,
       0,
       "oskavel-table: name the share and the table to write: oskavel-table SHARE TABLE"},
      {"three arguments",
       {Share, TablePath, u"x"},
       0,
       0,
       "oskavel-table: name the share and the table to write: oskavel-table SHARE TABLE"},
      {"a share that cannot be listed",
       {Share, TablePath},
       3,
       0,
       "oskavel-table: cannot list the share \"\\\\server\\oskavel$\" (system error 3); no table "
       "written"},
      {"a table that cannot be written",
       {Share, TablePath},
       0,
       112,
       "oskavel-table: cannot write the table \"C:\\fleet\\inventory.csv\" (system error 112); "
       "the earlier table stays as it was"},
  };
  for (const auto& c : cases) {
    folder_standin::Reset();
    folder_standin::SetTable(TablePath, earlier);
    folder_standin::SetListError(c.listError);
    folder_standin::SetWriteError(c.writeError);
    Add(u"PC-A.txt", RowOf("PC-A"));
    EXPECT_EQ(Run(c.arguments), 2) << c.label;
    EXPECT_EQ(Table(), earlier) << c.label;
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{c.message}) << c.label;
  }
}

TEST_F(TableRun, QuestionMarkPrintsUsageAndTouchesNothing) {
  EXPECT_EQ(Run({u"/?"}), 0);
  ASSERT_FALSE(folder_standin::OutputLines().empty());
  EXPECT_EQ(Utf8(folder_standin::OutputLines()[0]), "usage: oskavel-table SHARE TABLE");
  EXPECT_TRUE(folder_standin::FoldersListed().empty());
  EXPECT_FALSE(folder_standin::HasTable(TablePath));
  EXPECT_TRUE(ErrorLines().empty());
}

}  // namespace
