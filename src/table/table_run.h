#pragma once
// oskavel-table SHARE TABLE [/current BUILD.PATCHLEVEL]...: lists SHARE,
// reads each row file, takes or leaves it out, sorts the rows by computer
// name, writes TABLE and prints a summary of the fleet (fleet_summary.h).
//
// Exit status: 0 every row file taken; 1 the table written, some files left
// out (each named on standard error with its reason), or a line of the
// messages or the summary lost; 2 no table written (usage, a path that is
// not full, a table inside the share, a share that cannot be listed, a table
// that cannot be written or is no plain file), the earlier table left as it
// was.

#include "platform/windows_api.h"

int RunTable(int argc, const Char* const* argv);

// The usage text, one line each, as /? prints it.
extern const char* const UsageLines[];
extern const unsigned UsageLineCount;
