/*
 * Resolves by name the platform calls the run uses: RtlGetVersion from ntdll and the rest from
 * kernel32. A name that is not found leaves a null pointer, which RunSequence tests before each
 * use.
 */
#include "platform/entry_points.h"

namespace {

template <typename Function>
Function Resolve(HMODULE module, const char* name) {
  // Through void(*)(): the one function-pointer type that converts to any
  // other without a cast-function-type warning.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace

EntryPoints LookUpEntryPoints(HMODULE ntdll, HMODULE kernel32) {
  EntryPoints entry{};
  entry.RtlGetVersion = Resolve<RtlGetVersionFn>(ntdll, "RtlGetVersion");
  entry.GetVersionExW = Resolve<GetVersionExWFn>(kernel32, "GetVersionExW");
  entry.GetProductInfo = Resolve<GetProductInfoFn>(kernel32, "GetProductInfo");
  entry.GetVersion = Resolve<GetVersionFn>(kernel32, "GetVersion");
  entry.GetSystemInfo = Resolve<GetSystemInfoFn>(kernel32, "GetSystemInfo");
  // GetNativeSystemInfo has the same signature as GetSystemInfo, so it shares that pointer type.
  entry.GetNativeSystemInfo = Resolve<GetSystemInfoFn>(kernel32, "GetNativeSystemInfo");
  entry.IsWow64Process = Resolve<IsWow64ProcessFn>(kernel32, "IsWow64Process");
  return entry;
}
