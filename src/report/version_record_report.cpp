/*
 * Prints the readable report of one OSVERSIONINFOEXW record: version numbers, CSD text, service
 * pack, product type and platform ID with names from two four-entry tables, then the raw suite
 * mask and one indented line for each recognised bit that is set. The helpers keep no state:
 * NameOrUnknown bounds a table lookup, PrintFeature tests a single bit, and PrintTerminalServices
 * picks one of three Terminal Services lines. All output goes through Print, in the fixed order of
 * PrintVersionRecord.
 */
#include "report/version_record_report.h"

#include <cstddef>

#include "platform/format.h"

namespace {

const Char* const PlatformIdNames[4] = {WIDE("Unknown (0)"), WIDE("Unknown (1)"),
                                        WIDE("Windows NT"), WIDE("Unknown (3)")};

const Char* const ProductTypeNames[4] = {WIDE("Unknown (0)"), WIDE("Workstation"),
                                         WIDE("Domain Controller"), WIDE("Server")};

const Char* NameOrUnknown(const Char* const (&names)[4], DWORD value) {
  // Bounds the lookup: a value of 4 or more, such as product type 7, prints as "Unknown" instead
  // of reading past the four names.
  return value < 4 ? names[value] : WIDE("Unknown");
}

// Suite-mask bits, under names of our own: the Windows headers define the
// published VER_SUITE_* names as macros.
constexpr WORD SmallBusiness = 0x0001;
constexpr WORD Enterprise = 0x0002;
constexpr WORD BackOffice = 0x0004;
constexpr WORD Terminal = 0x0010;
constexpr WORD SmallBusinessRestricted = 0x0020;
constexpr WORD EmbeddedNt = 0x0040;
constexpr WORD Datacenter = 0x0080;
constexpr WORD SingleUserTs = 0x0100;
constexpr WORD Personal = 0x0200;
constexpr WORD Blade = 0x0400;
constexpr WORD StorageServer = 0x2000;
constexpr WORD ComputeServer = 0x4000;
constexpr WORD HomeServer = 0x8000;

constexpr BYTE Workstation = 1;

// Length of szCSDVersion in Char units, which is the most the copy below will read.
constexpr std::size_t CsdUnits = sizeof(OSVERSIONINFOEXW::szCSDVersion) / sizeof(Char);

void PrintFeature(WORD mask, WORD bit, FormatString<> line) {
  if ((mask & bit) != 0) Print(line);
}

void PrintTerminalServices(WORD mask, BYTE productType) {
  // With SingleUserTs clear, no Terminal Services line is printed at all, whatever the Terminal
  // bit holds.
  if ((mask & SingleUserTs) == 0) return;
  // A workstation allows one remote session whatever the Terminal bit says.
  if (productType == Workstation) {
    Print(WIDE("                      Terminal Services (RDP) Single User.\n"));
  } else if ((mask & Terminal) == 0) {
    Print(WIDE("                      Terminal Services (RDP) Admin Only.\n"));
  } else {
    Print(WIDE("                      Terminal Server (RDP) App server mode.\n"));
  }
}

}  // namespace

void PrintVersionRecord(const OSVERSIONINFOEXW& record) {
  // Two WORDs in decimal take at most 11 units ("65535.65535"), so 32 units with the terminator
  // always suffice.
  Char servicePack[32];
  const Char* servicePackText = WIDE("(none)");
  // If both numbers are zero the text stays "(none)"; major 3 with minor 0 prints "3.0".
  if (record.wServicePackMajor != 0 || record.wServicePackMinor != 0) {
    FormatInto(servicePack, WIDE("%d.%d"), record.wServicePackMajor, record.wServicePackMinor);
    servicePackText = servicePack;
  }

  // The CSD text comes from the platform, and nothing makes it end inside
  // its field: print at most the field's own units.
  Char csd[CsdUnits + 1];
  std::size_t length = 0;
  while (length < CsdUnits && record.szCSDVersion[length] != 0) {
    csd[length] = record.szCSDVersion[length];
    ++length;
  }
  // csd has one unit more than the field, so the terminator fits even when all CsdUnits units were
  // copied.
  csd[length] = 0;

  const WORD mask = record.wSuiteMask;
  Print(WIDE("  Windows version:                  %d.%d.%d\n"), record.dwMajorVersion,
        record.dwMinorVersion, record.dwBuildNumber);
  Print(WIDE("  CSD Version:                      \"%s\"\n"), csd);
  Print(WIDE("  Service Pack:                     %s\n"), servicePackText);
  Print(WIDE("  Product Type:                     0x%04lX (%s)\n"), record.wProductType,
        NameOrUnknown(ProductTypeNames, record.wProductType));
  Print(WIDE("  Platform ID:                      0x%08lX (%s)\n"), record.dwPlatformId,
        NameOrUnknown(PlatformIdNames, record.dwPlatformId));
  Print(WIDE("  Suite Mask:                       0x%08lX\n"), mask);

  // Feature lines come out in this order rather than in bit order, and each appears only when its
  // bit is set.
  PrintFeature(mask, BackOffice, WIDE("                      BackOffice Components Installed.\n"));
  PrintFeature(mask, Blade, WIDE("                      Web Edition.\n"));
  PrintFeature(mask, ComputeServer,
               WIDE("                      Computer Cluster installed / HPC.\n"));
  PrintFeature(mask, Datacenter, WIDE("                      Datacenter Edition.\n"));
  PrintFeature(mask, Enterprise, WIDE("                      Enterprise Edition.\n"));
  PrintFeature(mask, EmbeddedNt, WIDE("                      Embedded.\n"));
  PrintFeature(mask, Personal, WIDE("                      Home (XP, Basic or Premium).\n"));
  PrintTerminalServices(mask, record.wProductType);
  if ((mask & SmallBusiness) != 0) {
    // The Small Business bit outlives an upgrade to another edition; only the
    // restricted-licence bit says that Small Business Server is still in force.
    const Char* prefix = (mask & SmallBusinessRestricted) != 0 ? WIDE("") : WIDE("Upgraded from ");
    // With the restricted bit set this prints "Small Business Server."; without it, "Upgraded from
    // Small Business Server."
    Print(WIDE("                      %sSmall Business Server.\n"), prefix);
  }
  PrintFeature(mask, StorageServer, WIDE("                      Storage Server.\n"));
  PrintFeature(mask, HomeServer, WIDE("                      Windows Home Server.\n"));
}
