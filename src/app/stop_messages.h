#pragma once
// The messages that end a run with status 1, one for each stopping
// condition. Batch files and people read them, so each has this one home;
// the fuzzer takes them from here to tell a stopped run by its last bytes.
// In each, %u and %08lX stand for the failing call's error code.

#include "platform/windows_api.h"

inline constexpr Char NtdllMissing[] =
    WIDE("Windows NTDLL library is not present - error %u, 0x%08lX.\n");
inline constexpr Char PackedVersionMissing[] = WIDE("\n\nGetVersion() ...\n\n  ... Unavailable.\n");
inline constexpr Char ExtendedVersionFailed[] =
    WIDE("  Windows GetVersionEx() failed - Error %u, 0x%08lX.\n");
inline constexpr Char KernelVersionFailed[] = WIDE(
    "  Failed to get the internal version with RtlGetVersion.  Error %u (0x%08lX) returned.\n");
inline constexpr Char ProductInfoMissing[] =
    WIDE("\n\nGetProductType() ...\n\n   ... expected, but not found in kernel32.dll.\n");
inline constexpr Char ProductInfoFailed[] =
    WIDE("\n  Failed to obtain the product type - GetProductInfo error %u (0x%08lX).\n");

inline constexpr const Char* StopMessages[] = {NtdllMissing,          PackedVersionMissing,
                                               ExtendedVersionFailed, KernelVersionFailed,
                                               ProductInfoMissing,    ProductInfoFailed};
