/*
 * Reads one machine's row file into a Row, or into the reason it is refused. ReadRow first checks
 * the file as a whole: it must not be UTF-16, must fit within RowFileCap, and must hold exactly
 * one nonblank first line. It then hands that line to ReadLine, which walks a Cursor field by
 * field: the quoted computer name, the quoted date, NONE or the summary words, then the quoted
 * fields that ReadQuotedFields takes. Each check returns at its first failure, so a reading
 * carries one Refusal, plus a 1-based word number when a word is wrong. ReasonText gives the words
 * for each Refusal.
 */
#include "table/row_reader.h"

#include "table/computer_name.h"
#include "table/none_reasons.h"
#include "table/oem_text.h"
#include "table/utf8.h"
#include "table/visible_text.h"

namespace {

// One line of the file, read field by field.
struct Cursor {
  // The part of the line still to read. end is the first line-end byte or the file's end, so no
  // field ever reaches past the first line.
  const unsigned char* at;
  const unsigned char* end;
};

struct Field {
  const unsigned char* bytes;
  std::size_t count;
};

// Other means the byte after a field is neither a comma nor the line's end, for example a space
// after a closing quote.
enum class After { Comma, LineEnd, Other };
enum class Quoted { Taken, NotQuoted, Unclosed };

bool IsLineEnd(unsigned char byte) { return byte == '\r' || byte == '\n'; }
bool IsBlank(unsigned char byte) { return byte == ' ' || byte == '\t'; }

// Moves past the field's separator and says what it was.
After TakeSeparator(Cursor& cursor) {
  // The line's end counts as a separator without moving the cursor, so the last field needs no
  // comma after it.
  if (cursor.at == cursor.end) return After::LineEnd;
  if (*cursor.at != ',') return After::Other;
  ++cursor.at;
  return After::Comma;
}

// A field in quotes, holding no quote. A line that ends before its closing
// quote was cut.
Quoted TakeQuoted(Cursor& cursor, Field& field) {
  // Finding nothing where a field should start means the row stopped early, so it is reported as
  // Unclosed.
  if (cursor.at == cursor.end) return Quoted::Unclosed;
  if (*cursor.at != '"') return Quoted::NotQuoted;
  const unsigned char* start = cursor.at + 1;
  for (const unsigned char* at = start; at != cursor.end; ++at) {
    // No escaped quote is recognized: the first quote after the opening one closes the field.
    if (*at == '"') {
      field = {start, static_cast<std::size_t>(at - start)};
      cursor.at = at + 1;
      return Quoted::Taken;
    }
  }
  return Quoted::Unclosed;
}

// A field without quotes: up to the next comma or the line's end.
Field TakeBare(Cursor& cursor) {
  const unsigned char* start = cursor.at;
  while (cursor.at != cursor.end && *cursor.at != ',') ++cursor.at;
  return {start, static_cast<std::size_t>(cursor.at - start)};
}

// Exact equality: the field must hold all of text and nothing more, so neither "S" nor "SPX" holds
// "SP".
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
  // Ten digits are the most a 32-bit value needs. "4294967296" passes this length test and is
  // caught by the range check below, and ten digits cannot overflow the 64-bit accumulator.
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

// An empty field passes.
bool IsLettersAndDigits(const Field& field) {
  for (std::size_t at = 0; at < field.count; ++at) {
    const unsigned char c = field.bytes[at];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
      return false;
    }
  }
  return true;
}

// Writes count bytes and a terminating zero, so out must hold count + 1. Both callers check count
// against RegistryValueCap or NoneReasonCap before copying.
void CopyField(const Field& field, char* out) {
  for (std::size_t at = 0; at < field.count; ++at) out[at] = static_cast<char>(field.bytes[at]);
  out[field.count] = 0;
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
  // UTF-8 is tried before the OEM code page, so bytes that are valid in both are read as UTF-8.
  return DecodeUtf8(field.bytes, field.count, out) || DecodeOemText(field.bytes, field.count, out);
}

Refusal CheckDate(const Field& field, Text& date) {
  for (std::size_t at = 0; at < field.count; ++at) {
    const unsigned char c = field.bytes[at];
    // The byte checks run before any decoding. The tab is among the bytes below 0x20.
    if (c < 0x20 || c == 0x7F || c == ',' || c == '#') return Refusal::DateForbiddenCharacter;
  }
  if (field.count > 0) {
    const unsigned char first = field.bytes[0];
    // These are the characters a spreadsheet takes as the start of a formula.
    if (first == '=' || first == '+' || first == '-' || first == '@') {
      return Refusal::DateFormulaStart;
    }
  }
  if (!DecodeText(field, date)) return Refusal::DateUndecodable;
  // NextCodePoint advances at, so the loop steps through the decoded date one code point at a
  // time.
  for (std::size_t at = 0; at < date.size();) {
    if (IsHiddenCharacter(NextCodePoint(date, at))) return Refusal::DateHiddenCharacter;
  }
  return Refusal::None;
}

bool IsRightWord(std::size_t field, const Field& bytes, const SummaryWords& words, Row& row) {
  DWORD& value = row.values[field];
  switch (SummaryFields[field].kind) {
    case FieldKind::Word: {
      const WordSet& set = words.sets[field];
      // value gets the index whether or not it lies inside the set; only a true result makes it a
      // word of the set.
      const std::size_t index = WordIndex(set, bytes.bytes, bytes.count);
      value = static_cast<DWORD>(index);
      return index < set.count;
    }
    case FieldKind::Number: return ReadNumber(bytes, value);
    // The field must be exactly SP, and it is stored as 0.
    case FieldKind::LiteralSP: value = 0; return Holds(bytes, "SP");
  }
  // Reached only for a kind outside the three above.
  return false;
}

RowReading Refused(Refusal refusal, std::size_t word = 0) {
  // Value-initialized, so a refused reading carries no partly read row fields.
  RowReading reading{};
  reading.refusal = refusal;
  reading.word = word;
  return reading;
}

// The quoted fields after the words, in order, each with its reason; the
// last, the reason for NONE, only in today's rows.
Refusal ReadQuotedFields(Cursor& cursor, Row& row) {
  // reasons[i] is the refusal given when the i-th quoted field is unquoted, malformed or followed
  // by something other than a comma or the line's end.
  const Refusal reasons[4] = {Refusal::PatchLevel, Refusal::VersionName, Refusal::EditionId,
                              Refusal::NoneReason};
  for (std::size_t index = 0; index < 4; ++index) {
    Field field{};
    const Quoted quoted = TakeQuoted(cursor, field);
    if (quoted == Quoted::Unclosed) return Refusal::CutShort;
    if (quoted == Quoted::NotQuoted) return reasons[index];
    bool right = false;
    if (index == 0) {
      // An empty patch level is allowed and means the row has none; hasPatchLevel records which
      // case it is.
      row.hasPatchLevel = field.count > 0;
      right = field.count == 0 || ReadNumber(field, row.patchLevel);
    } else if (index < 3) {
      right = field.count <= RegistryValueCap && IsLettersAndDigits(field);
      if (right) CopyField(field, index == 1 ? row.versionName : row.editionId);
    } else {
      // A row with words must leave the reason empty. A NONE row's reason must be one of
      // NoneReasons, so no other text ever reaches the summary's reason lines.
      right = row.hasWords ? field.count == 0
                           : field.count <= NoneReasonCap &&
                                 NoneReasonIndex(field.bytes, field.count) < NoneReasonCount;
      if (right) CopyField(field, row.noneReason);
    }
    if (!right) return reasons[index];
    const After after = TakeSeparator(cursor);
    if (after == After::Other) return reasons[index];
    // The line may end after the edition id or after the reason, but not earlier, so a row ending
    // after its version name is cut short. For example, "2605","24H2","Professional" with nothing
    // after it is taken and leaves noneReason empty.
    if (after == After::LineEnd) return index < 2 ? Refusal::CutShort : Refusal::None;
  }
  // Reached only when a comma follows the fourth quoted field.
  return Refusal::TooManyFields;
}

RowReading ReadLine(Cursor cursor, const Text& computer, const SummaryWords& words) {
  RowReading reading{};
  Row& row = reading.row;
  Field name{};
  Text written;
  Quoted quoted = TakeQuoted(cursor, name);
  if (quoted == Quoted::Unclosed) return Refused(Refusal::CutShort);
  if (quoted == Quoted::NotQuoted) return Refused(Refusal::NameNotFileName);
  After after = TakeSeparator(cursor);
  // The separator is checked before decoding. The name must decode and must match, under
  // SameComputerName, the computer name the caller passes in.
  if (after == After::Other || !DecodeText(name, written) || !SameComputerName(written, computer)) {
    return Refused(Refusal::NameNotFileName);
  }
  if (after == After::LineEnd) return Refused(Refusal::CutShort);
  Field date{};
  quoted = TakeQuoted(cursor, date);
  if (quoted == Quoted::Unclosed) return Refused(Refusal::CutShort);
  if (quoted == Quoted::NotQuoted) return Refused(Refusal::DateNotQuoted);
  after = TakeSeparator(cursor);
  if (after == After::Other) return Refused(Refusal::DateNotQuoted);
  if (after == After::LineEnd) return Refused(Refusal::CutShort);
  const Refusal dateRefusal = CheckDate(date, row.date);
  if (dateRefusal != Refusal::None) return Refused(dateRefusal);

  Field field = TakeBare(cursor);
  after = TakeSeparator(cursor);
  // The first bare field is either NONE or the first summary word, and NONE skips the word loop
  // entirely. TakeBare always stops at a comma or the line's end, so after is never Other here.
  row.hasWords = !Holds(field, "NONE");
  for (std::size_t index = 0; row.hasWords && index < SummaryFieldCount; ++index) {
    if (index > 0) {
      // A line that ends before the last word is cut short.
      if (after == After::LineEnd) return Refused(Refusal::CutShort);
      field = TakeBare(cursor);
      after = TakeSeparator(cursor);
    }
    // Refusal::Word carries the 1-based number of the failing word, so the first word is 1.
    if (!IsRightWord(index, field, words, row)) return Refused(Refusal::Word, index + 1);
  }
  // For a NONE row, this means the line ended right after NONE. noneReason then stays empty, and
  // the summary lists the row under its fixed label.
  if (after == After::LineEnd) return reading;  // 1.1.0's row
  const Refusal quotedFields = ReadQuotedFields(cursor, row);
  if (quotedFields != Refusal::None) return Refused(quotedFields);
  return reading;
}

// What Windows PowerShell 5.1's > writes: UTF-16, little-endian, with a byte
// order mark; without one, a row's first character (its quote) is ASCII and
// its second byte 0. (Big-endian's mark is taken too.)
bool IsUtf16(const unsigned char* bytes, std::size_t count) {
  if (count < 2) return false;
  if ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)) {
    return true;
  }
  // Without a byte order mark, the sign is an ASCII first byte followed by a zero byte, as a
  // UTF-16LE quote would look.
  return bytes[0] != 0 && bytes[0] < 0x80 && bytes[1] == 0;
}

}  // namespace

RowReading ReadRow(const unsigned char* bytes, std::size_t count, const Text& computer,
                   const SummaryWords& words) {
  // Checked before the length cap, so a long UTF-16 file is refused for its encoding rather than
  // its length.
  if (IsUtf16(bytes, count)) return Refused(Refusal::Utf16);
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
  // A file of only blanks and line ends is NoRow, and a blank first line followed by anything else
  // is BlankFirstLine. A row followed only by CR LF is read; a row followed by a second row is
  // MoreThanOneRow.
  if (blankFirstLine) return Refused(blankRest ? Refusal::NoRow : Refusal::BlankFirstLine);
  if (!blankRest) return Refused(Refusal::MoreThanOneRow);
  return ReadLine(Cursor{bytes, lineEnd}, computer, words);
}

const char* ReasonText(Refusal refusal) {
  switch (refusal) {
    case Refusal::None: return "it is taken";
    case Refusal::NotComputerName: return "its name is not a computer name";
    case Refusal::CannotBeRead: return "it cannot be read";
    case Refusal::Link: return "it is a link or junction, not a file in the share itself";
    case Refusal::NotOnDisk: return "it is not a file but a pipe, a device or a socket";
    case Refusal::OtherNames: return "the same file has other names (hard links)";
    case Refusal::RecordedPastYear9999: return "the share's time of its last change is after 9999";
    case Refusal::LongerThanAnyRow: return "it is longer than any row";
    case Refusal::Utf16:
      return "it is UTF-16 text, as Windows PowerShell's > writes, not a row the inventory writes";
    case Refusal::NoRow: return "it holds no row";
    case Refusal::BlankFirstLine: return "its first line is blank";
    case Refusal::MoreThanOneRow: return "it holds more than one row";
    case Refusal::CutShort: return "its row is cut short: it ends before its last field";
    case Refusal::NameNotFileName: return "its computer name is not the file's name";
    case Refusal::DateNotQuoted: return "its date is not one the inventory writes: not in quotes";
    case Refusal::DateForbiddenCharacter:
      return "its date is not one the inventory writes: it holds a comma, a tab, a # or a "
             "control character";
    case Refusal::DateHiddenCharacter:
      return "its date is not one the inventory writes: it holds a control, line separator, "
             "direction or zero-width character";
    case Refusal::DateFormulaStart:
      return "its date is not one the inventory writes: it starts with =, +, - or @";
    case Refusal::DateUndecodable:
      return "its date is not one the inventory writes: its bytes are neither UTF-8 nor text "
             "of this machine's OEM code page";
    case Refusal::Word: return "is missing or not one the program prints";
    case Refusal::TooManyFields: return "it holds more fields than a row";
    case Refusal::PatchLevel: return "its patch level is not one the inventory writes";
    case Refusal::VersionName: return "its version name is not one the inventory writes";
    case Refusal::EditionId: return "its edition id is not one the inventory writes";
    case Refusal::NoneReason:
      return "its reason for no summary line is not one the inventory writes";
  }
  // Reached only for a value outside the listed enumerators.
  return "";
}
