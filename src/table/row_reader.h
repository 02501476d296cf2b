#pragma once
// The row a machine's file holds, read from its bytes: one row record, or the
// one reason the file cannot be taken.
//
// A row is what the inventory recipe writes: today's
//   "NAME","DATE",W1,...,W12,"PATCHLEVEL","VERSIONNAME","EDITIONID","REASON"
// 1.3.0's, the same without "REASON", or 1.1.0's, without the four quoted
// fields after the words; each with NONE in place of the twelve words where
// the machine gave no summary line, and then REASON (none_reasons.h) says
// why; in a row with words it is empty. It ends with CR LF, LF, CR or the end
// of the file; blank lines after it are fine, anything else after it is a
// second row.

#include <cstddef>

#include "summary/summary_fields.h"
#include "table/summary_words.h"
#include "table/table_text.h"

// Longer than any row the inventory writes (a name of 15 characters, a date
// as long as Windows lets a date format be, twelve words, three registry
// values, a reason) with room to spare; a file longer than this is no row,
// and only this much of it is ever read.
constexpr std::size_t RowFileCap = 1024;

// The registry's short values as rows hold them: longer than any Windows
// writes, and a row holding a longer one is refused.
constexpr std::size_t RegistryValueCap = 63;
constexpr std::size_t NoneReasonCap = 79;

enum class Refusal {
  None,
  NotComputerName,
  CannotBeRead,
  Link,
  NotOnDisk,
  OtherNames,
  RecordedPastYear9999,
  LongerThanAnyRow,
  Utf16,
  NoRow,
  BlankFirstLine,
  MoreThanOneRow,
  CutShort,
  NameNotFileName,
  DateNotQuoted,
  DateForbiddenCharacter,
  DateHiddenCharacter,
  DateFormulaStart,
  DateUndecodable,
  Word,
  TooManyFields,
  PatchLevel,
  VersionName,
  EditionId,
  NoneReason,
};

struct Row {
  Text date;
  bool hasWords;  // false: NONE
  // Per field of summary_fields.h: a word's index in its set, a number's
  // value; 0 for SP.
  DWORD values[SummaryFieldCount];
  bool hasPatchLevel;  // false: empty, or a row of 1.1.0
  DWORD patchLevel;
  char versionName[RegistryValueCap + 1];
  char editionId[RegistryValueCap + 1];
  char noneReason[NoneReasonCap + 1];  // empty in a row with words, or before this form
};

struct RowReading {
  Refusal refusal;
  std::size_t word;  // for Refusal::Word: 1 to 12
  Row row;
};

// `computer` is the file's name less ".txt", already known to be a computer
// name; the row's name must be the same computer.
RowReading ReadRow(const unsigned char* bytes, std::size_t count, const Text& computer,
                   const SummaryWords& words);

// The reason's words, as the messages give them after "left out NAME: ".
// Refusal::Word comes after "its Nth word (FIELD) ", CannotBeRead before
// the system's error.
const char* ReasonText(Refusal refusal);
inline constexpr Refusal LastRefusal = Refusal::NoneReason;
