// The stand-in refuses and writes what the platform does, judged by what the
// caller hands it, so that a host test sees a record handed over without its
// size, or a handle or pointer the platform would turn away.
#include "platform/host/standin.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>

#include "platform/entry_points.h"

namespace {

// Resolves the entry points through the two module handles, as the program does; each test calls
// it only after SetStandIn, so the functions it returns answer from the scenario just installed.
EntryPoints Functions() {
  return LookUpEntryPoints(GetModuleHandleW(u"ntdll.dll"), GetModuleHandleW(u"kernel32.dll"));
}

// A caller's record: every byte marked, so that any byte the platform
// writes shows, then the size the caller claims.
OSVERSIONINFOEXW Handed(DWORD size) {
  OSVERSIONINFOEXW record;
  std::memset(&record, 0xAB, sizeof record);
  // Written after the fill, so the size field is the one part of the record that differs from the
  // marks.
  record.dwOSVersionInfoSize = size;
  return record;
}

// An answer whose every field differs from the marked bytes.
OSVERSIONINFOEXW Answer() {
  OSVERSIONINFOEXW answer = TypicalScenario().versionEx;
  const char16_t csd[] = u"Service Pack 2";
  std::memcpy(answer.szCSDVersion, csd, sizeof csd);
  answer.wServicePackMajor = 2;
  answer.wServicePackMinor = 1;
  answer.wReserved = 0;
  return answer;
}

// What a failed call leaves in every byte of its out-parameter.
OSVERSIONINFOEXW Garbage() {
  OSVERSIONINFOEXW record;
  std::memset(&record, StandInLeftByFailure, sizeof record);
  return record;
}

enum class Fill { Garbage, Base, Whole };

// The handed record after a platform that wrote `fill` of the answer.
OSVERSIONINFOEXW AfterFill(const OSVERSIONINFOEXW& handed, const OSVERSIONINFOEXW& answer,
                           Fill fill) {
  // Whole and Garbage replace every byte; only Base keeps handed bytes, namely the size field and
  // every field from wServicePackMajor on.
  if (fill == Fill::Whole) return answer;
  if (fill == Fill::Garbage) return Garbage();
  OSVERSIONINFOEXW record = handed;
  if (fill == Fill::Base) {
    // Everything from the major version to the end of szCSDVersion.
    const std::size_t begin = offsetof(OSVERSIONINFOEXW, dwMajorVersion);
    // wServicePackMajor is the first field past szCSDVersion, so end - begin spans the major,
    // minor, build and platform numbers and the whole string.
    const std::size_t end = offsetof(OSVERSIONINFOEXW, wServicePackMajor);
    std::memcpy(reinterpret_cast<char*>(&record) + begin,
                reinterpret_cast<const char*>(&answer) + begin, end - begin);
  }
  return record;
}

// Compares every byte, so a stray write anywhere, even into a field no other check reads, makes
// the records differ.
bool SameBytes(const OSVERSIONINFOEXW& a, const OSVERSIONINFOEXW& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(StandIn, VersionQueriesGoByTheSizeTheyAreHanded) {
  const struct {
    DWORD size;
    Fill versionEx;  // Garbage: refused with ERROR_INSUFFICIENT_BUFFER
    Fill kernel;
  } cases[] = {
      {0, Fill::Garbage, Fill::Base},   {275, Fill::Garbage, Fill::Base},
      {276, Fill::Base, Fill::Base},    {277, Fill::Garbage, Fill::Base},
      {283, Fill::Garbage, Fill::Base}, {284, Fill::Whole, Fill::Whole},
      {285, Fill::Garbage, Fill::Base}, {0xFFFFFFFF, Fill::Garbage, Fill::Base},
  };
  StandInScenario s = TypicalScenario();
  // Both queries answer with the same record, so for one size their expectations differ only in
  // how far each query writes.
  s.versionEx = s.rtlVersion = Answer();
  for (const auto& c : cases) {
    // Reinstalled for each size; the check below that exactly two queries are logged needs each
    // run to start from an empty log.
    SetStandIn(s);
    const EntryPoints entry = Functions();

    OSVERSIONINFOEXW record = Handed(c.size);
    const BOOL accepted = entry.GetVersionExW(&record);
    // By the table, GetVersionExW accepts only sizes 276 and 284, writing the base part for 276
    // and the whole record for 284; one byte either side, 0 and 0xFFFFFFFF are all refused.
    EXPECT_EQ(accepted != FALSE, c.versionEx != Fill::Garbage) << c.size;
    if (!accepted) {
      EXPECT_EQ(GetLastError(), 122u) << c.size;
    }
    EXPECT_TRUE(SameBytes(record, AfterFill(Handed(c.size), s.versionEx, c.versionEx)))
        << "GetVersionExW, size " << c.size;

    record = Handed(c.size);
    // RtlGetVersion returns 0 for every size in the table, even 0 and 0xFFFFFFFF, writing the
    // whole record at 284 and only the base part at any other size.
    EXPECT_EQ(entry.RtlGetVersion(&record), 0) << c.size;
    EXPECT_TRUE(SameBytes(record, AfterFill(Handed(c.size), s.rtlVersion, c.kernel)))
        << "RtlGetVersion, size " << c.size;

    const std::vector<VersionQuery>& handed = VersionQueries();
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[0].function, kGetVersionExW);
    EXPECT_EQ(handed[1].function, kRtlGetVersion);
    // Each logged query keeps the record as the caller handed it, marks and size included, not
    // what was written back.
    for (const VersionQuery& query : handed) {
      EXPECT_TRUE(SameBytes(query.record, Handed(c.size))) << "as handed, size " << c.size;
    }
  }
}

TEST(StandIn, ScriptedFailureOfTheExtendedQueryComesAfterTheSizeCheck) {
  StandInScenario s = TypicalScenario();
  s.versionExResult = FALSE;
  s.versionExError = 5;
  // Sizes 284 and 276 pass the size check and so fail with the scripted error 5; size 0 is refused
  // first with 122, so the scripted error never shows. Every case leaves garbage.
  for (const auto& [size, error] : {std::pair<DWORD, DWORD>{284, 5}, {276, 5}, {0, 122}}) {
    SetStandIn(s);
    OSVERSIONINFOEXW record = Handed(size);
    EXPECT_FALSE(Functions().GetVersionExW(&record)) << size;
    EXPECT_EQ(GetLastError(), error) << size;
    EXPECT_TRUE(SameBytes(record, Garbage())) << size;
  }
}

TEST(StandIn, FailedKernelQueryLeavesGarbage) {
  StandInScenario s = TypicalScenario();
  // The cast turns the unsigned literal into the LONG status; the test expects that value passed
  // back unchanged.
  s.rtlStatus = static_cast<LONG>(0xC0000001);
  SetStandIn(s);
  OSVERSIONINFOEXW record = Handed(284);
  EXPECT_EQ(Functions().RtlGetVersion(&record), s.rtlStatus);
  EXPECT_TRUE(SameBytes(record, Garbage()));
}

TEST(StandIn, ProductInfoAndEmulationQueriesRefuseWhatThePlatformRefuses) {
  const struct {
    const char* name;
    std::function<BOOL(const EntryPoints&, DWORD&)> call;  // DWORD: a flag or number
    BOOL result;
    DWORD error;  // GetLastError afterwards when the call fails
    DWORD written;
    bool scriptedToFail = false;
  } cases[] = {
      {"GetProductInfo with somewhere to write",
       [](const EntryPoints& e, DWORD& out) { return e.GetProductInfo(10, 0, 0, 0, &out); }, TRUE,
       0, 0x1C},
      {"GetProductInfo without",
       [](const EntryPoints& e, DWORD&) { return e.GetProductInfo(10, 0, 0, 0, nullptr); }, FALSE,
       87, 0xCCCC},
      {"GetProductInfo scripted to fail",
       [](const EntryPoints& e, DWORD& out) { return e.GetProductInfo(10, 0, 0, 0, &out); }, FALSE,
       1, 0xA5A5A5A5, true},
      {"IsWow64Process on the current process",
       [](const EntryPoints& e, DWORD& out) {
         // flag starts from out's 0xCCCC and is copied back afterwards, so the case's written
         // value is whatever the call left in flag.
         BOOL flag = static_cast<BOOL>(out);
         const BOOL result = e.IsWow64Process(GetCurrentProcess(), &flag);
         out = static_cast<DWORD>(flag);
         return result;
       },
       TRUE, 0, 1},
      {"IsWow64Process scripted to fail",
       [](const EntryPoints& e, DWORD& out) {
         BOOL flag = static_cast<BOOL>(out);
         const BOOL result = e.IsWow64Process(GetCurrentProcess(), &flag);
         out = static_cast<DWORD>(flag);
         return result;
       },
       FALSE, 1, 0xA5A5A5A5, true},
      {"IsWow64Process on another handle",
       [](const EntryPoints& e, DWORD& out) {
         BOOL flag = static_cast<BOOL>(out);
         // The address of a local char is a handle other than the current process's, which the
         // table expects refused.
         char other;
         const BOOL result = e.IsWow64Process(&other, &flag);
         out = static_cast<DWORD>(flag);
         return result;
       },
       FALSE, 6, 0xA5A5A5A5},
  };
  StandInScenario s = TypicalScenario();
  s.productType = 0x1C;  // not the stand-in's default
  s.wow64Flag = TRUE;
  for (const auto& c : cases) {
    SetStandIn(s);
    if (c.scriptedToFail) {
      StandIn().productInfoResult = StandIn().wow64Result = FALSE;
      StandIn().productInfoError = StandIn().wow64Error = 1;
    }
    // 0xCCCC stays in out only when nothing is written through it, as in the case handed nullptr.
    DWORD out = 0xCCCC;
    EXPECT_EQ(c.call(Functions(), out), c.result) << c.name;
    if (!c.result) {
      EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    EXPECT_EQ(out, c.written) << c.name;
  }
}

TEST(StandIn, ProductInfoAndEmulationQueriesRecordWhatTheyWereHanded) {
  SetStandIn(TypicalScenario());
  const EntryPoints entry = Functions();
  // typeHanded can only equal this if the query records the value behind the pointer as the caller
  // passed it.
  DWORD type = 0x1234;
  entry.GetProductInfo(6, 1, 2, 3, &type);
  const ProductInfoQuery& asked = LastProductInfoQuery();
  EXPECT_EQ(asked.major, 6u);
  EXPECT_EQ(asked.minor, 1u);
  EXPECT_EQ(asked.servicePackMajor, 2u);
  EXPECT_EQ(asked.servicePackMinor, 3u);
  EXPECT_TRUE(asked.typeGiven);
  EXPECT_EQ(asked.typeHanded, 0x1234u);
  // The same query without a pointer must clear the typeGiven left set by the call before.
  entry.GetProductInfo(6, 1, 2, 3, nullptr);
  EXPECT_FALSE(LastProductInfoQuery().typeGiven);

  BOOL flag = 7;
  char other;
  // flag's 7 is recorded as handed, and the local char's address counts as another process's
  // handle.
  entry.IsWow64Process(&other, &flag);
  EXPECT_FALSE(LastWow64Query().currentProcess);
  EXPECT_TRUE(LastWow64Query().flagGiven);
  EXPECT_EQ(LastWow64Query().flagHanded, 7);
  StandIn().wow64Result = FALSE;  // fails, so nothing is written through the null
  entry.IsWow64Process(GetCurrentProcess(), nullptr);
  EXPECT_TRUE(LastWow64Query().currentProcess);
  EXPECT_FALSE(LastWow64Query().flagGiven);
}

TEST(StandInDeathTest, ANullPointerThePlatformWritesThroughEndsTheProcess) {
  const struct {
    const char* name;
    std::function<void(const EntryPoints&)> call;
  } cases[] = {
      {"GetVersionExW", [](const EntryPoints& e) { e.GetVersionExW(nullptr); }},
      {"RtlGetVersion", [](const EntryPoints& e) { e.RtlGetVersion(nullptr); }},
      {"GetSystemInfo", [](const EntryPoints& e) { e.GetSystemInfo(nullptr); }},
      {"GetNativeSystemInfo", [](const EntryPoints& e) { e.GetNativeSystemInfo(nullptr); }},
      {"IsWow64Process",
       [](const EntryPoints& e) { e.IsWow64Process(GetCurrentProcess(), nullptr); }},
  };
  for (const auto& c : cases) {
    SetStandIn(TypicalScenario());
    const EntryPoints entry = Functions();
    // EXPECT_DEATH runs the call in a child process and matches its error output against the
    // message naming the function.
    EXPECT_DEATH(c.call(entry), std::string(c.name) + " was handed a null pointer") << c.name;
  }
}

}  // namespace
