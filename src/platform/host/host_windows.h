#pragma once
// Stand-in for the few Windows types, records and functions that the program
// uses, so that the host build can run the very same code over answers that a
// test scripts. Records have the published field names and the widths that a
// 32-bit process sees.

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using BOOL = int;
using WCHAR = char16_t;
// Address-sized: a 32-bit process, like the product, unless a build asks for
// the addresses of a 64-bit one (the check that "%p" follows the width).
#if defined(OSKAVEL_HOST_ADDRESS_BITS) && OSKAVEL_HOST_ADDRESS_BITS == 64
using DWORD_PTR = std::uint64_t;
#else
using DWORD_PTR = std::uint32_t;
#endif
using HANDLE = void*;
using HMODULE = void*;
using LPCWSTR = const WCHAR*;
using LPCSTR = const char*;
using LPCVOID = const void*;
using LPDWORD = DWORD*;
struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;
using FARPROC = void (*)();

#define WINAPI
#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

struct OSVERSIONINFOEXW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
};

struct SYSTEM_INFO {
  WORD wProcessorArchitecture;
  WORD wReserved;
  DWORD dwPageSize;
  DWORD_PTR lpMinimumApplicationAddress;  // an LPVOID
  DWORD_PTR lpMaximumApplicationAddress;
  DWORD_PTR dwActiveProcessorMask;
  DWORD dwNumberOfProcessors;
  DWORD dwProcessorType;
  DWORD dwAllocationGranularity;
  WORD wProcessorLevel;
  WORD wProcessorRevision;
};
static_assert(sizeof(SYSTEM_INFO) == (sizeof(DWORD_PTR) == 4 ? 36 : 48),
              "SYSTEM_INFO as a process of this address width sees it");

constexpr DWORD STD_OUTPUT_HANDLE = static_cast<DWORD>(-11);
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))

HMODULE GetModuleHandleW(LPCWSTR moduleName);
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
DWORD GetLastError();
HANDLE GetCurrentProcess();
HANDLE GetStdHandle(DWORD which);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED overlapped);
