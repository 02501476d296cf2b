/*
 * Writes CSV cells. Each cell is converted to UTF-8 or kept as UTF-8, wrapped in quotes with inner
 * quotes doubled, and given a leading ' when StartsFormula finds a leading tab or CR, or a formula
 * sign after any blanks and hidden characters.
 */
#include "table/csv_cell.h"

#include <cstddef>

#include "table/utf8.h"
#include "table/visible_text.h"

namespace {

bool IsFormulaSign(char32_t c) {
  switch (c) {
    case '=':
    case '+':
    case '-':
    case '@':
    case 0xFF1D:
    case 0xFF0B:
    case 0xFF0D:
    case 0xFF20:  // full-width = + - @
    case 0xFE66:
    case 0xFE62:
    case 0xFE63:
    case 0xFE6B:  // small = + - @
    case 0x2212:  // minus sign
      return true;
    default: return false;
  }
}

void AppendQuoted(Bytes& out, const Bytes& utf8, bool neutralise) {
  out.push_back('"');
  // The ' goes inside the quotes, so a reader that removes the quotes still sees it as the cell's
  // first character.
  if (neutralise) out.push_back('\'');
  for (const char c : utf8) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

}  // namespace

bool StartsFormula(const Text& cell) {
  if (!cell.empty() && (cell[0] == '\t' || cell[0] == '\r')) return true;
  for (std::size_t at = 0; at < cell.size();) {
    const char32_t c = NextCodePoint(cell, at);
    if (!IsBlankCharacter(c) && !IsHiddenCharacter(c)) return IsFormulaSign(c);
  }
  return false;
}

void AppendCell(Bytes& out, const Text& cell) {
  Bytes utf8;
  AppendUtf8(utf8, cell);
  AppendQuoted(out, utf8, StartsFormula(cell));
}

void AppendCell(Bytes& out, const Bytes& cell) {
  Text text;
  const bool decoded =
      DecodeUtf8(reinterpret_cast<const unsigned char*>(cell.data()), cell.size(), text);
  // Bytes that do not decode as UTF-8 always get the ' prefix, since their first character cannot
  // be judged.
  AppendQuoted(out, cell, !decoded || StartsFormula(text));
}
