#include "table/computer_name.h"

#include <cstddef>

namespace {

constexpr std::size_t LongestName = 15;

bool IsAsciiNameCharacter(char32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  for (const char* other = "-_!@#$%^&'(){}~."; *other != 0; ++other) {
    if (c == static_cast<char32_t>(*other)) return true;
  }
  return false;
}

// Characters beyond ASCII that print as nothing or as a blank, or change
// how the text around them reads: a name holding one looks like another.
bool IsHiddenOrBlank(char32_t c) {
  if (c >= 0x80 && c <= 0xA0) return true;  // C1 controls, no-break space
  if (c == 0xAD || c == 0x034F || c == 0x061C || c == 0x115F || c == 0x1160) return true;
  if (c == 0x1680 || c == 0x180E) return true;
  if (c >= 0x2000 && c <= 0x200F) return true;  // spaces, joiners, direction marks
  if (c >= 0x2028 && c <= 0x202F) return true;  // separators, embeddings, narrow space
  if (c >= 0x205F && c <= 0x206F) return true;
  if (c == 0x3000 || c == 0x3164 || c == 0xFEFF || c == 0xFFA0) return true;
  if (c >= 0xFFF0 && c <= 0xFFFF) return true;    // specials: U+FFFD stands for a lost byte
  if (c >= 0xE0000 && c <= 0xE0FFF) return true;  // tags, variation selectors
  return false;
}

bool IsNameCharacter(char32_t c) {
  return c < 0x80 ? IsAsciiNameCharacter(c) : !IsHiddenOrBlank(c);
}

// Pairs in a block where the capital comes first and the small letter right
// after it: true for the small one.
bool IsSmallOfPair(unsigned unit, unsigned first, unsigned last, bool capitalEven) {
  return unit >= first && unit <= last && ((unit % 2 == 1) == capitalEven);
}

}  // namespace

bool IsComputerName(const Text& name) {
  std::size_t characters = 0;
  for (std::size_t at = 0; at < name.size(); ++at) {
    char32_t c = static_cast<char32_t>(name[at]);
    if (c >= 0xD800 && c <= 0xDBFF && at + 1 < name.size() && name[at + 1] >= 0xDC00 &&
        name[at + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(name[++at]) - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      return false;  // half of a pair: no character at all
    }
    if (!IsNameCharacter(c)) return false;
    ++characters;
  }
  return characters >= 1 && characters <= LongestName && name[0] != '.';
}

Char UpperCaseUnit(Char unit) {
  const unsigned u = static_cast<unsigned>(unit);
  unsigned upper = u;
  if (u >= 'a' && u <= 'z') {
    upper = u - 0x20;
  } else if (u < 0xE0) {
    upper = u;
  } else if (u <= 0xFE) {
    upper = u == 0xF7 ? u : u - 0x20;
  } else if (u == 0xFF) {
    upper = 0x178;
  } else if (u == 0x131) {
    upper = u;  // dotless i: its capital is I, which the dotted i already has
  } else if (IsSmallOfPair(u, 0x100, 0x137, true) || IsSmallOfPair(u, 0x139, 0x148, false) ||
             IsSmallOfPair(u, 0x14A, 0x177, true) || IsSmallOfPair(u, 0x179, 0x17E, false)) {
    upper = u - 1;
  } else if (u == 0x3AC) {
    upper = 0x386;
  } else if (u >= 0x3AD && u <= 0x3AF) {
    upper = u - 0x25;
  } else if (u == 0x3C2) {
    upper = 0x3A3;
  } else if ((u >= 0x3B1 && u <= 0x3C1) || (u >= 0x3C3 && u <= 0x3CB)) {
    upper = u - 0x20;
  } else if (u == 0x3CC) {
    upper = 0x38C;
  } else if (u == 0x3CD || u == 0x3CE) {
    upper = u - 0x3F;
  } else if (u >= 0x430 && u <= 0x44F) {
    upper = u - 0x20;
  } else if (u >= 0x450 && u <= 0x45F) {
    upper = u - 0x50;
  } else if (IsSmallOfPair(u, 0x460, 0x481, true) || IsSmallOfPair(u, 0x48A, 0x4BF, true) ||
             IsSmallOfPair(u, 0x4C1, 0x4CE, false) || IsSmallOfPair(u, 0x4D0, 0x52F, true)) {
    upper = u - 1;
  } else if (u == 0x4CF) {
    upper = 0x4C0;
  } else if (u >= 0x561 && u <= 0x586) {
    upper = u - 0x30;
  } else if (u >= 0xFF41 && u <= 0xFF5A) {
    upper = u - 0x20;
  }
  return static_cast<Char>(upper);
}

bool SameComputerName(const Text& a, const Text& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t at = 0; at < a.size(); ++at) {
    if (UpperCaseUnit(a[at]) != UpperCaseUnit(b[at])) return false;
  }
  return true;
}

bool ComputerNameBefore(const Text& a, const Text& b) {
  const std::size_t shorter = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t at = 0; at < shorter; ++at) {
    const Char left = UpperCaseUnit(a[at]);
    const Char right = UpperCaseUnit(b[at]);
    if (left != right) return left < right;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}
