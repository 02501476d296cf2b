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

// One row for each number from 0 to 104. The definition takes its length
// from its rows and must come to this, so a lost or doubled row does not
// compile (a declared length would zero-fill a missing last row).
constexpr DWORD EditionRows = 105;
extern const EditionEntry EditionCatalogue[];

// The row that the summary takes for this number and every larger one; the
// report prints the edition name only below it and calls the rest unknown.
constexpr DWORD LastEditionRow = EditionRows - 1;

// Summary mode: sets detp, nat and ins from the row (the last row for every
// larger number), and ppp for the home-server editions.
void ApplyProductType(BatchData& data, DWORD productType);
