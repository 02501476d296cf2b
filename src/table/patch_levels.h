#pragma once
// The fleet's first question: is a machine behind the newest patch level of
// its build? Any machine can write its own row, so no single row may decide
// that for the others:
// - where the admin names a build's current patch level (/current
//   BUILD.PATCHLEVEL), that level is the newest for every row of the build;
// - otherwise the newest is the highest patch level that at least two
//   machines of the build report; a level that only one machine reports
//   moves no one, and that machine is named (a lone claim), where more than
//   one machine of its build reports a level.
// A machine is behind when its level is below the newest; a row without a
// patch level or without a build (NONE), or of a build with no newest, cannot
// tell.

#include <vector>

#include "table/table_row.h"

struct CurrentLevel {
  DWORD build;
  DWORD patchLevel;
};

void MarkNewestPatchLevels(std::vector<TableRow>& rows, const std::vector<CurrentLevel>& current);

// "yes", "no" or "unknown".
const char* BehindWord(const TableRow& row);
