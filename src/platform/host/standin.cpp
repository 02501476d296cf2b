// The host's stand-in for kernel32 and ntdll: each function checks its
// arguments as the platform does, answers from the scripted scenario, and
// logs that it was called and what it was handed.
#include "platform/host/standin.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Must list the names in EntryPointIndex order: GetProcAddress takes the position of the matching
// name as the index into present[] and into its switch.
const char* const EntryPointNames[kEntryPointCount] = {
    "RtlGetVersion", "GetVersionExW",       "GetProductInfo", "GetVersion",
    "GetSystemInfo", "GetNativeSystemInfo", "IsWow64Process"};

namespace {

// Every StandIn function reads this at call time, so a change made through StandIn() between calls
// shows up in the next answer.
StandInScenario scenario;
std::vector<std::string> calls;
// Only failing paths set this, and nothing clears it but SetStandIn, so a successful call leaves
// the previous error for GetLastError to report.
DWORD lastError = 0;
// Grows with every version query, while the two records below keep only the latest call.
std::vector<VersionQuery> versionQueries;
ProductInfoQuery productInfoQuery{};
Wow64Query wow64Query{};

// Distinct addresses that only mean "this module" to GetProcAddress.
char ntdllModule;
char kernel32Module;
// GetCurrentProcess hands out this address, and IsWow64Process accepts no other handle.
char currentProcess;

// OSVERSIONINFOW ends with szCSDVersion; the extended record adds the rest.
constexpr DWORD BaseRecordSize = offsetof(OSVERSIONINFOEXW, wServicePackMajor);
constexpr DWORD ExtendedRecordSize = sizeof(OSVERSIONINFOEXW);
// offsetof of the first extended field gives the base record's size, so the two sizes stay tied to
// the one record layout.
static_assert(BaseRecordSize == 276, "OSVERSIONINFOW is 276 bytes");

void Log(std::string call) { calls.push_back(std::move(call)); }

// A failed call promises nothing about its out-parameters; the pattern it
// leaves makes a program that reads one anyway print or do what no test
// expects: an emulation flag that is set, a product type far beyond the
// catalogue, a version record of nonsense.
template <typename Out>
void LeaveGarbage(Out* out) {
  // Fills the whole object byte by byte; a null pointer is skipped, so refusal paths may call this
  // before any null check.
  if (out != nullptr) std::memset(out, StandInLeftByFailure, sizeof *out);
}

// Where the platform would write through a null pointer, the process dies.
void RequireWritable(const void* pointer, const char* call) {
  if (pointer != nullptr) return;
  std::fprintf(stderr, "stand-in: %s was handed a null pointer to write through\n", call);
  std::abort();
}

// The platform writes what the caller's record has room for, by the size it
// was handed: the whole answer into an extended record, else the base part
// and nothing of the size field.
void FillVersionRecord(OSVERSIONINFOEXW& record, const OSVERSIONINFOEXW& answer) {
  // Only an exact 284 gets the whole answer, size field included; 276, or any other size
  // RtlGetVersion is handed, gets the base fields and keeps the caller's size.
  if (record.dwOSVersionInfoSize == ExtendedRecordSize) {
    record = answer;
    return;
  }
  record.dwMajorVersion = answer.dwMajorVersion;
  record.dwMinorVersion = answer.dwMinorVersion;
  record.dwBuildNumber = answer.dwBuildNumber;
  record.dwPlatformId = answer.dwPlatformId;
  // Copies the whole array, not just up to its terminator.
  std::memcpy(record.szCSDVersion, answer.szCSDVersion, sizeof record.szCSDVersion);
}

LONG WINAPI StandInRtlGetVersion(OSVERSIONINFOEXW* record) {
  Log("RtlGetVersion");
  RequireWritable(record, "RtlGetVersion");
  // Dereferences the record, so it must follow RequireWritable.
  versionQueries.push_back({kRtlGetVersion, *record});
  // The status goes back as the return value; RtlGetVersion never touches lastError.
  if (scenario.rtlStatus != 0) {
    LeaveGarbage(record);
    return scenario.rtlStatus;
  }
  FillVersionRecord(*record, scenario.rtlVersion);
  return 0;
}

BOOL WINAPI StandInGetVersionExW(OSVERSIONINFOEXW* record) {
  Log("GetVersionExW");
  RequireWritable(record, "GetVersionExW");
  versionQueries.push_back({kGetVersionExW, *record});
  const DWORD size = record->dwOSVersionInfoSize;
  // The size refusal comes before the scripted result: a 200-byte record fails with 122 even when
  // the scenario says success.
  if (size != BaseRecordSize && size != ExtendedRecordSize) {
    lastError = ErrorInsufficientBuffer;
    LeaveGarbage(record);
    return FALSE;
  }
  if (!scenario.versionExResult) {
    lastError = scenario.versionExError;
    LeaveGarbage(record);
    return FALSE;
  }
  FillVersionRecord(*record, scenario.versionEx);
  // Any nonzero scripted value passes through unchanged, so a scenario can answer 2 rather than
  // TRUE.
  return scenario.versionExResult;
}

BOOL WINAPI StandInGetProductInfo(DWORD major, DWORD minor, DWORD spMajor, DWORD spMinor,
                                  DWORD* productType) {
  Log("GetProductInfo");
  // The handed type is read only when there is a pointer to read through.
  productInfoQuery = {major,
                      minor,
                      spMajor,
                      spMinor,
                      productType != nullptr,
                      productType != nullptr ? *productType : 0};
  // Nothing to fill here, so no garbage is left.
  if (productType == nullptr) {
    lastError = ErrorInvalidParameter;
    return FALSE;
  }
  if (!scenario.productInfoResult) {
    lastError = scenario.productInfoError;
    LeaveGarbage(productType);
    return FALSE;
  }
  *productType = scenario.productType;
  return scenario.productInfoResult;
}

// Cannot fail: it takes nothing and only returns the scripted packed number.
DWORD WINAPI StandInGetVersion() {
  Log("GetVersion");
  return scenario.packedVersion;
}

void WINAPI StandInGetSystemInfo(SYSTEM_INFO* info) {
  Log("GetSystemInfo");
  RequireWritable(info, "GetSystemInfo");
  *info = scenario.systemInfo;
}

void WINAPI StandInGetNativeSystemInfo(SYSTEM_INFO* info) {
  Log("GetNativeSystemInfo");
  RequireWritable(info, "GetNativeSystemInfo");
  *info = scenario.nativeSystemInfo;
}

BOOL WINAPI StandInIsWow64Process(HANDLE process, BOOL* flag) {
  // Identity is by address alone; any other handle counts as foreign.
  const bool ours = process == &currentProcess;
  Log(ours ? "IsWow64Process" : "IsWow64Process(foreign handle)");
  wow64Query = {ours, flag != nullptr, flag != nullptr ? *flag : 0};
  // The only process this stand-in knows is the caller's own.
  if (!ours) {
    lastError = ErrorInvalidHandle;
    LeaveGarbage(flag);
    return FALSE;
  }
  if (!scenario.wow64Result) {
    lastError = scenario.wow64Error;
    LeaveGarbage(flag);
    return FALSE;
  }
  // Reached only on the success path, so a null flag with a scripted failure also returns FALSE
  // quietly.
  RequireWritable(flag, "IsWow64Process");
  *flag = scenario.wow64Flag;
  return scenario.wow64Result;
}

FARPROC AsFarProc(void (*function)()) { return function; }

template <typename Function>
FARPROC Erase(Function function) {
  // Erases the signature; the caller must cast back to the exact function type before calling.
  return AsFarProc(reinterpret_cast<void (*)()>(function));
}

// Unit-by-unit and case-sensitive: "NTDLL.DLL" does not match, and a name matches only if both
// strings end together.
bool SameText(LPCWSTR a, const char16_t* b) {
  while (*a != 0 && *a == *b) ++a, ++b;
  return *a == *b;
}

std::string Narrow(LPCWSTR text) {
  std::string out;
  // Keeps only each unit's low byte, for the log only.
  for (; *text != 0; ++text) out += static_cast<char>(*text);
  return out;
}

}  // namespace

StandInScenario TypicalScenario() {
  StandInScenario s;
  // Low byte 0x06 is the major version, the next 0x02 the minor, and the high word 0x23F0 is 9200.
  s.packedVersion = 0x23F00206;  // 6.2.9200
  s.versionEx.dwOSVersionInfoSize = 284;
  s.versionEx.dwMajorVersion = 6;
  s.versionEx.dwMinorVersion = 2;
  s.versionEx.dwBuildNumber = 9200;
  s.versionEx.dwPlatformId = 2;
  s.versionEx.wSuiteMask = 0x0100;
  s.versionEx.wProductType = 1;
  // Starts from the GetVersionExW answer so suite mask and product type agree, then gives
  // RtlGetVersion the true version, 10.0.19045.
  s.rtlVersion = s.versionEx;
  s.rtlVersion.dwMajorVersion = 10;
  s.rtlVersion.dwMinorVersion = 0;
  s.rtlVersion.dwBuildNumber = 19045;
  s.productType = 0x30;
  s.systemInfo.wProcessorArchitecture = 0;
  s.systemInfo.dwPageSize = 4096;
  s.systemInfo.lpMinimumApplicationAddress = 0x00010000;
  s.systemInfo.lpMaximumApplicationAddress = 0x7FFEFFFF;
  s.systemInfo.dwActiveProcessorMask = 0x3;
  s.systemInfo.dwNumberOfProcessors = 2;
  s.systemInfo.dwProcessorType = 586;
  s.systemInfo.dwAllocationGranularity = 0x10000;
  s.systemInfo.wProcessorLevel = 6;
  s.systemInfo.wProcessorRevision = 0x9E0A;
  // Native and emulated views agree, as befits the default wow64Flag of FALSE.
  s.nativeSystemInfo = s.systemInfo;
  return s;
}

void SetStandIn(const StandInScenario& next) {
  scenario = next;
  calls.clear();
  lastError = 0;
  versionQueries.clear();
  productInfoQuery = {};
  wow64Query = {};
}

// Lets a test change one answer mid-run while keeping the logs, which SetStandIn would clear.
StandInScenario& StandIn() { return scenario; }

const std::vector<std::string>& StandInCalls() { return calls; }

const std::vector<VersionQuery>& VersionQueries() { return versionQueries; }

const ProductInfoQuery& LastProductInfoQuery() { return productInfoQuery; }

const Wow64Query& LastWow64Query() { return wow64Query; }

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
  Log("GetModuleHandleW(" + Narrow(moduleName) + ")");
  if (SameText(moduleName, u"ntdll.dll")) {
    // A scenario without ntdll fails the lookup with its own scripted error; kernel32 is always
    // found.
    if (scenario.ntdllPresent) return &ntdllModule;
    lastError = scenario.ntdllError;
    return nullptr;
  }
  if (SameText(moduleName, u"kernel32.dll")) return &kernel32Module;
  lastError = ErrorModNotFound;
  return nullptr;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  Log(std::string("GetProcAddress(") + procName + ")");
  const bool inNtdll = module == &ntdllModule;
  const bool inKernel32 = module == &kernel32Module;
  for (int i = 0; i < kEntryPointCount; ++i) {
    if (std::strcmp(procName, EntryPointNames[i]) != 0) continue;
    const bool rightModule = i == kRtlGetVersion ? inNtdll : inKernel32;
    // A name found in the wrong module or scripted absent stops the search:
    // GetProcAddress(kernel32, "RtlGetVersion") falls through to 127, as an unknown name or a null
    // module does.
    if (!rightModule || !scenario.present[i]) break;
    switch (i) {
      case kRtlGetVersion: return Erase(StandInRtlGetVersion);
      case kGetVersionExW: return Erase(StandInGetVersionExW);
      case kGetProductInfo: return Erase(StandInGetProductInfo);
      case kGetVersion: return Erase(StandInGetVersion);
      case kGetSystemInfo: return Erase(StandInGetSystemInfo);
      case kGetNativeSystemInfo: return Erase(StandInGetNativeSystemInfo);
      case kIsWow64Process: return Erase(StandInIsWow64Process);
      default: break;
    }
  }
  lastError = ErrorProcNotFound;
  return nullptr;
}

DWORD GetLastError() {
  // Logged as well, so the call log shows where the program checked an error; reading it does not
  // clear it.
  Log("GetLastError");
  return lastError;
}

HANDLE GetCurrentProcess() {
  Log("GetCurrentProcess");
  return &currentProcess;
}
