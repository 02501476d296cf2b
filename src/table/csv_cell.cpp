#include "table/csv_cell.h"

#include <cstddef>

#include "table/utf8.h"

namespace {

// What a spreadsheet may pass over before a formula sign: the ASCII blanks
// and line ends, and the no-break space (U+00A0), which a date in UTF-8 or
// in an OEM code page can start with.
bool IsBlank(unsigned c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == 0xA0;
}

bool IsFormulaSign(unsigned c) { return c == '=' || c == '+' || c == '-' || c == '@'; }

bool StartsFormula(const Text& cell) {
  if (!cell.empty() && (cell[0] == '\t' || cell[0] == '\r')) return true;
  for (const Char unit : cell) {
    const unsigned c = static_cast<unsigned>(unit);
    if (!IsBlank(c)) return IsFormulaSign(c);
  }
  return false;
}

// The same rule over UTF-8, where the no-break space is the pair C2 A0.
bool StartsFormula(const Bytes& cell) {
  if (!cell.empty() && (cell[0] == '\t' || cell[0] == '\r')) return true;
  for (std::size_t at = 0; at < cell.size(); ++at) {
    const unsigned c = static_cast<unsigned char>(cell[at]);
    if (c == 0xC2 && at + 1 < cell.size() && static_cast<unsigned char>(cell[at + 1]) == 0xA0) {
      ++at;
      continue;
    }
    if (c >= 0x80 || !IsBlank(c)) return IsFormulaSign(c);
  }
  return false;
}

void AppendQuoted(Bytes& out, const Bytes& utf8, bool neutralise) {
  out.push_back('"');
  if (neutralise) out.push_back('\'');
  for (const char c : utf8) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

}  // namespace

void AppendCell(Bytes& out, const Text& cell) {
  Bytes utf8;
  AppendUtf8(utf8, cell);
  AppendQuoted(out, utf8, StartsFormula(cell));
}

void AppendCell(Bytes& out, const Bytes& cell) { AppendQuoted(out, cell, StartsFormula(cell)); }
