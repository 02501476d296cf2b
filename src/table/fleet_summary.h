#pragma once
// What the run prints on standard output once the table is written: the
// fleet at a glance, aligned for reading, e.g.
//   Machines: 5
//      3  Windows 11 24H2
//            2  patch level 2605
//            1  patch level 2894
//      2  Windows Server 2025
//            2  patch level 2605
//   Behind: 2
//   No summary line (NONE): 1
//      1  no oskavel.exe found
//   Files left out: 0
// Names in their table order (by name), patch levels lowest first, reasons
// by count, most first.

#include <cstddef>
#include <vector>

#include "table/summary_words.h"
#include "table/table_row.h"
#include "table/windows_names.h"

std::vector<Text> FleetSummary(const std::vector<TableRow>& rows, const SummaryWords& words,
                               const WindowsNames& names, std::size_t filesLeftOut);
