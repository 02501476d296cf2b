/*
 * Queries the platform step by step and, depending on the mode, either prints each answer as a
 * readable report or applies it to the shared BatchData, which is printed as one line at the end.
 * Call pointers come from LookUpEntryPoints, and a missing call is skipped or noted. The
 * exceptions are a missing ntdll or GetVersion, a failed version query, and a missing or failing
 * GetProductInfo on version 6 or later: each of these prints its stop message and returns 1 at
 * once. Each query refills the one version record, so the product-type step reads the latest
 * answer.
 */
#include "app/run_sequence.h"

#include <cstring>

#include "app/stop_messages.h"
#include "platform/entry_points.h"
#include "platform/format.h"
#include "report/system_info_report.h"
#include "report/version_record_report.h"
#include "summary/batch_fill.h"
#include "summary/batch_line.h"
#include "summary/edition_catalogue.h"
#include "summary/product_type_report.h"

namespace {

// The status for every stop; a run that completes returns 0.
constexpr int Stopped = 1;

// dwOSVersionInfoSize must hold the record's size before a query, which reads it to learn that it
// was given the extended record.
void PrepareVersionRecord(OSVERSIONINFOEXW& record) {
  std::memset(&record, 0, sizeof record);
  record.dwOSVersionInfoSize = sizeof record;
}

}  // namespace

int RunSequence(Mode mode, BatchData& summary) {
  const bool report = mode == Mode::Report;

  // 1. Module handles.
  const HMODULE ntdll = GetModuleHandleW(WIDE("ntdll.dll"));
  if (ntdll == nullptr) {
    const DWORD error = GetLastError();
    // The same code goes in twice, once for the message's decimal %u and once for its hex %08lX.
    Print(NtdllMissing, error, error);
    return Stopped;
  }
  const HMODULE kernel32 = GetModuleHandleW(WIDE("kernel32.dll"));

  // 2. Entry points.
  const EntryPoints entry = LookUpEntryPoints(ntdll, kernel32);

  // 3. Packed version.
  if (entry.GetVersion == nullptr) {
    Print(PackedVersionMissing);
    return Stopped;
  }
  const DWORD packed = entry.GetVersion();
  if (report) {
    Print(WIDE("\n\nGetVersion() ...\n\n   Windows Version:                 %u.%u.%u\n\n"),
          PackedMajorVersion(packed), PackedMinorVersion(packed), PackedBuildNumber(packed));
  } else {
    ApplyPackedVersion(summary, packed);
  }

  // 4. Extended version record. The record is cleared here even when the
  // query is missing: with neither version function present it then reads
  // as version 0 and takes the pre-Vista course below, instead of handing
  // stack garbage to GetProductInfo.
  OSVERSIONINFOEXW version;
  PrepareVersionRecord(version);
  if (entry.GetVersionExW == nullptr) {
    if (report) Print(WIDE("\n\nGetVersionEx() ...\n\n  ... Unavailable.\n"));
  } else {
    if (report) Print(WIDE("\n\nGetVersionEx() ...\n\n"));
    if (!entry.GetVersionExW(&version)) {
      const DWORD error = GetLastError();
      Print(ExtendedVersionFailed, error, error);
      return Stopped;
    }
    if (report) {
      PrintVersionRecord(version);
    } else {
      ApplyVersionRecord(summary, version);
    }
  }

  // 5. Kernel version record.
  if (entry.RtlGetVersion == nullptr) {
    if (report) Print(WIDE("  Native call RtlGetVersion() unavailable.\n"));
  } else {
    // Cleared again so that no GetVersionEx value lingers in a field this call leaves untouched.
    PrepareVersionRecord(version);
    const LONG status = entry.RtlGetVersion(&version);
    if (report) Print(WIDE("\nRtlGetVersion() ...\n\n"));
    if (status != 0) {
      // A negative status prints as its unsigned bit pattern: -1 prints as 4294967295 and
      // 0xFFFFFFFF.
      const DWORD code = static_cast<DWORD>(status);
      Print(KernelVersionFailed, code, code);
      return Stopped;
    }
    if (report) {
      PrintVersionRecord(version);
    } else {
      ApplyVersionRecord(summary, version);
    }
  }

  // 6. Product type, which exists from Vista (6.0) on.
  if (version.dwMajorVersion < 6) {
    if (report) {
      Print(WIDE("\n\nGetProductType() ...\n\n  Not defined on Windows earlier than Vista.\n"));
    }
  } else {
    if (entry.GetProductInfo == nullptr) {
      Print(ProductInfoMissing);
      return Stopped;
    }
    DWORD productType = 0;
    if (report) Print(WIDE("\n\nGetProductType() ...\n\n"));
    if (!entry.GetProductInfo(version.dwMajorVersion, version.dwMinorVersion,
                              version.wServicePackMajor, version.wServicePackMinor, &productType)) {
      const DWORD error = GetLastError();
      Print(ProductInfoFailed, error, error);
      return Stopped;
    }
    if (report) {
      PrintProductType(productType);
    } else {
      ApplyProductType(summary, productType);
    }
  }

  // 7. System information as this process sees it.
  SYSTEM_INFO info;
  if (entry.GetSystemInfo != nullptr) {
    entry.GetSystemInfo(&info);
    if (report) {
      Print(WIDE("\n\nGetSystemInfo() ...\n\n"));
      PrintSystemInfo(info);
    } else {
      ApplyArchitecture(summary, info);
    }
  } else if (report) {
    Print(WIDE("\n\nGetSystemInfo() ...\n\n  ... call not found.\n"));
  }

  // 8. The machine's own view, for a 32-bit process under 64-bit emulation.
  BOOL emulated = 0;
  // The && chain calls IsWow64Process only when both calls exist, and reads emulated only when
  // that call succeeded. A process not under emulation, or a failed check, keeps the view from
  // step 7.
  if (entry.IsWow64Process != nullptr && entry.GetNativeSystemInfo != nullptr &&
      entry.IsWow64Process(GetCurrentProcess(), &emulated) && emulated) {
    entry.GetNativeSystemInfo(&info);
    if (report) {
      Print(WIDE("\n\nGetNativeSystemInfo() ...\n\n"));
      PrintSystemInfo(info);
    } else {
      ApplyArchitecture(summary, info);
    }
  }

  // 9. End.
  if (!report) PrintBatchLine(summary);
  return 0;
}
