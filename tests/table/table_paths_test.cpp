// Paths from the command line in the literal form the table reads and
// writes through, and which paths lie in a folder.
#include "table/table_paths.h"

#include <gtest/gtest.h>

#include "table/utf8.h"

namespace {

// Turns a path into UTF-8 bytes with AppendUtf8, so the expectations compare and print it as plain
// bytes.
std::string Utf8(const Text& text) {
  Bytes out;
  AppendUtf8(out, text);
  return out;
}

TEST(TablePaths, LiteralFormOfFullPaths) {
  const struct {
    Text given;
    bool full;
    Text literal;
  } cases[] = {
      {u"C:\\fleet\\inventory.csv", true, u"\\\\?\\C:\\fleet\\inventory.csv"},
      {u"c:\\", true, u"\\\\?\\c:\\"},
      {u"C:\\fleet\\", true, u"\\\\?\\C:\\fleet"},
      {u"C:/fleet/inventory.csv", true, u"\\\\?\\C:\\fleet\\inventory.csv"},
      {u"C:\\a\\.\\b\\..\\c", true, u"\\\\?\\C:\\a\\c"},
      {u"C:\\..\\..\\a", true, u"\\\\?\\C:\\a"},         // never above the root
      {u"C:\\a\\b.\\c. ", true, u"\\\\?\\C:\\a\\b\\c"},  // as Windows drops them
      {u"\\\\server\\share", true, u"\\\\?\\UNC\\server\\share"},
      {u"\\\\server\\oskavel$\\rows\\", true, u"\\\\?\\UNC\\server\\oskavel$\\rows"},
      {u"//server/share/rows", true, u"\\\\?\\UNC\\server\\share\\rows"},
      {u"\\\\server\\share\\..\\..\\x", true, u"\\\\?\\UNC\\server\\share\\x"},
      {u"\\\\?\\C:\\fleet\\.\\a", true, u"\\\\?\\C:\\fleet\\.\\a"},  // literal: as it is
      {u"\\\\?\\UNC\\server\\share", true, u"\\\\?\\UNC\\server\\share"},
      {u"\\\\.\\C:\\fleet\\..\\rows", true, u"\\\\.\\C:\\rows"},
      {u"\\\\.\\C:/rows/", true, u"\\\\.\\C:\\rows"},
      {u"inventory.csv", false, u""},
      {u".\\inventory.csv", false, u""},
      {u"..\\fleet", false, u""},
      {u"C:inventory.csv", false, u""},  // the drive's current folder
      {u"C:", false, u""},
      {u"\\fleet\\inventory.csv", false, u""},  // the current drive's root
      {u"/fleet", false, u""},
      {u"\\\\server", false, u""},
      {u"\\\\server\\", false, u""},
      {u"\\\\?\\", false, u""},
      {u"\\\\.\\", false, u""},
      {u"", false, u""},
  };
  for (const auto& c : cases) {
    Text literal;
    EXPECT_EQ(LiteralPath(c.given, literal), c.full) << Utf8(c.given);
    // The literal is checked only for full paths; what it holds after a refused path is not
    // checked.
    if (c.full) {
      EXPECT_EQ(Utf8(literal), Utf8(c.literal)) << Utf8(c.given);
    }
  }
}

// FolderOfPath drops the last name, keeping the backslash only for a drive root. IsAtOrUnder
// ignores case, counts the folder itself as at it, and matches whole names only, so share2 is not
// under share.
TEST(TablePaths, FolderAndWhatLiesUnderIt) {
  EXPECT_EQ(Utf8(FolderOfPath(u"\\\\?\\C:\\fleet\\inventory.csv")), "\\\\?\\C:\\fleet");
  EXPECT_EQ(Utf8(FolderOfPath(u"\\\\?\\C:\\inventory.csv")), "\\\\?\\C:\\");
  const struct {
    Text path;
    Text folder;
    bool under;
  } cases[] = {
      {u"\\\\?\\UNC\\srv\\share\\t.csv", u"\\\\?\\UNC\\srv\\share", true},
      {u"\\\\?\\UNC\\SRV\\Share\\sub\\t.csv", u"\\\\?\\UNC\\srv\\share", true},  // any case
      {u"\\\\?\\UNC\\srv\\share", u"\\\\?\\UNC\\srv\\share", true},
      {u"\\\\?\\C:\\t.csv", u"\\\\?\\C:\\", true},
      {u"\\\\?\\UNC\\srv\\share2\\t.csv", u"\\\\?\\UNC\\srv\\share", false},
      {u"\\\\?\\UNC\\srv\\t.csv", u"\\\\?\\UNC\\srv\\share", false},
      {u"\\\\?\\C:\\fleet\\t.csv", u"\\\\?\\D:\\fleet", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsAtOrUnder(c.path, c.folder), c.under) << Utf8(c.path);
}

}  // namespace
