// The write loop that takes the sink's bytes to standard output, over each
// answer the platform can give: no handle, a write refused at once or after
// some bytes, writes cut short, a write that succeeds with nothing written.
#include "platform/host/standard_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/output_sink.h"

namespace {

using Handle = StandardOutputScript::Handle;

struct WriteCase {
  const char* name;
  StandardOutputScript script;
  std::size_t offered;
  bool delivered;            // what the loop must answer
  std::size_t arrived;       // the first bytes of the text that must arrive
  std::vector<DWORD> asked;  // what each WriteFile was asked to write
};

constexpr std::size_t Whole = static_cast<std::size_t>(-1);

const WriteCase Cases[] = {
    {"every byte in one write", {}, 3000, true, 3000, {3000}},
    {"no standard output", {Handle::None, Whole, Whole, -1}, 3000, false, 0, {}},
    {"an invalid handle", {Handle::Invalid, Whole, Whole, -1}, 3000, false, 0, {}},
    {"a write refused at once", {Handle::Open, 0, Whole, -1}, 3000, false, 0, {3000}},
    {"a full disk after 1,000 bytes",
     {Handle::Open, 1000, Whole, -1},
     3000,
     false,
     1000,
     {3000, 2000}},
    {"writes cut to 1,024 bytes",
     {Handle::Open, Whole, 1024, -1},
     3000,
     true,
     3000,
     {3000, 1976, 952}},
    {"writes cut to one byte", {Handle::Open, Whole, 1, -1}, 3, true, 3, {3, 2, 1}},
    {"cut short, then a full disk",
     {Handle::Open, 1500, 1000, -1},
     3000,
     false,
     1500,
     {3000, 2000, 1500}},
    {"the first write takes nothing", {Handle::Open, Whole, Whole, 0}, 3000, false, 0, {3000}},
    {"a later write takes nothing",
     {Handle::Open, Whole, 1000, 1},
     3000,
     false,
     1000,
     {3000, 2000}},
    {"nothing to write", {}, 0, true, 0, {}},
};

std::string Text(std::size_t size) {
  std::string text(size, ' ');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 26);
  return text;
}

std::vector<DWORD> Asked() {
  std::vector<DWORD> asked;
  for (const WriteCall& call : StandardOutputWrites()) asked.push_back(call.asked);
  return asked;
}

TEST(StandardOutput, WritesEveryByteOrSaysItCouldNot) {
  for (const WriteCase& c : Cases) {
    SCOPED_TRACE(c.name);
    const std::string text = Text(c.offered);
    std::string arrived;
    ScriptStandardOutput(c.script);
    CaptureStandardOutput(&arrived);
    const bool delivered = WriteStandardOutput(text.data(), text.size());
    CaptureStandardOutput(nullptr);
    EXPECT_EQ(delivered, c.delivered);
    EXPECT_EQ(arrived.size(), c.arrived);
    EXPECT_EQ(arrived, text.substr(0, arrived.size())) << "bytes arrived changed";
    EXPECT_EQ(Asked(), c.asked);
    ScriptStandardOutput({});
  }
}

// More than one write may take: the platform's count is a DWORD, and the
// loop offers at most 64 KiB at a time.
TEST(StandardOutput, OffersALargeTextInPieces) {
  const std::string text = Text(0x10000 * 2 + 5);
  std::string arrived;
  ScriptStandardOutput({});
  CaptureStandardOutput(&arrived);
  EXPECT_TRUE(WriteStandardOutput(text.data(), text.size()));
  CaptureStandardOutput(nullptr);
  EXPECT_EQ(arrived, text);
  EXPECT_EQ(Asked(), (std::vector<DWORD>{0x10000, 0x10000, 5}));
}

// A run whose standard output is missing or refuses its bytes does not end
// with success, and one whose writes are merely cut short does.
TEST(StandardOutputDeathTest, ARunEndsWithOneWhenItsOutputWasLost) {
  const struct {
    const char* name;
    StandardOutputScript script;
    int expected;
  } cases[] = {
      {"writes cut short", {Handle::Open, Whole, 7, -1}, 0},
      {"no standard output", {Handle::None, Whole, Whole, -1}, 1},
      {"a full disk", {Handle::Open, 10, Whole, -1}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = [&] {
      std::string sink;
      CaptureStandardOutput(&sink);
      ScriptStandardOutput(c.script);
      for (char unit : Text(100)) OutputUnit(static_cast<unsigned char>(unit));
      std::_Exit(FinishOutput(0));
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(c.expected), "");
  }
}

}  // namespace
