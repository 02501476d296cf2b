/*
 * Checks and compares computer names under the rule in computer_name.h. IsNameCharacter classifies
 * one UTF-16 unit, and IsComputerName adds the length and first-character checks. The equality and
 * order functions both walk the names unit by unit through UpperCaseOrdinal.
 */
#include "table/computer_name.h"

#include <cstddef>

#include "table/table_platform.h"

namespace {

bool IsNameCharacter(Char c) {
  if (c < 0x80) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    for (const char* mark = ComputerNameMarks; *mark != 0; ++mark) {
      if (c == static_cast<Char>(*mark)) return true;
    }
    return false;
  }
  // A surrogate is half a character beyond the Basic Multilingual Plane,
  // which the system's classes do not reach: refused with the rest of it.
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  return IsLetterOrDigitUnit(c);
}

}  // namespace

bool IsComputerName(const Text& name) {
  if (name.empty() || name.size() > LongestComputerName || name[0] == '.') return false;
  for (const Char c : name) {
    if (!IsNameCharacter(c)) return false;
  }
  return true;
}

bool SameComputerName(const Text& a, const Text& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t at = 0; at < a.size(); ++at) {
    if (UpperCaseOrdinal(a[at]) != UpperCaseOrdinal(b[at])) return false;
  }
  return true;
}

bool ComputerNameBefore(const Text& a, const Text& b) {
  const std::size_t shorter = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t at = 0; at < shorter; ++at) {
    const Char left = UpperCaseOrdinal(a[at]);
    const Char right = UpperCaseOrdinal(b[at]);
    if (left != right) return left < right;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  // Names that differ only in case are ordered by their raw units so the order is total: "PC1"
  // comes before "pc1" because 'P' (0x50) is below 'p' (0x70).
  return a < b;
}
