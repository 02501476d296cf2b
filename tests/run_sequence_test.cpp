// The run sequence: every course with its exact bytes and exit status, the
// six stopping conditions, and the conditions that do not stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "report/system_info_report.h"
#include "report/version_record_report.h"
#include "summary/product_type_report.h"
#include "support/capture.h"

namespace {

// The packed-version section as every expected report prints it while the scenario keeps
// TypicalScenario's packed value; rows built on WindowsXp change that value and use PackedLine
// instead.
const std::string kVersionLine =
    Crlf("\n\nGetVersion() ...\n\n   Windows Version:                 6.2.9200\n\n");

// The report pieces that the printers own, so that these tests follow the
// sequence and not the printers' wording.
std::string VersionBlock(const OSVERSIONINFOEXW& record) {
  // Expected reports are built from the printers' own captured output. A change in a printer's
  // wording moves actual and expected bytes together, so only the headers, their order and where a
  // run stops are tested here.
  return CapturedOutput([&] { PrintVersionRecord(record); });
}
std::string ProductBlock(DWORD type) {
  return CapturedOutput([&] { PrintProductType(type); });
}
std::string SystemBlock(const SYSTEM_INFO& info) {
  return CapturedOutput([&] { PrintSystemInfo(info); });
}

std::string ExtendedSection(const StandInScenario& s) {
  return Crlf("\n\nGetVersionEx() ...\n\n") + VersionBlock(s.versionEx);
}
// Unlike the other headers, the kernel header opens with a single line end, and every expected
// report that reaches this query relies on that.
std::string KernelSection(const StandInScenario& s) {
  return Crlf("\nRtlGetVersion() ...\n\n") + VersionBlock(s.rtlVersion);
}
std::string ProductSection(const StandInScenario& s) {
  return Crlf("\n\nGetProductType() ...\n\n") + ProductBlock(s.productType);
}
std::string SystemSection(const StandInScenario& s) {
  return Crlf("\n\nGetSystemInfo() ...\n\n") + SystemBlock(s.systemInfo);
}
std::string NativeSection(const StandInScenario& s) {
  return Crlf("\n\nGetNativeSystemInfo() ...\n\n") + SystemBlock(s.nativeSystemInfo);
}

// The process view keeps TypicalScenario's system info while the native view changes, so a run
// that shows or summarises the native view differs in bytes from one that does not: the summary's
// architecture word is AMD64 here and x86 for TypicalScenario.
StandInScenario Emulated() {
  StandInScenario s = TypicalScenario();
  s.wow64Flag = TRUE;
  s.nativeSystemInfo.wProcessorArchitecture = 9;
  s.nativeSystemInfo.dwProcessorType = 8664;
  s.nativeSystemInfo.lpMaximumApplicationAddress = 0xFFFEFFFF;
  return s;
}

// A pre-Vista system: no product-type query, no edition words.
StandInScenario WindowsXp() {
  // The packed value changes along with the records, so rows built on this use PackedLine rather
  // than kVersionLine.
  StandInScenario s = TypicalScenario();
  s.packedVersion = 0x0A280105;  // 5.1.2600
  // Both records get the same numbers, so whichever record a step reads, it sees 5.1 build 2600
  // with service pack 3.
  for (OSVERSIONINFOEXW* r : {&s.versionEx, &s.rtlVersion}) {
    r->dwMajorVersion = 5;
    r->dwMinorVersion = 1;
    r->dwBuildNumber = 2600;
    r->wServicePackMajor = 3;
  }
  return s;
}

ProgramRun Report(const StandInScenario& s) { return RunProgramWith(s, {u"oskavel"}); }
ProgramRun Summary(const StandInScenario& s) { return RunProgramWith(s, {u"oskavel", u"/batch"}); }

TEST(RunSequence, QueriesRunInTheirFixedOrder) {
  // Emulated is used because only a run that reports emulation asks GetNativeSystemInfo, so all
  // seven queries appear.
  const ProgramRun run = Report(Emulated());
  const std::vector<std::string> expected = {
      "GetVersion",    "GetVersionExW",  "RtlGetVersion",      "GetProductInfo",
      "GetSystemInfo", "IsWow64Process", "GetNativeSystemInfo"};
  // The queries run in a different order from the lookups checked below, and every lookup comes
  // before the first query.
  EXPECT_EQ(QueryCalls(run.calls), expected);
  ASSERT_GE(run.calls.size(), 9u);
  EXPECT_EQ(run.calls[0], "GetModuleHandleW(ntdll.dll)");
  EXPECT_EQ(run.calls[1], "GetModuleHandleW(kernel32.dll)");
  // Calls 2 to 8 are the seven entry points, each looked up once, in an order unlike the query
  // order.
  const std::vector<std::string> lookups(run.calls.begin() + 2, run.calls.begin() + 9);
  const std::vector<std::string> expectedLookups = {
      "GetProcAddress(RtlGetVersion)",  "GetProcAddress(GetVersionExW)",
      "GetProcAddress(GetProductInfo)", "GetProcAddress(GetVersion)",
      "GetProcAddress(GetSystemInfo)",  "GetProcAddress(GetNativeSystemInfo)",
      "GetProcAddress(IsWow64Process)"};
  EXPECT_EQ(lookups, expectedLookups);
}

// ---- The six stopping conditions ----

struct Stop {
  const char* name;
  std::function<void(StandInScenario&)> arrange;
  std::string message;
  // What report mode prints before the message.
  std::function<std::string(const StandInScenario&)> reportPrefix;
  const char* failingCall;  // GetLastError must come right after it
};

// Seven rows cover six conditions: the two RtlGetVersion rows are one condition, any nonzero
// status, shown once with an error status and once with a status that is no error.
const Stop kStops[] = {
    {"ntdll missing",
     [](StandInScenario& s) {
       // The module check comes before any section, so both modes print only the message. The
       // error number appears in decimal and as eight hexadecimal digits: 1114 prints as
       // 0x0000045A.
       s.ntdllPresent = false;
       s.ntdllError = 1114;  // not the stand-in's default
     },
     "Windows NTDLL library is not present - error 1114, 0x0000045A.\n",
     [](const StandInScenario&) { return std::string(); }, "GetModuleHandleW(ntdll.dll)"},
    {"GetVersion missing", [](StandInScenario& s) { s.present[kGetVersion] = false; },
     "\n\nGetVersion() ...\n\n  ... Unavailable.\n",
     [](const StandInScenario&) { return std::string(); }, nullptr},
    {"GetVersionExW fails",
     [](StandInScenario& s) {
       s.versionExResult = FALSE;
       // The report has already printed the packed line and the GetVersionEx header when this
       // failure is found; 87 prints as 0x00000057.
       s.versionExError = 87;
     },
     "  Windows GetVersionEx() failed - Error 87, 0x00000057.\n",
     [](const StandInScenario&) { return kVersionLine + Crlf("\n\nGetVersionEx() ...\n\n"); },
     "GetVersionExW"},
    {"RtlGetVersion fails", [](StandInScenario& s) { s.rtlStatus = static_cast<LONG>(0xC0000001); },
     "  Failed to get the internal version with RtlGetVersion.  Error 3221225473 "
     "(0xC0000001) returned.\n",
     [](const StandInScenario& s) {
       // A failing kernel query stops after its own header, so the extended section is whole but
       // nothing of the kernel record is printed.
       return kVersionLine + ExtendedSection(s) + Crlf("\nRtlGetVersion() ...\n\n");
     },
     nullptr},
    // Any status but 0 fails, not only the error statuses with the top bit set.
    {"RtlGetVersion answers a status that is no error",
     [](StandInScenario& s) { s.rtlStatus = 0x40000000; },
     "  Failed to get the internal version with RtlGetVersion.  Error 1073741824 "
     "(0x40000000) returned.\n",
     [](const StandInScenario& s) {
       // The status is printed unsigned: 0x40000000 as 1073741824, and 0xC0000001 above as
       // 3221225473.
       return kVersionLine + ExtendedSection(s) + Crlf("\nRtlGetVersion() ...\n\n");
     },
     nullptr},
    // 6.0 is the first version that names its edition.
    {"GetProductInfo missing on 6.0",
     [](StandInScenario& s) {
       // Both records are set to 6.0 build 6002, the version at which this row expects the absence
       // to stop the run; the pre-Vista rows below never ask this query and print kBeforeVista
       // instead.
       s.present[kGetProductInfo] = false;
       for (OSVERSIONINFOEXW* r : {&s.versionEx, &s.rtlVersion}) {
         r->dwMajorVersion = 6;
         r->dwMinorVersion = 0;
         r->dwBuildNumber = 6002;
       }
     },
     "\n\nGetProductType() ...\n\n   ... expected, but not found in kernel32.dll.\n",
     [](const StandInScenario& s) { return kVersionLine + ExtendedSection(s) + KernelSection(s); },
     nullptr},
    {"GetProductInfo fails",
     [](StandInScenario& s) {
       s.productInfoResult = FALSE;
       // The largest DWORD shows that the error is printed unsigned, 4294967295, next to its
       // hexadecimal form.
       s.productInfoError = 0xFFFFFFFF;
     },
     "\n  Failed to obtain the product type - GetProductInfo error 4294967295 (0xFFFFFFFF).\n",
     [](const StandInScenario& s) {
       return kVersionLine + ExtendedSection(s) + KernelSection(s) +
              Crlf("\n\nGetProductType() ...\n\n");
     },
     "GetProductInfo"},
};

TEST(RunSequence, EachStopPrintsOnlyItsMessageAndEndsWithStatusOne) {
  for (const Stop& stop : kStops) {
    StandInScenario s = Emulated();
    stop.arrange(s);
    const ProgramRun summary = Summary(s);
    EXPECT_EQ(summary.status, 1) << stop.name;
    EXPECT_EQ(summary.output, Crlf(stop.message)) << stop.name;

    const ProgramRun report = Report(s);
    EXPECT_EQ(report.status, 1) << stop.name;
    // The report prints every section up to the stop, the row's prefix, and then the same message
    // the summary prints alone.
    EXPECT_EQ(report.output, stop.reportPrefix(s) + Crlf(stop.message)) << stop.name;

    // Rows without a failing call stop on an absent entry point or on RtlGetVersion's status, so
    // they are not checked for GetLastError.
    if (stop.failingCall != nullptr) {
      for (const ProgramRun* run : {&summary, &report}) {
        const auto& calls = run->calls;
        // In both modes the failing call must be found and followed by GetLastError, and that must
        // be the last recorded call, so nothing is asked once the error is read.
        const auto failed = std::find(calls.begin(), calls.end(), stop.failingCall);
        ASSERT_NE(failed, calls.end()) << stop.name;
        ASSERT_NE(failed + 1, calls.end()) << stop.name;
        EXPECT_EQ(*(failed + 1), "GetLastError") << stop.name;
        EXPECT_EQ(failed + 2, calls.end()) << stop.name << ": nothing after the message";
      }
    }
  }
}

// ---- Courses that go on: the whole output of each ----

// Windows NT 4.0 SP6 server, which has the extended record but neither the
// kernel query nor any of the later functions.
StandInScenario WindowsNt4Server() {
  // Only the extended record is set. The kernel query is absent, so rtlVersion is never read; as
  // in the pre-Vista row, wProductType 3 goes with SVR in the summary.
  StandInScenario s = TypicalScenario();
  s.packedVersion = 0x05650004;  // 4.0.1381
  s.versionEx.dwMajorVersion = 4;
  s.versionEx.dwMinorVersion = 0;
  s.versionEx.dwBuildNumber = 1381;
  s.versionEx.wServicePackMajor = 6;
  s.versionEx.wProductType = 3;
  for (EntryPointIndex later :
       {kRtlGetVersion, kGetProductInfo, kGetNativeSystemInfo, kIsWow64Process}) {
    s.present[later] = false;
  }
  return s;
}

StandInScenario With(StandInScenario s, const std::function<void(StandInScenario&)>& change) {
  change(s);
  return s;
}

std::string PackedLine(const char* version) {
  return Crlf(std::string("\n\nGetVersion() ...\n\n   Windows Version:                 ") +
              version + "\n\n");
}

// A missing extended query still prints its header, a missing kernel query prints only its one
// line with no header, and before Vista the product-type header is followed by the not-defined
// line.
const std::string kNoExtendedQuery = Crlf("\n\nGetVersionEx() ...\n\n  ... Unavailable.\n");
const std::string kNoKernelQuery = Crlf("  Native call RtlGetVersion() unavailable.\n");
const std::string kBeforeVista =
    Crlf("\n\nGetProductType() ...\n\n  Not defined on Windows earlier than Vista.\n");

using Expected = std::function<std::string(const StandInScenario&)>;

struct GoesOn {
  const char* name;
  StandInScenario scenario;
  Expected report;         // empty: the report is shown by another row
  const char* summary;     // nullptr: likewise
  const char* neverAsked;  // a query neither mode may ask, or nullptr
};

// The whole report of a run that shows no native view: packed line, both version sections, product
// type, and the process system info.
std::string ProcessViewReport(const StandInScenario& s) {
  return kVersionLine + ExtendedSection(s) + KernelSection(s) + ProductSection(s) +
         SystemSection(s);
}

const GoesOn kGoesOn[] = {
    {"report without emulation ends with the process view", TypicalScenario(), ProcessViewReport,
     "WKS x86 NT 10 0 19045 SP 0 0 PRO _ F\n", nullptr},
    {"report under emulation ends with the native view", Emulated(),
     [](const StandInScenario& s) { return ProcessViewReport(s) + NativeSection(s); },
     "WKS AMD64 NT 10 0 19045 SP 0 0 PRO _ F\n", nullptr},
    {"pre-Vista: no product-type query",
     With(WindowsXp(),
          [](StandInScenario& s) {
            // The records now say 5.2 build 100, SP 2, product type 3, while the packed value
            // still says 5.1.2600. The report's packed line keeps 5.1.2600 but the summary prints
            // 5 2 100, so the summary takes its numbers from the records.
            s.versionEx.dwMinorVersion = s.rtlVersion.dwMinorVersion = 2;
            s.versionEx.dwBuildNumber = s.rtlVersion.dwBuildNumber = 100;
            s.versionEx.wServicePackMajor = s.rtlVersion.wServicePackMajor = 2;
            s.versionEx.wProductType = s.rtlVersion.wProductType = 3;
          }),
     [](const StandInScenario& s) {
       // Pre-Vista, so kBeforeVista stands where the product section would be and GetProductInfo
       // is never asked.
       return PackedLine("5.1.2600") + ExtendedSection(s) + KernelSection(s) + kBeforeVista +
              SystemSection(s);
     },
     "SVR x86 NT 5 2 100 SP 2 0 SVR _ F\n", "GetProductInfo"},
    {"missing extended query is skipped and the kernel record stands",
     With(TypicalScenario(), [](StandInScenario& s) { s.present[kGetVersionExW] = false; }),
     [](const StandInScenario& s) {
       // With only the kernel record answering, the summary keeps the kernel numbers 10 0 19045,
       // the same as when both queries answer.
       return kVersionLine + kNoExtendedQuery + KernelSection(s) + ProductSection(s) +
              SystemSection(s);
     },
     "WKS x86 NT 10 0 19045 SP 0 0 PRO _ F\n", nullptr},
    {"missing kernel query has no header",
     With(TypicalScenario(), [](StandInScenario& s) { s.present[kRtlGetVersion] = false; }),
     [](const StandInScenario& s) {
       return kVersionLine + ExtendedSection(s) + kNoKernelQuery + ProductSection(s) +
              SystemSection(s);
     },
     nullptr, nullptr},
    // The record the product-type step reads is the cleared one: version 0,
    // not stack garbage.
    {"with neither version query the record reads as zero",
     With(TypicalScenario(),
          [](StandInScenario& s) {
            // Both records read as zero, so the product step treats them as before Vista and never
            // asks GetProductInfo. The summary's numbers 6 2 9200 then match the packed line, and
            // its edition word is WKS rather than PRO.
            s.present[kGetVersionExW] = false;
            s.present[kRtlGetVersion] = false;
          }),
     [](const StandInScenario& s) {
       return kVersionLine + kNoExtendedQuery + kNoKernelQuery + kBeforeVista + SystemSection(s);
     },
     "WKS x86 NT 6 2 9200 SP 0 0 WKS _ F\n", "GetProductInfo"},
    // Windows 98 set bit 31 of the packed version.
    {"packed version with the top bit set shows build 0",
     With(WindowsXp(),
          [](StandInScenario& s) {
            // Worked: 0xC0000A04 has 0x04 in its low byte and 0x0A, that is 10, in the next,
            // giving 4.10, and the build prints as 0 because bit 31 is set. With both version
            // queries absent, these packed numbers carry the summary too.
            s.packedVersion = 0xC0000A04;
            s.present[kGetVersionExW] = false;
            s.present[kRtlGetVersion] = false;
          }),
     [](const StandInScenario& s) {
       return PackedLine("4.10.0") + kNoExtendedQuery + kNoKernelQuery + kBeforeVista +
              SystemSection(s);
     },
     "WKS x86 NT 4 10 0 SP 0 0 WKS _ F\n", "GetProductInfo"},
    // The summary's architecture word in this case is shown by the simulator
    // cases (tests/sim/cases/summary_architecture.case).
    {"missing system info is said and the run goes on",
     With(TypicalScenario(), [](StandInScenario& s) { s.present[kGetSystemInfo] = false; }),
     [](const StandInScenario& s) {
       // The report ends with the not-found line; TypicalScenario reports no emulation, so no
       // native section follows.
       return kVersionLine + ExtendedSection(s) + KernelSection(s) + ProductSection(s) +
              Crlf("\n\nGetSystemInfo() ...\n\n  ... call not found.\n");
     },
     nullptr, nullptr},
    // The native view only when emulation is reported.
    {"IsWow64Process missing",
     With(Emulated(), [](StandInScenario& s) { s.present[kIsWow64Process] = false; }),
     ProcessViewReport, "WKS x86 NT 10 0 19045 SP 0 0 PRO _ F\n", "GetNativeSystemInfo"},
    {"GetNativeSystemInfo missing",
     With(Emulated(), [](StandInScenario& s) { s.present[kGetNativeSystemInfo] = false; }),
     ProcessViewReport, nullptr, "GetNativeSystemInfo"},
    // A failed call leaves its flag set in the stand-in, so a run that read
    // it regardless would show the native view.
    {"IsWow64Process fails",
     With(Emulated(),
          [](StandInScenario& s) {
            s.wow64Result = FALSE;
            s.wow64Error = 5;
          }),
     ProcessViewReport, nullptr, "GetNativeSystemInfo"},
    {"not emulated", With(Emulated(), [](StandInScenario& s) { s.wow64Flag = FALSE; }),
     ProcessViewReport, nullptr, "GetNativeSystemInfo"},
    // The summary takes each word from the last query that answers.
    {"no kernel query: the extended record's purpose, numbers and service pack", WindowsNt4Server(),
     nullptr, "SVR x86 NT 4 0 1381 SP 6 0 SVR _ F\n", nullptr},
    {"kernel record left at another size: its numbers only",
     With(TypicalScenario(),
          [](StandInScenario& s) {
            // 276 is the size of OSVERSIONINFOW, not the 284 of OSVERSIONINFOEXW. The summary
            // keeps the kernel numbers 10 0 19045 but ignores the kernel record's service pack 5
            // and product type 3, showing service pack 2 from the extended record and WKS and PRO
            // as for TypicalScenario.
            s.versionEx.wServicePackMajor = 2;
            s.rtlVersion.dwOSVersionInfoSize = 276;
            s.rtlVersion.wServicePackMajor = 5;
            s.rtlVersion.wProductType = 3;
          }),
     nullptr, "WKS x86 NT 10 0 19045 SP 2 0 PRO _ F\n", nullptr},
};

TEST(RunSequence, EachCourseThatGoesOnPrintsItsWholeOutputWithStatusZero) {
  for (const GoesOn& c : kGoesOn) {
    // Runs of both modes are kept so that neverAsked is checked against every mode the row ran.
    std::vector<ProgramRun> runs;
    if (c.report) {
      runs.push_back(Report(c.scenario));
      EXPECT_EQ(runs.back().status, 0) << c.name;
      EXPECT_EQ(runs.back().output, c.report(c.scenario)) << c.name;
    }
    if (c.summary != nullptr) {
      runs.push_back(Summary(c.scenario));
      EXPECT_EQ(runs.back().status, 0) << c.name;
      EXPECT_EQ(runs.back().output, Crlf(c.summary)) << c.name;
    }
    if (c.neverAsked == nullptr) continue;
    for (const ProgramRun& run : runs) {
      EXPECT_EQ(std::count(run.calls.begin(), run.calls.end(), c.neverAsked), 0) << c.name;
    }
  }
}

// The product-type query is handed the numbers of the last version record
// that answered.
TEST(RunSequence, ProductTypeQueryFollowsTheLastVersionRecord) {
  const struct {
    const char* name;
    StandInScenario scenario;
    ProductInfoQuery asked;
  } cases[] = {
      {"no kernel query: the extended record's",
       With(TypicalScenario(),
            [](StandInScenario& s) {
              // Without the kernel query, the product query gets the extended record's 6.2 and the
              // service pack 1.0 set here.
              s.present[kRtlGetVersion] = false;
              s.versionEx.wServicePackMajor = 1;
            }),
       {6, 2, 1, 0, false, 0}},
      {"the kernel record's when it is higher",
       With(TypicalScenario(),
            [](StandInScenario& s) {
              s.rtlVersion.wServicePackMajor = 3;
              s.rtlVersion.wServicePackMinor = 4;
            }),
       {10, 0, 3, 4, false, 0}},
  };
  for (const auto& c : cases) {
    // The summary run is made only for the query it records. Only the four numbers are compared,
    // not the last two fields of the expected query.
    Summary(c.scenario);
    const ProductInfoQuery& asked = LastProductInfoQuery();
    EXPECT_EQ(asked.major, c.asked.major) << c.name;
    EXPECT_EQ(asked.minor, c.asked.minor) << c.name;
    EXPECT_EQ(asked.servicePackMajor, c.asked.servicePackMajor) << c.name;
    EXPECT_EQ(asked.servicePackMinor, c.asked.servicePackMinor) << c.name;
  }
}

// ---- What each query is handed ----

std::string FirstDifference(const OSVERSIONINFOEXW& got, const OSVERSIONINFOEXW& expected) {
  // Compares every byte of the two records, padding and the whole szCSDVersion array included, and
  // names the first one that differs so a failure shows its offset; an empty string means they are
  // equal.
  const auto* a = reinterpret_cast<const unsigned char*>(&got);
  const auto* b = reinterpret_cast<const unsigned char*>(&expected);
  for (std::size_t i = 0; i < sizeof got; ++i) {
    if (a[i] != b[i]) {
      return "byte " + std::to_string(i) + " is " + std::to_string(a[i]) + ", not " +
             std::to_string(b[i]);
    }
  }
  return "";
}

TEST(RunSequence, EachQueryIsHandedAFreshlyPreparedArgument) {
  OSVERSIONINFOEXW cleared;
  std::memset(&cleared, 0, sizeof cleared);
  // 284 is the size of OSVERSIONINFOEXW. Every other byte must be zero, including anything an
  // earlier query wrote.
  cleared.dwOSVersionInfoSize = 284;
  for (const auto& [mode, run] :
       {std::pair<const char*, ProgramRun (*)(const StandInScenario&)>{"report", Report},
        {"summary", Summary}}) {
    const ProgramRun done = run(Emulated());
    ASSERT_EQ(done.status, 0) << mode;
    // The version record is cleared and given its full size before each
    // query: nothing of the first answer may reach the second query.
    const std::vector<VersionQuery>& records = VersionQueries();
    // Exactly two version records are recorded, the extended one first and the kernel one second;
    // GetVersion takes no record.
    ASSERT_EQ(records.size(), 2u) << mode;
    EXPECT_EQ(records[0].function, kGetVersionExW) << mode;
    EXPECT_EQ(records[1].function, kRtlGetVersion) << mode;
    for (const VersionQuery& query : records) {
      EXPECT_EQ(FirstDifference(query.record, cleared), "")
          << mode << ", " << EntryPointNames[query.function];
    }
    const ProductInfoQuery& product = LastProductInfoQuery();
    // The product query must be handed somewhere to write its type, and that place must hold 0
    // when handed.
    EXPECT_TRUE(product.typeGiven) << mode;
    EXPECT_EQ(product.typeHanded, 0u) << mode;
    const Wow64Query& wow64 = LastWow64Query();
    // IsWow64Process is asked about the current process and handed a flag to write, which must
    // hold 0 when handed.
    EXPECT_TRUE(wow64.currentProcess) << mode;
    EXPECT_TRUE(wow64.flagGiven) << mode;
    EXPECT_EQ(wow64.flagHanded, 0) << mode;
  }
}

}  // namespace
