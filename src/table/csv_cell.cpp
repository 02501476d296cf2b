#include "table/csv_cell.h"

#include <cstddef>

#include "table/utf8.h"

namespace {

template <typename Unit>
bool StartsFormula(const Unit* units, std::size_t count) {
  if (count > 0 && (units[0] == '\t' || units[0] == '\r')) return true;
  for (std::size_t at = 0; at < count; ++at) {
    const unsigned c = static_cast<unsigned>(units[at]) & 0xFFFFu;
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    return c == '=' || c == '+' || c == '-' || c == '@';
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
  AppendQuoted(out, utf8, StartsFormula(cell.data(), cell.size()));
}

void AppendCell(Bytes& out, const Bytes& cell) {
  AppendQuoted(out, cell, StartsFormula(cell.data(), cell.size()));
}
