#include "table/csv_table.h"

#include <cstddef>

#include "table/csv_cell.h"
#include "table/patch_levels.h"
#include "table/recorded_time.h"

namespace {

Bytes Decimal(DWORD value) {
  char digits[10];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  Bytes out;
  while (count > 0) out.push_back(digits[--count]);
  return out;
}

void AppendRow(Bytes& out, const TableRow& table) {
  const Row& row = table.row;
  AppendCell(out, table.computer);
  out.push_back(',');
  AppendCell(out, row.date);
  for (const Bytes& word : row.words) {
    out.push_back(',');
    AppendCell(out, row.hasWords ? word : Bytes());
  }
  const Bytes cells[] = {
      row.hasPatchLevel ? Decimal(row.patchLevel) : Bytes(),
      row.versionName,
      row.editionId,
      RecordedTime(table.recorded),
      table.hasNewest ? Decimal(table.newestPatchLevel) : Bytes(),
      BehindWord(table),
  };
  for (const Bytes& cell : cells) {
    out.push_back(',');
    AppendCell(out, cell);
  }
  out.append("\r\n");
}

}  // namespace

Bytes CsvTable(const std::vector<TableRow>& rows) {
  Bytes out("\xEF\xBB\xBF");
  out.append(
      "Computer,Date,Purpose,Architecture,Platform,Major,Minor,Build,SP,SPMajor,SPMinor,Detail,"
      "National,Install,PatchLevel,VersionName,EditionID,Recorded,NewestPatchLevel,Behind\r\n");
  for (const TableRow& row : rows) AppendRow(out, row);
  return out;
}
