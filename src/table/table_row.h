#pragma once
// A row the table takes, with what the share and the other rows add to it.

#include <cstdint>

#include "table/row_reader.h"
#include "table/table_text.h"

struct TableRow {
  Text fileName;  // as the share lists it
  Text computer;  // the file's name less ".txt": the name the table shows
  std::uint64_t recorded;
  Row row;
  bool hasNewest;  // the newest patch level of its build is known
  DWORD newestPatchLevel;
  bool loneClaim;  // its patch level is one no other machine of its build has
};
