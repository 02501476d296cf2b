// The system-information lines of a 64-bit process: a processor mask as
// wide as an address, shown in sixteen digits and every set bit counted,
// those above the low 32 too. Built with the addresses of a 64-bit process.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/standard_output.h"
#include "platform/output_sink.h"
#include "report/system_info_report.h"

static_assert(sizeof(DWORD_PTR) == 8, "this test needs the addresses of a 64-bit process");

namespace {

std::string Block(const SYSTEM_INFO& info) {
  std::string output;
  FlushOutput();
  CaptureStandardOutput(&output);
  PrintSystemInfo(info);
  FlushOutput();
  CaptureStandardOutput(nullptr);
  return output;
}

// A 64-bit Windows on a machine of two processors.
SYSTEM_INFO Machine() {
  SYSTEM_INFO info{};
  info.wProcessorArchitecture = 9;
  info.dwPageSize = 0x1000;
  info.lpMinimumApplicationAddress = 0x10000;
  info.lpMaximumApplicationAddress = 0x7FFFFFFEFFFF;
  info.dwActiveProcessorMask = 3;
  info.dwNumberOfProcessors = 2;
  info.dwProcessorType = 8664;
  info.dwAllocationGranularity = 0x10000;
  info.wProcessorLevel = 6;
  info.wProcessorRevision = 0x9E0A;
  return info;
}

// The text after the label on the line that starts with `label`.
std::string LineAfter(const std::string& block, const std::string& label) {
  const std::size_t start = block.find(label);
  if (start == std::string::npos) return "no line " + label;
  const std::size_t end = block.find("\r\n", start);
  return block.substr(start + label.size(), end - start - label.size());
}

TEST(WideSystemInfo, MaskShowsAndCountsAllSixtyFourBits) {
  const struct {
    DWORD_PTR mask;
    const char* value;
  } cases[] = {
      {0x3, "0x0000000000000003 (2 active)."},
      {0x100000000, "0x0000000100000000 (1 active)."},
      {0x8000000000000001, "0x8000000000000001 (2 active)."},
      {0xFFFFFFFF00000000, "0xFFFFFFFF00000000 (32 active)."},
      {0xFFFFFFFFFFFFFFFF, "0xFFFFFFFFFFFFFFFF (64 active)."},
  };
  for (const auto& c : cases) {
    SYSTEM_INFO info = Machine();
    info.dwActiveProcessorMask = c.mask;
    EXPECT_EQ(LineAfter(Block(info), "  Processor Mask:                   "), c.value);
  }
}

TEST(WideSystemInfo, AddressesFillSixteenDigits) {
  const std::string block = Block(Machine());
  EXPECT_EQ(LineAfter(block, "  Mininum App Address (Hex):        "), "0000000000010000.");
  EXPECT_EQ(LineAfter(block, "  Maximum App Address (Hex):        "), "00007FFFFFFEFFFF.");
}

}  // namespace
