/*
 * Classifies code points as hidden or blank and renders text with the hidden ones spelled out.
 * AppendVisible walks the text with NextCodePoint, copies each visible point's units unchanged and
 * writes each hidden one as <U+XXXX>. Surrogates count as hidden, so a half without its partner is
 * written out too.
 */
#include "table/visible_text.h"

namespace {

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

bool IsHiddenCharacter(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;  // C0, DEL, C1
  if (c == 0xAD || c == 0x034F || c == 0x061C || c == 0x115F || c == 0x1160) return true;
  if (c == 0x17B4 || c == 0x17B5 || (c >= 0x180B && c <= 0x180F)) return true;
  if (c >= 0x200B && c <= 0x200F) return true;  // zero-width, joiners, direction marks
  if (c >= 0x2028 && c <= 0x202E) return true;  // separators, embeddings, overrides
  if (c >= 0x2060 && c <= 0x206F) return true;  // word joiner, invisible operators, isolates
  if (c == 0x3164 || c == 0xFEFF || c == 0xFFA0) return true;
  if (c >= 0xFE00 && c <= 0xFE0F) return true;  // variation selectors
  if (c >= 0xFFF0 && c <= 0xFFFB) return true;  // interlinear annotation
  if (c >= 0x1D173 && c <= 0x1D17A) return true;
  if (c >= 0xE0000 && c <= 0xE0FFF) return true;  // tags, variation selectors
  // Only a lone half reaches here from NextCodePoint, since a valid pair comes back as one point
  // above U+FFFF.
  return IsSurrogate(c);
}

bool IsBlankCharacter(char32_t c) {
  if (c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680) return true;
  if (c >= 0x2000 && c <= 0x200A) return true;
  return c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

char32_t NextCodePoint(const Text& text, std::size_t& at) {
  const char32_t unit = static_cast<char32_t>(text[at++]);
  // The size check comes before the second unit is read, so a high unit at the end comes back
  // alone.
  if (unit >= 0xD800 && unit <= 0xDBFF && at < text.size() && text[at] >= 0xDC00 &&
      text[at] <= 0xDFFF) {
    return 0x10000 + ((unit - 0xD800) << 10) + (static_cast<char32_t>(text[at++]) - 0xDC00);
  }
  return unit;
}

void AppendVisible(Text& out, const Text& text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    const char32_t c = NextCodePoint(text, at);
    if (!IsHiddenCharacter(c)) {
      // Copies the original units, both halves of a pair included, rather than re-encoding the
      // point.
      out.append(text, start, at - start);
      continue;
    }
    const char* const digits = "0123456789ABCDEF";
    out.push_back('<');
    out.push_back('U');
    out.push_back('+');
    // Example: U+200B is written <U+200B>; U+E0001 needs six digits, <U+0E0001>.
    const int width = c > 0xFFFF ? 6 : 4;
    for (int shift = 4 * (width - 1); shift >= 0; shift -= 4) {
      out.push_back(static_cast<Char>(digits[(c >> shift) & 0xF]));
    }
    out.push_back('>');
  }
}
