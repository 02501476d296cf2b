#pragma once
// oskavel-table SHARE TABLE: lists SHARE, reads each row file, takes or
// leaves it out, sorts the rows by computer name and writes TABLE.
//
// Exit status: 0 every row file taken; 1 the table written, some files left
// out (each named on standard error with its reason); 2 no table written
// (usage, a share that cannot be listed, a table that cannot be written),
// the earlier table left as it was.

#include "platform/windows_api.h"

int RunTable(int argc, const Char* const* argv);
