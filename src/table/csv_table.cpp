#include "table/csv_table.h"

#include <cstddef>

#include "table/csv_cell.h"
#include "table/patch_levels.h"
#include "table/recorded_time.h"

namespace {

Bytes Decimal(DWORD value) {
  Bytes out;
  AppendDecimal(out, value);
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
