/*
 * Builds the CSV file text: a UTF-8 byte order mark, the header from CsvHeader, then one AppendRow
 * for each TableRow. Each row gives the computer and the date, the twelve summary fields rendered
 * by AppendFieldText, and eight further cells in the order of the header's trailing names. Every
 * cell goes through AppendCell, so quoting and the formula guard apply to all of them alike.
 */
#include "table/csv_table.h"

#include <cstddef>

#include "table/csv_cell.h"
#include "table/patch_levels.h"
#include "table/recorded_time.h"
#include "table/utf8.h"

namespace {

Bytes Decimal(DWORD value) {
  Bytes out;
  AppendDecimal(out, value);
  return out;
}

void AppendRow(Bytes& out, const TableRow& table, const SummaryWords& words,
               const WindowsNames& names) {
  const Row& row = table.row;
  AppendCell(out, table.computer);
  out.push_back(',');
  AppendCell(out, row.date);
  for (std::size_t field = 0; field < SummaryFieldCount; ++field) {
    Bytes text;
    // A row without words still gets all twelve cells, left empty, so its later columns stay under
    // the right headers.
    if (row.hasWords) AppendFieldText(text, row, field, words);
    out.push_back(',');
    AppendCell(out, text);
  }
  // These cells must stay in the order of the names CsvHeader appends after the summary columns. A
  // missing patch level or newest level becomes an empty cell, not 0.
  const Bytes cells[] = {
      row.hasPatchLevel ? Decimal(row.patchLevel) : Bytes(),
      Bytes(row.versionName),
      Bytes(row.editionId),
      RecordedTime(table.recorded),
      table.hasNewest ? Decimal(table.newestPatchLevel) : Bytes(),
      BehindWord(table),
      WindowsNameOf(row, words, names),
      Bytes(row.noneReason),
  };
  for (const Bytes& cell : cells) {
    out.push_back(',');
    AppendCell(out, cell);
  }
  out.append("\r\n");
}

}  // namespace

Bytes CsvHeader() {
  Bytes header("Computer,Date");
  for (const SummaryField& field : SummaryFields) {
    header.push_back(',');
    header.append(field.header);
  }
  header.append(
      ",PatchLevel,VersionName,EditionID,Recorded,NewestPatchLevel,Behind,WindowsName,"
      "NoneReason");
  return header;
}

void AppendFieldText(Bytes& out, const Row& row, std::size_t field, const SummaryWords& words) {
  const DWORD value = row.values[field];
  switch (SummaryFields[field].kind) {
    case FieldKind::Word: {
      const WordSet& set = words.sets[field];
      // An index outside the word set leaves the cell empty instead of reading past the set.
      if (value < set.count) AppendUtf8(out, set.words[value]);
      break;
    }
    case FieldKind::Number: AppendDecimal(out, value); break;
    case FieldKind::LiteralSP: out.append("SP"); break;
  }
}

Bytes WindowsNameOf(const Row& row, const SummaryWords& words, const WindowsNames& names) {
  Bytes name;
  if (!row.hasWords) return name;
  const WordSet& purposes = words.sets[PurposeField];
  const DWORD purpose = row.values[PurposeField];
  const Char none[] = {0};
  AppendWindowsName(name, names, row.values[MajorField], row.values[MinorField],
                    row.values[BuildField],
                    purpose < purposes.count ? purposes.words[purpose] : none);
  return name;
}

Bytes CsvTable(const std::vector<TableRow>& rows, const SummaryWords& words,
               const WindowsNames& names) {
  Bytes out("\xEF\xBB\xBF");
  out.append(CsvHeader());
  out.append("\r\n");
  for (const TableRow& row : rows) AppendRow(out, row, words, names);
  return out;
}
