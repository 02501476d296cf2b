#pragma once
// Product-type numbers (GetProductInfo, Windows 6 and later) to edition names
// and the three edition words of the summary line.

#include "platform/windows_api.h"
#include "summary/batch_data.h"

struct EditionEntry {
  const Char* name;
  const Char* detp;
  const Char* nat;
  const Char* ins;
};

constexpr DWORD EditionRows = 105;
extern const EditionEntry EditionCatalogue[EditionRows];

// The row that the summary takes for this number and every larger one; the
// report prints the edition name only below it and calls the rest unknown.
constexpr DWORD LastEditionRow = EditionRows - 1;

// Summary mode: sets detp, nat and ins from the row (the last row for every
// larger number), and ppp for the home-server editions.
void ApplyProductType(BatchData& data, DWORD productType);
