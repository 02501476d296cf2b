// The lists that the fleet guide and the line recipe hold for the table
// program, held to the program: the CSV header, the characters of a
// computer name and the reasons a file is left out (guides/fleet.md, by
// its marks), the reasons for NONE (recipes/oskavel-line.cmd's __WHY), and
// the Windows names the program embeds (recipes/windows-names.txt).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "summary/summary_fields.h"
#include "table/computer_name.h"
#include "table/csv_table.h"
#include "table/none_reasons.h"
#include "table/row_reader.h"
#include "table/windows_names.h"

namespace {

std::string Source(const std::string& path) {
  std::ifstream file(std::string(OSKAVEL_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Line ends and runs of blanks as one space: the guide wraps its lines.
std::string OneLine(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\r';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out.push_back(blank ? ' ' : c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string After(const std::string& text, const std::string& mark) {
  const std::size_t at = text.find(mark);
  EXPECT_NE(at, std::string::npos) << mark;
  return at == std::string::npos ? std::string() : text.substr(at + mark.size());
}

const std::string Guide = Source("guides/fleet.md");

TEST(GuideLists, HeaderRowIsTheTables) {
  const std::string block =
      After(Guide, "<!-- table header: checked by tests/table/guide_lists_test.cpp -->\n```\n");
  EXPECT_EQ(block.substr(0, block.find('\n')), CsvHeader());
}

TEST(GuideLists, ComputerNameCharactersAreThePrograms) {
  const std::string text = OneLine(After(
      Guide, "<!-- computer name characters: checked by tests/table/guide_lists_test.cpp -->"));
  std::string marks;
  for (const char* mark = ComputerNameMarks; *mark != 0; ++mark) {
    if (!marks.empty()) marks.push_back(' ');
    marks.push_back(*mark);
  }
  const std::string paragraph = text.substr(0, text.find("\n\n"));
  EXPECT_NE(paragraph.find("1 to " + std::to_string(LongestComputerName) + " characters"),
            std::string::npos);
  EXPECT_NE(paragraph.find("letters and digits of any language and `" + marks + "`"),
            std::string::npos)
      << marks;
}

// Each bullet of the list opens with one reason in backquotes; together
// they are the program's reasons, no more and no fewer.
TEST(GuideLists, ReasonsLeftOutAreThePrograms) {
  std::string list =
      After(Guide, "<!-- reasons left out: checked by tests/table/guide_lists_test.cpp -->\n");
  list = list.substr(0, list.find("<!-- end of reasons left out -->"));
  std::vector<std::string> inGuide;
  for (std::size_t at = list.find("- `"); at != std::string::npos;
       at = list.find("\n- `", at + 1)) {
    const std::size_t start = list.find('`', at) + 1;
    inGuide.push_back(OneLine(list.substr(start, list.find('`', start) - start)));
  }
  std::vector<std::string> program{"another file is named for the same computer: \"pc-a.txt\""};
  for (int refusal = 1; refusal <= static_cast<int>(LastRefusal); ++refusal) {
    const auto r = static_cast<Refusal>(refusal);
    std::string text = ReasonText(r);
    if (r == Refusal::Word) text = "its Nth word (FIELD) " + text;
    if (r == Refusal::CannotBeRead) text += " (system error N: TEXT)";
    program.push_back(text);
  }
  std::sort(inGuide.begin(), inGuide.end());
  std::sort(program.begin(), program.end());
  EXPECT_EQ(inGuide, program);
}

// Every reason oskavel-line.cmd can set is one a row may carry, and the
// table takes no other.
TEST(RecipeLists, NoneReasonsAreTheLineRecipes) {
  const std::string recipe = Source("recipes/oskavel-line.cmd");
  const std::regex why("set \"__WHY=([^\"]*)\"");
  std::vector<std::string> inRecipe;
  for (auto it = std::sregex_iterator(recipe.begin(), recipe.end(), why);
       it != std::sregex_iterator(); ++it) {
    inRecipe.push_back(std::regex_replace((*it)[1].str(), std::regex("%__LINES%"), "N"));
  }
  std::vector<std::string> program(NoneReasons, NoneReasons + NoneReasonCount);
  std::sort(inRecipe.begin(), inRecipe.end());
  std::sort(program.begin(), program.end());
  EXPECT_EQ(inRecipe, program);
}

TEST(WindowsNames, TheKitsFileNamesEachBuildAndRole) {
  WindowsNames names{};
  std::size_t badLine = 0;
  ASSERT_TRUE(ParseWindowsNames(reinterpret_cast<const char*>(WindowsNamesText), WindowsNamesLength,
                                names, badLine))
      << "line " << badLine;
  const struct {
    DWORD major, minor, build;
    const Char* purpose;
    const char* name;
  } cases[] = {
      {10, 0, 26100, u"WKS", "Windows 11 24H2"},
      {10, 0, 26100, u"SVR", "Windows Server 2025"},
      {10, 0, 26100, u"SDC", "Windows Server 2025"},
      {10, 0, 19045, u"WKS", "Windows 10 22H2"},
      {10, 0, 17763, u"SVR", "Windows Server 2019"},
      {10, 0, 17763, u"WKS", "Windows 10 1809"},
      {10, 0, 27842, u"WKS", "Windows 11, build 27842"},  // a newer build: its family
      {10, 0, 21000, u"WKS", "Windows 10, build 21000"},
      {10, 0, 30000, u"SVR", "Windows Server, build 30000"},
      {10, 0, 26100, u"WHS", "Windows 10.0, build 26100"},  // no role
      {10, 0, 26100, u"UNK", "Windows 10.0, build 26100"},
      {6, 1, 7601, u"WKS", "Windows 7 SP1"},
      {6, 3, 9600, u"SVR", "Windows Server 2012 R2"},
      {6, 3, 9601, u"WKS", "Windows 6.3, build 9601"},  // no family for 6.3
      {9, 9, 1, u"WKS", "Windows 9.9, build 1"},
  };
  for (const auto& c : cases) {
    Bytes name;
    AppendWindowsName(name, names, c.major, c.minor, c.build, c.purpose);
    EXPECT_EQ(name, c.name) << c.major << "." << c.minor << "." << c.build;
  }
}

TEST(WindowsNames, ABadLineIsNamed) {
  const struct {
    std::string text;
    bool valid;
    std::size_t badLine;
  } cases[] = {
      {"# comment\n\nbuild 10.0 1 WKS A\r\nfrom 10.0 0 SVR B\n", true, 0},
      {"build 10.0 1 WKS A\nbuild 10 1 WKS B\n", false, 2},
      {"build 10.0 1 XYZ A\n", false, 1},
      {"build 10.0 1 WKS \n", false, 1},
      {"since 10.0 1 WKS A\n", false, 1},
      {"build 10.0 99999999999 WKS A\n", false, 1},
      {"build 10.0 1 WKS A\xC3\xA9\n", false, 1},
  };
  for (const auto& c : cases) {
    WindowsNames names{};
    std::size_t badLine = 0;
    EXPECT_EQ(ParseWindowsNames(c.text.data(), c.text.size(), names, badLine), c.valid) << c.text;
    EXPECT_EQ(badLine, c.badLine) << c.text;
  }
}

}  // namespace
