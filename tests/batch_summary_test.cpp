// The summary record, its fill operations and the line.
#include <gtest/gtest.h>

#include "summary/batch_fill.h"
#include "summary/batch_line.h"
#include "support/architecture_words.h"
#include "support/capture.h"

namespace {

// Line captures what PrintBatchLine writes for the record, so each test compares the whole summary
// line, CR LF included.
std::string Line(const BatchData& data) {
  return CapturedOutput([&] { PrintBatchLine(data); });
}

// Bit 31 marked Windows 9x; the platform word stays NT all the same.
TEST(ApplyPackedVersion, LowBytesAndBuildUnlessBit31IsSet) {
  // Worked case 0x23F00206: low byte 0x06 gives major 6, next byte 0x02 gives minor 2, and high
  // word 0x23F0 gives build 9200. With bit 31 set, as in 0x80000A04, the build prints as 0 while
  // both version bytes still apply.
  const struct {
    DWORD packed;
    const char* line;
  } cases[] = {
      {0x23F00206, "WKS x86 NT 6 2 9200 SP 0 0 WKS _ F\r\n"},
      {0x0A280105, "WKS x86 NT 5 1 2600 SP 0 0 WKS _ F\r\n"},
      {0x7FFFFFFF, "WKS x86 NT 255 255 32767 SP 0 0 WKS _ F\r\n"},
      {0x80000A04, "WKS x86 NT 4 10 0 SP 0 0 WKS _ F\r\n"},
      {0xFFFFFFFF, "WKS x86 NT 255 255 0 SP 0 0 WKS _ F\r\n"},
  };
  for (const auto& c : cases) {
    BatchData data;
    ApplyPackedVersion(data, c.packed);
    EXPECT_EQ(Line(data), c.line) << std::hex << c.packed;
  }
}

// Service pack 65535 and build 0xFFFFFFFF show whole 16- and 32-bit numbers reaching the line
// (build prints 4294967295); each test chooses only the size and product type.
OSVERSIONINFOEXW Record(DWORD size, BYTE productType) {
  OSVERSIONINFOEXW record{};
  record.dwOSVersionInfoSize = size;
  record.dwMajorVersion = 10;
  record.dwMinorVersion = 0;
  record.dwBuildNumber = 0xFFFFFFFF;
  record.dwPlatformId = 0xFFFFFFFF;  // plays no part in the summary
  record.wServicePackMajor = 65535;
  record.wServicePackMinor = 7;
  record.wProductType = productType;
  return record;
}

TEST(ApplyVersionRecord, PurposeFromProductTypeAndWholeNumbers) {
  const struct {
    BYTE productType;
    const char* purpose;
  } cases[] = {{0, "UNK"}, {1, "WKS"}, {2, "SDC"}, {3, "SVR"}, {4, "UNK"}, {255, "UNK"}};
  // Product types 1, 2 and 3 give WKS, SDC and SVR, and every other value gives UNK; the same word
  // fills both the first field and the later edition field.
  for (const auto& c : cases) {
    BatchData data;
    ApplyVersionRecord(data, Record(284, c.productType));
    const std::string p = c.purpose;
    EXPECT_EQ(Line(data), p + " x86 NT 10 0 4294967295 SP 65535 7 " + p + " _ F\r\n");
  }
}

TEST(ApplyVersionRecord, ASmallerRecordSetsOnlyTheVersionNumbers) {
  // The first record, of size 284, sets SVR and service pack 65535 7. Each second record here is
  // 0, 276, 283 or 285 units, and its service pack 2 and product type 1 never show, while its
  // 5.1.2600 does.
  for (DWORD size : {0u, 276u, 283u, 285u}) {
    BatchData data;
    ApplyVersionRecord(data, Record(284, 3));
    OSVERSIONINFOEXW small = Record(size, 1);
    small.dwMajorVersion = 5;
    small.dwMinorVersion = 1;
    small.dwBuildNumber = 2600;
    small.wServicePackMajor = 2;
    ApplyVersionRecord(data, small);
    EXPECT_EQ(Line(data), "SVR x86 NT 5 1 2600 SP 65535 7 SVR _ F\r\n") << size;
  }
}

// Each view replaces the word before it, x86's 0 included: the record
// starts at x86, so only a view after another shows that 0 is applied.
TEST(ApplyArchitecture, EachViewReplacesTheWordBefore) {
  // data lives outside the loop, so each ApplyArchitecture overwrites the word left by the view
  // before.
  BatchData data;
  for (const ArchitectureWordCase& view : kArchitectureWords) {
    SYSTEM_INFO info{};
    info.wProcessorArchitecture = view.architecture;
    ApplyArchitecture(data, info);
    EXPECT_EQ(std::u16string(data.aaa), view.word) << view.architecture;
  }
}

TEST(PrintBatchLine, UnrecognisedArchitectureMakesThirteenWords) {
  BatchData data;
  SYSTEM_INFO info{};
  info.wProcessorArchitecture = 5;
  ApplyArchitecture(data, info);
  // "Not recognized" holds a space, so this line splits into thirteen words, one more than a
  // recognised architecture gives.
  EXPECT_EQ(Line(data), "WKS Not recognized NT 0 0 0 SP 0 0 WKS _ F\r\n");
}

}  // namespace
