/*
 * Converts text between UTF-8 bytes and the UTF-16 units of Text, in both directions. DecodeUtf8
 * reads one sequence at a time, picking its length from the lead byte, checking each continuation
 * byte and the decoded range, and hands each code point to AppendCodePoint, which splits points
 * above U+FFFF into a surrogate pair. AppendUtf8 walks the units, joins a valid pair back into one
 * point and hands each point to EncodeCodePoint.
 */
#include "table/utf8.h"

namespace {

// Example: U+1F600 less 0x10000 is 0xF600, giving the high unit 0xD800 + 0x3D = 0xD83D and the low
// unit 0xDC00 + 0x200 = 0xDE00.
void AppendCodePoint(Text& out, char32_t point) {
  if (point < 0x10000) {
    out.push_back(static_cast<Char>(point));
    return;
  }
  point -= 0x10000;
  out.push_back(static_cast<Char>(0xD800 + (point >> 10)));
  out.push_back(static_cast<Char>(0xDC00 + (point & 0x3FF)));
}

// The byte count follows the range; U+00E9 takes two bytes, 0xC0 | 3 = 0xC3 and 0x80 | 0x29 =
// 0xA9.
void EncodeCodePoint(Bytes& out, char32_t point) {
  if (point < 0x80) {
    out.push_back(static_cast<char>(point));
  } else if (point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (point >> 6)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else if (point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  }
}

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

bool DecodeUtf8(const unsigned char* bytes, std::size_t count, Text& out) {
  // Each failure below truncates back to this size, so `out` keeps only what it held before the
  // call.
  const std::size_t kept = out.size();
  for (std::size_t at = 0; at < count;) {
    const unsigned lead = bytes[at];
    std::size_t length = 0;
    char32_t point = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
      length = 1, point = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, point = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, point = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, point = lead & 0x07, smallest = 0x10000;
    } else {
      out.resize(kept);
      return false;
    }
    // A sequence cut short by the end of the bytes fails instead of reading past `count`.
    if (count - at < length) {
      out.resize(kept);
      return false;
    }
    for (std::size_t i = 1; i < length; ++i) {
      const unsigned next = bytes[at + i];
      if ((next & 0xC0) != 0x80) {
        out.resize(kept);
        return false;
      }
      point = (point << 6) | (next & 0x3F);
    }
    // `smallest` rejects overlong forms: E0 80 80 decodes to 0, below 0x800, and fails.
    if (point < smallest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
      out.resize(kept);
      return false;
    }
    AppendCodePoint(out, point);
    at += length;
  }
  return true;
}

void AppendUtf8(Bytes& out, const Char* text) {
  for (const Char* at = text; *at != 0; ++at) {
    const char32_t unit = static_cast<char32_t>(*at);
    // Reading at[1] stays inside the text because it ends in a zero unit, which is no low
    // surrogate, so a high unit at the end falls to the U+FFFD branch.
    if (IsHighSurrogate(unit) && IsLowSurrogate(static_cast<char32_t>(at[1]))) {
      const char32_t low = static_cast<char32_t>(*++at);
      EncodeCodePoint(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      EncodeCodePoint(out, 0xFFFD);
    } else {
      EncodeCodePoint(out, unit);
    }
  }
}

void AppendUtf8(Bytes& out, const Text& text) { AppendUtf8(out, text.c_str()); }
