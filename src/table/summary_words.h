#pragma once
// The words each word field of the summary line can hold, asked of the
// program's own code that fills the line: a word the program gains or loses
// is taken or refused here with no second list to keep in step.

#include <cstddef>

#include "platform/windows_api.h"
#include "summary/summary_fields.h"

struct WordSet {
  static constexpr std::size_t Capacity = 128;
  const Char* words[Capacity];
  std::size_t count;
};

// One set per field of summary_fields.h, by position; a field that is no
// word has an empty one.
struct SummaryWords {
  WordSet sets[SummaryFieldCount];
};

SummaryWords CollectSummaryWords();

// The word's index in the set when the bytes are one of its words, letter
// for letter; the set's count when they are none.
std::size_t WordIndex(const WordSet& set, const unsigned char* bytes, std::size_t count);
