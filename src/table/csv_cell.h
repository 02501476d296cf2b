#pragma once
// One cell of the CSV file, as a spreadsheet and PowerShell's Import-Csv
// read it: in quotes, a quote inside doubled. A cell that a spreadsheet
// could run as a formula starts with ' instead: shown as text, and still the
// machine's value after the '. That is a cell whose first character after
// blanks (spaces, no-break spaces, tabs, vertical tabs, form feeds and line
// ends) is = + - or @, or which starts with a tab or a CR (OWASP's "CSV
// Injection"). One rule for every cell, so a machine named
// -PC or @LAB keeps its row.

#include "table/table_text.h"

void AppendCell(Bytes& out, const Text& cell);
void AppendCell(Bytes& out, const Bytes& cell);
