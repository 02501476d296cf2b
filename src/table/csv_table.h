#pragma once
// The whole CSV file: UTF-8 with a byte order mark (Excel and Windows
// PowerShell's Import-Csv then read it as UTF-8), the header row, one row
// per machine in the order given, every line ended by CR LF.

#include <vector>

#include "table/table_row.h"

Bytes CsvTable(const std::vector<TableRow>& rows);
