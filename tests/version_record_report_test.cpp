// The block of lines for one version record.
#include "report/version_record_report.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/capture.h"

namespace {

// Runs PrintVersionRecord under CapturedOutput and returns what it printed. The expected strings
// go through Crlf, so each captured line ends in "\r\n", and FeatureLines and LineOf search for
// that pair.
std::string Block(const OSVERSIONINFOEXW& record) {
  return CapturedOutput([&] { PrintVersionRecord(record); });
}

// Clears the whole szCSDVersion array first so no units from an earlier text remain, then copies
// the UTF-16 units with no terminator of their own. Callers keep the text within the field; a
// 128-unit text fills it with no zero after it.
void SetCsd(OSVERSIONINFOEXW& record, const std::u16string& text) {
  std::memset(record.szCSDVersion, 0, sizeof record.szCSDVersion);
  std::memcpy(record.szCSDVersion, text.data(), text.size() * sizeof(char16_t));
}

// dwOSVersionInfoSize stays 0 in these records: the block prints every field
// whatever the size says.
OSVERSIONINFOEXW WindowsXpSp3() {
  // Value-initialising zeroes every other field, wServicePackMinor included, so the service pack
  // prints as 3.0.
  OSVERSIONINFOEXW record{};
  record.dwMajorVersion = 5;
  record.dwMinorVersion = 1;
  record.dwBuildNumber = 2600;
  record.dwPlatformId = 2;
  SetCsd(record, u"Service Pack 3");
  record.wServicePackMajor = 3;
  // Only the Terminal bit is set, and on product type 1 it gives the single-user Terminal Services
  // line expected below.
  record.wSuiteMask = 0x0100;
  record.wProductType = 1;
  return record;
}

TEST(PrintVersionRecord, WorkstationWithServicePack) {
  EXPECT_EQ(Block(WindowsXpSp3()),
            Crlf("  Windows version:                  5.1.2600\n"
                 "  CSD Version:                      \"Service Pack 3\"\n"
                 "  Service Pack:                     3.0\n"
                 "  Product Type:                     0x0001 (Workstation)\n"
                 "  Platform ID:                      0x00000002 (Windows NT)\n"
                 "  Suite Mask:                       0x00000100\n"
                 "                      Terminal Services (RDP) Single User.\n"));
}

// With every field zero, the suite mask gives no feature lines. Service pack 0.0 prints "(none)",
// and product type and platform 0 print "Unknown (0)".
TEST(PrintVersionRecord, EmptyRecordPrintsSixLines) {
  EXPECT_EQ(Block(OSVERSIONINFOEXW{}),
            Crlf("  Windows version:                  0.0.0\n"
                 "  CSD Version:                      \"\"\n"
                 "  Service Pack:                     (none)\n"
                 "  Product Type:                     0x0000 (Unknown (0))\n"
                 "  Platform ID:                      0x00000000 (Unknown (0))\n"
                 "  Suite Mask:                       0x00000000\n"));
}

// 0xFFFF sets every bit in the low 16. Only the Terminal Services wording changes with the product
// type, so head, features and tail are shared by both checks. The restricted bit 0x0020 keeps the
// Small Business Server line free of its "Upgraded from" prefix.
TEST(PrintVersionRecord, FullSuiteMaskPrintsEveryFeatureInOrder) {
  const std::string head =
      "  Windows version:                  10.0.19045\n"
      "  CSD Version:                      \"\"\n"
      "  Service Pack:                     (none)\n";
  const std::string features =
      "  Platform ID:                      0x00000002 (Windows NT)\n"
      "  Suite Mask:                       0x0000FFFF\n"
      "                      BackOffice Components Installed.\n"
      "                      Web Edition.\n"
      "                      Computer Cluster installed / HPC.\n"
      "                      Datacenter Edition.\n"
      "                      Enterprise Edition.\n"
      "                      Embedded.\n"
      "                      Home (XP, Basic or Premium).\n";
  const std::string tail =
      "                      Small Business Server.\n"
      "                      Storage Server.\n"
      "                      Windows Home Server.\n";

  OSVERSIONINFOEXW record{};
  record.dwMajorVersion = 10;
  record.dwBuildNumber = 19045;
  record.dwPlatformId = 2;
  record.wSuiteMask = 0xFFFF;

  // Product type 1 (Workstation) takes the single-user wording even though the 0x0010 bit is set.
  record.wProductType = 1;
  EXPECT_EQ(Block(record),
            Crlf(head + "  Product Type:                     0x0001 (Workstation)\n" + features +
                 "                      Terminal Services (RDP) Single User.\n" + tail));

  // Product type 3 (Server) with the 0x0010 bit set takes the app-server wording.
  record.wProductType = 3;
  EXPECT_EQ(Block(record),
            Crlf(head + "  Product Type:                     0x0003 (Server)\n" + features +
                 "                      Terminal Server (RDP) App server mode.\n" + tail));
}

// What follows the Suite Mask line.
std::string FeatureLines(WORD mask, BYTE productType) {
  // Only the mask and product type are set, so nothing but the feature lines can follow the Suite
  // Mask line.
  OSVERSIONINFOEXW record{};
  record.wSuiteMask = mask;
  record.wProductType = productType;
  const std::string block = Block(record);
  const std::string maskLine = "  Suite Mask:";
  // Skips past the CRLF that ends the Suite Mask line. If that label is missing, the inner find
  // gives npos, the outer find from npos gives npos too, and the marker string makes the
  // comparison fail readably.
  const auto at = block.find("\r\n", block.find(maskLine));
  return at == std::string::npos ? "(no suite mask line)" : block.substr(at + 2);
}

// The order of the lines is fixed, not the order of the bits. For example, 0x0242 is 0x0200 |
// 0x0040 | 0x0002 and prints Enterprise, Embedded, then Home.
TEST(PrintVersionRecord, FeatureLinesFollowTheMaskAndTheWordingRules) {
  const struct {
    WORD mask;
    BYTE productType;
    std::vector<const char*> lines;
  } cases[] = {
      {0x0004, 3, {"BackOffice Components Installed."}},
      {0x0400, 3, {"Web Edition."}},
      {0x4000, 3, {"Computer Cluster installed / HPC."}},
      {0x0080, 3, {"Datacenter Edition."}},
      {0x0002, 3, {"Enterprise Edition."}},
      {0x0040, 3, {"Embedded."}},
      {0x0242, 1, {"Enterprise Edition.", "Embedded.", "Home (XP, Basic or Premium)."}},
      {0x2000, 3, {"Storage Server."}},
      {0x8000, 3, {"Windows Home Server."}},
      // Terminal Services: a workstation is single-user whatever the
      // Terminal bit says; otherwise that bit picks the wording.
      {0x0100, 1, {"Terminal Services (RDP) Single User."}},
      {0x0110, 1, {"Terminal Services (RDP) Single User."}},
      {0x0100, 3, {"Terminal Services (RDP) Admin Only."}},
      {0x0100, 0, {"Terminal Services (RDP) Admin Only."}},
      {0x0110, 2, {"Terminal Server (RDP) App server mode."}},
      {0x0110, 3, {"Terminal Server (RDP) App server mode."}},
      // Small Business Server: prefixed unless the restricted bit is set.
      {0x0001, 3, {"Upgraded from Small Business Server."}},
      {0x0021, 3, {"Small Business Server."}},
      {0x0111,
       3,
       {"Terminal Server (RDP) App server mode.", "Upgraded from Small Business Server."}},
      // Bits that only choose wording, and bits with no line of their own.
      {0x0010, 3, {}},
      {0x0020, 3, {}},
      {0x0030, 1, {}},
      {0x0008, 3, {}},
      {0x0800, 3, {}},
      {0x1000, 3, {}},
      {0x1838, 3, {}},
  };
  for (const auto& c : cases) {
    std::string expected;
    // Each expected feature line is indented by 22 spaces and ends in CRLF. An empty list expects
    // nothing at all after the Suite Mask line.
    for (const char* line : c.lines) expected += std::string(22, ' ') + line + "\r\n";
    // std::hex shows the mask in hex, and the unary + promotes the BYTE so the product type prints
    // as a number rather than a character.
    EXPECT_EQ(FeatureLines(c.mask, c.productType), expected)
        << std::hex << "mask 0x" << c.mask << ", product type " << +c.productType;
  }
}

// The one line of the block that starts with this label.
std::string LineOf(const std::string& block, const std::string& label) {
  // Searching with the two leading spaces and the colon keeps "Service Pack" from matching the CSD
  // line, whose quoted value "Service Pack 3" holds the same words.
  const auto start = block.find("  " + label + ":");
  if (start == std::string::npos) return "(no " + label + " line)";
  // The CRLF is left out of the result. If no CRLF follows, find gives npos and substr takes the
  // rest of the block.
  return block.substr(start, block.find("\r\n", start) - start);
}

TEST(PrintVersionRecord, NumbersAndNames) {
  // The lambdas capture nothing, so each one converts to a plain function pointer that edits a
  // copy of the WindowsXpSp3 record.
  const struct {
    const char* what;
    void (*change)(OSVERSIONINFOEXW&);
    const char* line;
  } cases[] = {
      {"service pack 0.0 ignores the CSD text",
       [](OSVERSIONINFOEXW& r) {
         // The CSD text is set, but a service pack of 0.0 still prints "(none)".
         SetCsd(r, u"Service Pack 3");
         r.wServicePackMajor = 0;
       },
       "  Service Pack:                     (none)"},
      {"service pack 0.1",
       [](OSVERSIONINFOEXW& r) {
         r.wServicePackMajor = 0;
         r.wServicePackMinor = 1;
       },
       "  Service Pack:                     0.1"},
      {"largest service pack",
       [](OSVERSIONINFOEXW& r) {
         // 65535 is the largest WORD, and both halves print unsigned.
         r.wServicePackMajor = 65535;
         r.wServicePackMinor = 65535;
       },
       "  Service Pack:                     65535.65535"},
      {"platform 4", [](OSVERSIONINFOEXW& r) { r.dwPlatformId = 4; },
       "  Platform ID:                      0x00000004 (Unknown)"},
      {"largest platform", [](OSVERSIONINFOEXW& r) { r.dwPlatformId = 0xFFFFFFFF; },
       "  Platform ID:                      0xFFFFFFFF (Unknown)"},
      {"platform 1", [](OSVERSIONINFOEXW& r) { r.dwPlatformId = 1; },
       "  Platform ID:                      0x00000001 (Unknown (1))"},
      {"platform 3", [](OSVERSIONINFOEXW& r) { r.dwPlatformId = 3; },
       "  Platform ID:                      0x00000003 (Unknown (3))"},
      {"product type 2", [](OSVERSIONINFOEXW& r) { r.wProductType = 2; },
       "  Product Type:                     0x0002 (Domain Controller)"},
      {"product type 3", [](OSVERSIONINFOEXW& r) { r.wProductType = 3; },
       "  Product Type:                     0x0003 (Server)"},
      {"product type 0", [](OSVERSIONINFOEXW& r) { r.wProductType = 0; },
       "  Product Type:                     0x0000 (Unknown (0))"},
      {"product type 4", [](OSVERSIONINFOEXW& r) { r.wProductType = 4; },
       "  Product Type:                     0x0004 (Unknown)"},
      {"product type 255", [](OSVERSIONINFOEXW& r) { r.wProductType = 255; },
       "  Product Type:                     0x00FF (Unknown)"},
      // The version numbers are printed signed, as "%d" reads them.
      {"top bit of the build", [](OSVERSIONINFOEXW& r) { r.dwBuildNumber = 0xFFFFFFFF; },
       "  Windows version:                  5.1.-1"},
      {"mask beyond the feature bits", [](OSVERSIONINFOEXW& r) { r.wSuiteMask = 0x1808; },
       "  Suite Mask:                       0x00001808"},
  };
  for (const auto& c : cases) {
    OSVERSIONINFOEXW record = WindowsXpSp3();
    c.change(record);
    const std::string line = c.line;
    // The label comes from the expected line itself. In "  Service Pack:", the colon is at index
    // 14, so substr(2, 12) gives "Service Pack".
    EXPECT_EQ(LineOf(Block(record), line.substr(2, line.find(':') - 2)), line) << c.what;
  }
}

// Units up to 0xFF print as the single byte of the same value, so U+00E9 becomes the byte 0xE9.
TEST(PrintVersionRecord, CsdTextIsPrintedAsItStandsWithinItsField) {
  OSVERSIONINFOEXW latin = WindowsXpSp3();
  SetCsd(latin, u"Service Pack 3 \u00E9\u0080\u00FF");
  EXPECT_EQ(LineOf(Block(latin), "CSD Version"),
            "  CSD Version:                      \"Service Pack 3 \xE9\x80\xFF\"");

  OSVERSIONINFOEXW wide = WindowsXpSp3();
  // Each unit above 0xFF prints as '?'. U+0100 and U+4E2D give one each, and U+1F600 is a
  // surrogate pair of two units, so four '?' in all.
  SetCsd(wide, u"SP\u0100\u4E2D\U0001F600.");
  EXPECT_EQ(LineOf(Block(wide), "CSD Version"), "  CSD Version:                      \"SP????.\"");

  // All 128 units used, no terminator, and the fields after the text are not
  // zero: the text ends with the field.
  OSVERSIONINFOEXW full = WindowsXpSp3();
  // 127 'A' plus one 'Z' is 128 units with no terminator. The fields after it hold printable
  // values, so any read past the field would show up in the expected text.
  SetCsd(full, std::u16string(127, u'A') + u'Z');
  full.wServicePackMajor = 'B';
  full.wServicePackMinor = 'C';
  full.wSuiteMask = 0x0044;
  full.wProductType = 'E';
  full.wReserved = 'F';
  const std::string block = Block(full);
  EXPECT_EQ(LineOf(block, "CSD Version"),
            "  CSD Version:                      \"" + std::string(127, 'A') + "Z\"");
  // 'B' and 'C' are 66 and 67, so the service pack prints as 66.67.
  EXPECT_EQ(LineOf(block, "Service Pack"), "  Service Pack:                     66.67");
}

}  // namespace
