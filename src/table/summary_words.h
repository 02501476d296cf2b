#pragma once
// The words each field of the summary line can hold, asked of the program's
// own code that fills the line: a word the program gains or loses is taken or
// refused here with no second list to keep in step.

#include <cstddef>

#include "platform/windows_api.h"

struct WordSet {
  static constexpr std::size_t Capacity = 128;
  const Char* words[Capacity];
  std::size_t count;
};

struct SummaryWords {
  WordSet purpose;
  WordSet architecture;
  WordSet platform;
  WordSet detail;
  WordSet national;
  WordSet install;
};

SummaryWords CollectSummaryWords();

// True when the bytes are one of the set's words, letter for letter.
bool IsWordOf(const WordSet& set, const unsigned char* bytes, std::size_t count);
