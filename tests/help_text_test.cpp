// The help text and the usage line for program names of every kind. Their
// bytes for the name "oskavel" are kept once, in the simulator cases
// help_called_oskavel.case and usage_called_oskavel.case (the README shows
// them); here every other name must come out in the very places where
// "oskavel" does, printed as typed: a unit up to U+00FF as its own byte and
// any other as '?'.
#include "app/help_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/capture.h"

namespace {

constexpr char kName[] = "oskavel";

std::string Renamed(std::string text, const std::string& name) {
  for (auto at = text.find(kName); at != std::string::npos;
       at = text.find(kName, at + name.size())) {
    text.replace(at, sizeof kName - 1, name);
  }
  return text;
}

std::size_t Places(const std::string& text) {
  std::size_t count = 0;
  for (auto at = text.find(kName); at != std::string::npos; at = text.find(kName, at + 1)) {
    ++count;
  }
  return count;
}

struct NameCase {
  const char* what;
  std::u16string name;
  std::string printed;  // the name's bytes as the sink writes them
};

const NameCase kNames[] = {
    {"plain", u"oskavel", "oskavel"},
    {"path with spaces", u"C:\\Program Files\\Oskavel Tools\\oskavel.exe",
     "C:\\Program Files\\Oskavel Tools\\oskavel.exe"},
    {"above U+00FF", u"\u0444\u0430\u0439\u043B.exe", "????.exe"},
    {"U+0080 to U+00FF", u"caf\u00E9\u00A0x", "caf\xE9\xA0x"},
    {"spaces, U+00E9 and letters above U+00FF",
     u"C:\\Program Files\\Caf\u00E9 \u0444\u0430\\osk.exe",
     "C:\\Program Files\\Caf\xE9 ??\\osk.exe"},
    {"format characters", u"%s%n%%%%", "%s%n%%%%"},
    {"empty", u"", ""},
};

TEST(HelpText, EveryNameIsPrintedWhereOskavelIs) {
  const std::string help = CapturedOutput([] { PrintHelp(u"oskavel"); });
  const std::string usage = CapturedOutput([] { PrintUsage(u"oskavel"); });
  // The help's usage line and its batch code name the program; the title's
  // "Oskavel" is no name.
  ASSERT_EQ(Places(help), 2u);
  ASSERT_EQ(Places(usage), 1u);
  for (const auto& name : kNames) {
    EXPECT_EQ(CapturedOutput([&] { PrintHelp(name.name.c_str()); }), Renamed(help, name.printed))
        << name.what;
    EXPECT_EQ(CapturedOutput([&] { PrintUsage(name.name.c_str()); }), Renamed(usage, name.printed))
        << name.what;
  }
}

}  // namespace
