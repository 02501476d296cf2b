#pragma once
// The fleet's first question: is a machine behind the newest patch level
// seen for its build? Newest is the highest patch level among the table's
// rows of the same major, minor and build; a row without a patch level, or
// without a build (NONE), cannot tell.

#include <vector>

#include "table/table_row.h"

void MarkNewestPatchLevels(std::vector<TableRow>& rows);

// "yes", "no" or "unknown".
const char* BehindWord(const TableRow& row);
