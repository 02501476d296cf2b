#pragma once
// The whole CSV file: UTF-8 with a byte order mark (Excel and Windows
// PowerShell's Import-Csv then read it as UTF-8), the header row, one row
// per machine in the order given, every line ended by CR LF. The twelve
// summary columns are those of summary_fields.h.

#include <vector>

#include "table/summary_words.h"
#include "table/table_row.h"
#include "table/windows_names.h"

// The header row, without its line end.
Bytes CsvHeader();

// A row's field as the summary line printed it: its word or its number.
void AppendFieldText(Bytes& out, const Row& row, std::size_t field, const SummaryWords& words);

// The row's Windows name (windows_names.h); empty for NONE.
Bytes WindowsNameOf(const Row& row, const SummaryWords& words, const WindowsNames& names);

Bytes CsvTable(const std::vector<TableRow>& rows, const SummaryWords& words,
               const WindowsNames& names);
