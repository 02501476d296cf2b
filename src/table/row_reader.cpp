#include "table/row_reader.h"

#include "table/computer_name.h"
#include "table/oem_text.h"
#include "table/utf8.h"

namespace {

// One line of the file, read field by field.
struct Cursor {
  const unsigned char* at;
  const unsigned char* end;
};

struct Field {
  const unsigned char* bytes;
  std::size_t count;
};

enum class After { Comma, LineEnd, Other };

bool IsLineEnd(unsigned char byte) { return byte == '\r' || byte == '\n'; }
bool IsBlank(unsigned char byte) { return byte == ' ' || byte == '\t'; }

// Moves past the field's separator and says what it was.
After TakeSeparator(Cursor& cursor) {
  if (cursor.at == cursor.end) return After::LineEnd;
  if (*cursor.at != ',') return After::Other;
  ++cursor.at;
  return After::Comma;
}

// A field in quotes, holding no quote: false when it does not start with one
// or its closing one is missing.
bool TakeQuoted(Cursor& cursor, Field& field) {
  if (cursor.at == cursor.end || *cursor.at != '"') return false;
  const unsigned char* start = cursor.at + 1;
  for (const unsigned char* at = start; at != cursor.end; ++at) {
    if (*at == '"') {
      field = {start, static_cast<std::size_t>(at - start)};
      cursor.at = at + 1;
      return true;
    }
  }
  return false;
}

// A field without quotes: up to the next comma or the line's end.
Field TakeBare(Cursor& cursor) {
  const unsigned char* start = cursor.at;
  while (cursor.at != cursor.end && *cursor.at != ',') ++cursor.at;
  return {start, static_cast<std::size_t>(cursor.at - start)};
}

bool Holds(const Field& field, const char* text) {
  std::size_t at = 0;
  for (; at < field.count; ++at) {
    if (text[at] == 0 || static_cast<unsigned char>(text[at]) != field.bytes[at]) return false;
  }
  return text[at] == 0;
}

// Decimal digits as the program prints an unsigned 32-bit number: no sign,
// no leading zero but in "0" itself, and no more than fits.
bool ReadNumber(const Field& field, DWORD& value) {
  if (field.count == 0 || field.count > 10) return false;
  if (field.count > 1 && field.bytes[0] == '0') return false;
  unsigned long long number = 0;
  for (std::size_t at = 0; at < field.count; ++at) {
    const unsigned char digit = field.bytes[at];
    if (digit < '0' || digit > '9') return false;
    number = number * 10 + (digit - '0');
  }
  if (number > 0xFFFFFFFFull) return false;
  value = static_cast<DWORD>(number);
  return true;
}

bool IsLettersAndDigits(const Field& field) {
  for (std::size_t at = 0; at < field.count; ++at) {
    const unsigned char c = field.bytes[at];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
      return false;
    }
  }
  return true;
}

// ASCII as it is; other bytes as UTF-8 when they are that, else as text of
// the OEM code page.
bool DecodeText(const Field& field, Text& out) {
  bool ascii = true;
  for (std::size_t at = 0; at < field.count; ++at) ascii = ascii && field.bytes[at] < 0x80;
  if (ascii) {
    for (std::size_t at = 0; at < field.count; ++at) out.push_back(field.bytes[at]);
    return true;
  }
  return DecodeUtf8(field.bytes, field.count, out) || DecodeOemText(field.bytes, field.count, out);
}

Refusal CheckDate(const Field& field, Text& date) {
  for (std::size_t at = 0; at < field.count; ++at) {
    const unsigned char c = field.bytes[at];
    if (c < 0x20 || c == 0x7F || c == ',' || c == '#') return Refusal::DateForbiddenCharacter;
  }
  if (field.count > 0) {
    const unsigned char first = field.bytes[0];
    if (first == '=' || first == '+' || first == '-' || first == '@') {
      return Refusal::DateFormulaStart;
    }
  }
  return DecodeText(field, date) ? Refusal::None : Refusal::DateUndecodable;
}

bool IsRightWord(std::size_t word, const Field& field, const SummaryWords& words, Row& row) {
  switch (word) {
    case 1: return IsWordOf(words.purpose, field.bytes, field.count);
    case 2: return IsWordOf(words.architecture, field.bytes, field.count);
    case 3: return IsWordOf(words.platform, field.bytes, field.count);
    case 4: return ReadNumber(field, row.major);
    case 5: return ReadNumber(field, row.minor);
    case 6: return ReadNumber(field, row.build);
    case 7: return Holds(field, "SP");
    case 10: return IsWordOf(words.detail, field.bytes, field.count);
    case 11: return IsWordOf(words.national, field.bytes, field.count);
    case 12: return IsWordOf(words.install, field.bytes, field.count);
    default: {
      DWORD unused = 0;
      return ReadNumber(field, unused);
    }
  }
}

RowReading Refused(Refusal refusal, std::size_t word = 0) {
  RowReading reading{};
  reading.refusal = refusal;
  reading.word = word;
  return reading;
}

// The three quoted fields after the words, in order, each with its reason.
Refusal ReadRegistryFields(Cursor& cursor, Row& row) {
  const Refusal reasons[3] = {Refusal::PatchLevel, Refusal::VersionName, Refusal::EditionId};
  for (std::size_t index = 0; index < 3; ++index) {
    Field field{};
    if (!TakeQuoted(cursor, field)) return reasons[index];
    bool right = false;
    if (index == 0) {
      row.hasPatchLevel = field.count > 0;
      right = field.count == 0 || ReadNumber(field, row.patchLevel);
    } else {
      right = IsLettersAndDigits(field);
      Bytes& value = index == 1 ? row.versionName : row.editionId;
      value.assign(reinterpret_cast<const char*>(field.bytes), field.count);
    }
    if (!right) return reasons[index];
    const After after = TakeSeparator(cursor);
    if (after == After::Other) return reasons[index];
    if (after == After::LineEnd && index < 2) return Refusal::TooFewFields;
    if (after == After::Comma && index == 2) return Refusal::TooManyFields;
  }
  return Refusal::None;
}

RowReading ReadLine(Cursor cursor, const Text& computer, const SummaryWords& words) {
  RowReading reading{};
  Row& row = reading.row;
  Field name{};
  Text written;
  if (!TakeQuoted(cursor, name)) return Refused(Refusal::NameNotFileName);
  const After afterName = TakeSeparator(cursor);
  if (afterName == After::Other || !DecodeText(name, written) ||
      !SameComputerName(written, computer)) {
    return Refused(Refusal::NameNotFileName);
  }
  Field date{};
  if (afterName != After::Comma || !TakeQuoted(cursor, date)) {
    return Refused(Refusal::DateNotQuoted);
  }
  After after = TakeSeparator(cursor);
  if (after == After::Other) return Refused(Refusal::DateNotQuoted);
  const Refusal dateRefusal = CheckDate(date, row.date);
  if (dateRefusal != Refusal::None) return Refused(dateRefusal);

  // A row that ends before a word leaves that word empty: it is missing.
  const auto takeWord = [&cursor, &after](Field& field) {
    if (after != After::Comma) {
      field = {cursor.at, 0};
      return;
    }
    field = TakeBare(cursor);
    after = TakeSeparator(cursor);
  };
  Field field{};
  takeWord(field);
  row.hasWords = !Holds(field, "NONE");
  for (std::size_t word = 1; row.hasWords && word <= SummaryWordCount; ++word) {
    if (word > 1) takeWord(field);
    if (!IsRightWord(word, field, words, row)) return Refused(Refusal::Word, word);
    row.words[word - 1].assign(reinterpret_cast<const char*>(field.bytes), field.count);
  }
  if (after == After::LineEnd) return reading;  // 1.1.0's row
  const Refusal registry = ReadRegistryFields(cursor, row);
  if (registry != Refusal::None) return Refused(registry);
  return reading;
}

}  // namespace

RowReading ReadRow(const unsigned char* bytes, std::size_t count, const Text& computer,
                   const SummaryWords& words) {
  if (count > RowFileCap) return Refused(Refusal::LongerThanAnyRow);
  const unsigned char* end = bytes + count;
  const unsigned char* lineEnd = bytes;
  while (lineEnd != end && !IsLineEnd(*lineEnd)) ++lineEnd;
  bool blankFirstLine = true;
  for (const unsigned char* at = bytes; at != lineEnd; ++at) {
    blankFirstLine = blankFirstLine && IsBlank(*at);
  }
  bool blankRest = true;
  for (const unsigned char* at = lineEnd; at != end; ++at) {
    blankRest = blankRest && (IsLineEnd(*at) || IsBlank(*at));
  }
  if (blankFirstLine) return Refused(blankRest ? Refusal::NoRow : Refusal::BlankFirstLine);
  if (!blankRest) return Refused(Refusal::MoreThanOneRow);
  return ReadLine(Cursor{bytes, lineEnd}, computer, words);
}

const char* ReasonText(Refusal refusal) {
  switch (refusal) {
    case Refusal::None: return "it is taken";
    case Refusal::NotComputerName: return "its name is not a computer name";
    case Refusal::CannotBeRead: return "it cannot be read";
    case Refusal::LongerThanAnyRow: return "it is longer than any row";
    case Refusal::NoRow: return "it holds no row";
    case Refusal::BlankFirstLine: return "its first line is blank";
    case Refusal::MoreThanOneRow: return "it holds more than one row";
    case Refusal::NameNotFileName: return "its computer name is not the file's name";
    case Refusal::DateNotQuoted: return "its date is not one the inventory writes: not in quotes";
    case Refusal::DateForbiddenCharacter:
      return "its date is not one the inventory writes: it holds a comma, a tab, a # or a "
             "control character";
    case Refusal::DateFormulaStart:
      return "its date is not one the inventory writes: it starts with =, +, - or @";
    case Refusal::DateUndecodable:
      return "its date is not one the inventory writes: its bytes are neither UTF-8 nor text "
             "of this machine's OEM code page";
    case Refusal::Word: return "is missing or not one the program prints";
    case Refusal::TooFewFields: return "it holds fewer fields than a row";
    case Refusal::TooManyFields: return "it holds more fields than a row";
    case Refusal::PatchLevel: return "its patch level is not one the inventory writes";
    case Refusal::VersionName: return "its version name is not one the inventory writes";
    case Refusal::EditionId: return "its edition id is not one the inventory writes";
  }
  return "";
}

const char* WordFieldName(std::size_t word) {
  static const char* const names[SummaryWordCount] = {"1st word (purpose)",
                                                      "2nd word (architecture)",
                                                      "3rd word (platform)",
                                                      "4th word (major version)",
                                                      "5th word (minor version)",
                                                      "6th word (build)",
                                                      "7th word (SP)",
                                                      "8th word (SP major)",
                                                      "9th word (SP minor)",
                                                      "10th word (detail)",
                                                      "11th word (national)",
                                                      "12th word (install)"};
  return word >= 1 && word <= SummaryWordCount ? names[word - 1] : "word";
}
