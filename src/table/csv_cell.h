#pragma once
// One cell of the CSV file, as a spreadsheet and PowerShell's Import-Csv
// read it: in quotes, a quote inside doubled. A cell that a spreadsheet
// could run as a formula starts with ' instead: shown as text, and still the
// machine's value after the '. That is a cell which starts with a tab or a
// CR (OWASP's "CSV Injection"), or whose first character after every blank
// and every hidden character (visible_text.h) is a formula sign: = + - @,
// their full-width and small forms, or the minus sign. One rule for every
// cell, so a machine named -PC or @LAB keeps its row.

#include "table/table_text.h"

bool StartsFormula(const Text& cell);

void AppendCell(Bytes& out, const Text& cell);
// `cell` is UTF-8.
void AppendCell(Bytes& out, const Bytes& cell);
