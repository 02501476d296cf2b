#pragma once
// The row a machine's file holds, read from its bytes: one row record, or the
// one reason the file cannot be taken.
//
// A row is what the inventory recipe writes, today's
//   "NAME","DATE",W1,...,W12,"PATCHLEVEL","VERSIONNAME","EDITIONID"
// or 1.1.0's, the same without the three quoted fields, each with NONE in
// place of the twelve words where the machine gave no summary line. It ends
// with CR LF, LF, CR or the end of the file; blank lines after it are fine,
// anything else after it is a second row.

#include <cstddef>

#include "table/summary_words.h"
#include "table/table_text.h"

// Longer than any row the inventory writes (a name of 15 characters, a date
// as long as Windows lets a date format be, twelve words, three registry
// values) with room to spare; a file longer than this is no row, and only
// this much of it is ever read.
constexpr std::size_t RowFileCap = 1024;

constexpr std::size_t SummaryWordCount = 12;

enum class Refusal {
  None,
  NotComputerName,
  CannotBeRead,
  LongerThanAnyRow,
  NoRow,
  BlankFirstLine,
  MoreThanOneRow,
  NameNotFileName,
  DateNotQuoted,
  DateForbiddenCharacter,
  DateFormulaStart,
  DateUndecodable,
  Word,
  TooFewFields,
  TooManyFields,
  PatchLevel,
  VersionName,
  EditionId,
};

struct Row {
  Text date;
  bool hasWords;  // false: NONE
  Bytes words[SummaryWordCount];
  DWORD major, minor, build;
  bool hasPatchLevel;  // false: empty, or a row of 1.1.0
  DWORD patchLevel;
  Bytes versionName;
  Bytes editionId;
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
// Refusal::Word needs its word's number, CannotBeRead the details the run
// adds.
const char* ReasonText(Refusal refusal);
const char* WordFieldName(std::size_t word);
