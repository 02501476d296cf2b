// The help text, byte for byte: its one golden, for program names of every
// kind. The name is printed as typed, a unit up to U+00FF as its own byte and
// any other as '?'.
#include "app/help_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/capture.h"

namespace {

// The whole text with "\n" for each CR LF, {name} where the program name
// goes and {blank} for each blank that ends a line, so that an editor which
// trims line ends leaves the golden as it is. The batch code is as a user
// pastes it into a batch file: a FOR variable there is written with two
// percent signs.
constexpr char kGolden[] = R"golden(
Oskavel utility - makes Windows version info visible.

Usage:  {name} [/batch | /help]

        /batch - see below.
        /help  - prints this message.

        Without an argument: prints human-readable version informa-
        tion obtained from several Windows calls showing what is
        available and where Windows is hiding the truth to maintain
        compatibility with less-sophisticated applications.

This program with the /batch switch puts out ONE LINE of version in-
formation that is as accurate as can be found.  This line is composed
of space-separated fields, as follows:

   ppp aaa PP vM vm bld SP spvM spvm detp nat ins

   ppp    - "Purpose". Can be WKS (single-console-user system), WHS
            (Windows Home Server), SVR (server), SDC (Server/Domain
            troller).

   aaa    - Architecture.  Can be "x86" (32-bit), "AMD64" (aka "x64", 64-
            bit AMD-inspired architecture, "ia64" (64-bit Itanium), "ARM"
            (ARM processors), "MIPS" (MIPS processors), "Alpha" (DEC Alpha
            processors), "PPC" (Power-PC processors).

   PP     - Platform (code base).  This can be "NT" (Windows NT code
            base), "32s" (Windows 32s running on Windows 3.x), "95" (Win-
            dows 95 / 98 / Millenium).{blank}

   vM     - Major version.  In Windows XP, this is '5', Vista++ it's '6'.

   vm     - Minor version.  In Windows XP, this is '1', Windows 8, '2', ...

   bld    - Build number.

   SP     - The literal characters "SP".

   spvM   - Service Pack Major Version.

   spvm   - Service Pack minor Version.

   detp   - Detail purpose.{blank}{blank}

   nat    - National Edition.  This is inspired by lawsuits to which these
            are the Microsoft response.  "E" (Europe - currently not suppor-
            ted), "N" (built without certain apps - Media Player and asso-
            ciated apps), "_" (standard feature set).  The "K" variant,
            which adds links to a multimedia player site and some other simi-
            lar material, cannot be distinguished.

   ins    - "F" (Full install - the Windows GUI is present), or "C" (Core
            installation - the Windows GUI is not present and the command line
            is exclusively used to control Windows.

The recommended usage of this command in a batch file is as follows:

   FOR /F "tokens=1-12 usebackq" %%J in (`{name} /batch`) do (
      set __PURPOSE=%%J
      set __ARCH=%%K
      set __PLATFORM=%%L
      set __VER.MAJOR=%%M
      set __VER.MINOR=%%N
      set __VER.BUILD=%%O
      set __VSP.MAJOR=%%Q
      set __VSP.MINOR=%%R
      set __PURPOSE.DETAIL=%%S
      set __NAT_ED=%%T
      set __UITYPE=%%U
   )

You should use SETLOCAL ENABLEEXTENSIONS in the batch that includes this code
as they could be turned off by a user, even though they are the default.  To
reduce clutter, you can delete lines above for each item you don't need.

)golden";

std::string Filled(std::string text, const std::string& slot, const std::string& value) {
  for (auto at = text.find(slot); at != std::string::npos;
       at = text.find(slot, at + value.size())) {
    text.replace(at, slot.size(), value);
  }
  return text;
}

std::string Golden(const std::string& name) {
  return Crlf(Filled(Filled(kGolden, "{blank}", " "), "{name}", name));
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

// The usage line prints the name the same way; its names are these.
TEST(HelpText, WholeTextAndUsageLineForEachName) {
  for (const auto& name : kNames) {
    EXPECT_EQ(CapturedOutput([&] { PrintHelp(name.name.c_str()); }), Golden(name.printed))
        << name.what;
    EXPECT_EQ(CapturedOutput([&] { PrintUsage(name.name.c_str()); }),
              Crlf("\nUsage: " + name.printed + " [/batch | /help]\n"))
        << name.what;
  }
}

}  // namespace
