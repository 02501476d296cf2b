/*
 * Parses the embedded names text into a fixed table of lines and looks a name up by version, build
 * and role. ParseWindowsNames splits the text into lines, skips blank and # lines, and has
 * ParseLine take the kind word, the three numbers and the role in that order. Each parsed name
 * points into the text itself, so the text must outlive the table. AppendWindowsName prefers a
 * "build" line for the exact build, then the nearest "from" line at or below it, then a generic
 * name.
 */
#include "table/windows_names.h"

namespace {

struct Reader {
  const char* at;
  const char* end;
};

// Takes at most ten digits, at least one, then the separator `after`; "10.0 " gives 10 and moves
// past the dot. A value over 0xFFFFFFFF fails, and an eleventh digit fails because it stands where
// `after` must be.
bool TakeNumber(Reader& reader, DWORD& value, char after) {
  const char* start = reader.at;
  unsigned long long number = 0;
  while (reader.at != reader.end && *reader.at >= '0' && *reader.at <= '9' &&
         reader.at - start < 10) {
    number = number * 10 + static_cast<unsigned>(*reader.at++ - '0');
  }
  if (reader.at == start || number > 0xFFFFFFFFull) return false;
  if (reader.at == reader.end || *reader.at != after) return false;
  ++reader.at;
  value = static_cast<DWORD>(number);
  return true;
}

// The word must be followed by exactly one space, which is consumed with it.
bool TakeWord(Reader& reader, const char* word) {
  const char* at = reader.at;
  for (; *word != 0; ++word, ++at) {
    if (at == reader.end || *at != *word) return false;
  }
  if (at == reader.end || *at != ' ') return false;
  reader.at = at + 1;
  return true;
}

bool ParseLine(Reader line, WindowsNameLine& parsed) {
  if (TakeWord(line, "build")) {
    parsed.family = false;
  } else if (TakeWord(line, "from")) {
    parsed.family = true;
  } else {
    return false;
  }
  if (!TakeNumber(line, parsed.major, '.') || !TakeNumber(line, parsed.minor, ' ') ||
      !TakeNumber(line, parsed.build, ' ')) {
    return false;
  }
  if (TakeWord(line, "WKS")) {
    parsed.server = false;
  } else if (TakeWord(line, "SVR")) {
    parsed.server = true;
  } else {
    return false;
  }
  for (const char* at = line.at; at != line.end; ++at) {
    if (*at < 0x20 || *at > 0x7E) return false;  // plain ASCII, as the file says
  }
  parsed.name = line.at;
  parsed.nameLength = static_cast<std::size_t>(line.end - line.at);
  // The name is the rest of the line; an empty one, or one starting with a space (two spaces after
  // the role), fails.
  return parsed.nameLength > 0 && *line.at != ' ';
}

bool SameWord(const Char* word, const char* ascii) {
  for (; *word != 0 && *ascii != 0; ++word, ++ascii) {
    if (*word != static_cast<Char>(*ascii)) return false;
  }
  return *word == 0 && *ascii == 0;
}

}  // namespace

bool ParseWindowsNames(const char* text, std::size_t length, WindowsNames& names,
                       std::size_t& badLine) {
  names.count = 0;
  std::size_t number = 0;
  for (const char* at = text; at < text + length;) {
    const char* end = at;
    while (end != text + length && *end != '\n') ++end;
    // A CR before the LF is dropped, so CRLF lines parse like LF lines.
    const char* lineEnd = end != at && end[-1] == '\r' ? end - 1 : end;
    ++number;
    const bool skipped = at == lineEnd || *at == '#';
    if (!skipped) {
      // Capacity is checked before parsing, so `lines` is never written past its end.
      if (names.count == WindowsNames::Capacity ||
          !ParseLine(Reader{at, lineEnd}, names.lines[names.count])) {
        badLine = number;
        return false;
      }
      ++names.count;
    }
    at = end + 1;
  }
  return true;
}

void AppendWindowsName(Bytes& out, const WindowsNames& names, DWORD major, DWORD minor, DWORD build,
                       const Char* purpose) {
  const bool workstation = SameWord(purpose, "WKS");
  const bool server = SameWord(purpose, "SVR") || SameWord(purpose, "SDC");
  const WindowsNameLine* named = nullptr;
  const WindowsNameLine* family = nullptr;
  // A purpose other than WKS, SVR or SDC skips the search and falls to the generic name.
  for (std::size_t index = 0; (workstation || server) && index < names.count; ++index) {
    const WindowsNameLine& line = names.lines[index];
    if (line.major != major || line.minor != minor || line.server != server) continue;
    // When two "build" lines match, the later one wins.
    if (!line.family && line.build == build) named = &line;
    // Example: with "from" lines at 22000 and 22621, build 22631 takes the 22621 line and build
    // 22100 the 22000 line; on equal builds the later line wins.
    if (line.family && line.build <= build && (family == nullptr || line.build >= family->build)) {
      family = &line;
    }
  }
  // An exact line is the whole name, with no build number added.
  if (named != nullptr) {
    out.append(named->name, named->nameLength);
    return;
  }
  if (family != nullptr) {
    out.append(family->name, family->nameLength);
  } else {
    out.append("Windows ");
    AppendDecimal(out, major);
    out.push_back('.');
    AppendDecimal(out, minor);
  }
  // Both the family name and the generic one get the build, for example "Windows 6.1, build 7601".
  out.append(", build ");
  AppendDecimal(out, build);
}
