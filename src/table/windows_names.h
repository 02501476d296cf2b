#pragma once
// Windows as admins name it, by version, build and role, from the kit's
// windows-names.txt (its header gives the format and the rule), which the
// build embeds in the program: the file stays the one home of the names.

#include <cstddef>

#include "table/table_text.h"

struct WindowsNameLine {
  bool family;  // a "from" line: every later build no "build" line names
  DWORD major, minor, build;
  bool server;  // SVR; else WKS
  const char* name;
  std::size_t nameLength;
};

struct WindowsNames {
  static constexpr std::size_t Capacity = 256;
  WindowsNameLine lines[Capacity];
  std::size_t count;
};

// False, naming the first bad line (1-based) in `badLine`, when a line that
// is no comment or blank is not "KIND MAJOR.MINOR BUILD ROLE NAME", or the
// lines are more than the capacity.
bool ParseWindowsNames(const char* text, std::size_t length, WindowsNames& names,
                       std::size_t& badLine);

// The embedded file (windows_names_data.cpp, made by the build).
extern const unsigned char WindowsNamesText[];
extern const std::size_t WindowsNamesLength;

// The name of a machine of that version and build whose summary line's
// purpose word is `purpose`: WKS is a workstation, SVR and SDC a server; any
// other purpose, or a build no line names, is "Windows MAJOR.MINOR, build N".
void AppendWindowsName(Bytes& out, const WindowsNames& names, DWORD major, DWORD minor, DWORD build,
                       const Char* purpose);
