/*
 * Builds the word set of each summary field by running the program's own fill code over every
 * input it branches on and keeping what comes out. CollectSummaryWords starts from a default
 * BatchData, then tries every product type byte in a version record, every edition row up to
 * LastEditionRow and every 16-bit architecture value. Each result passes through AddFilled and
 * Add, which drop words with blanks and repeats. WordIndex then matches a row's bytes against one
 * set, and rows store that index in place of the word.
 */
#include "table/summary_words.h"

#include "summary/architecture_word.h"
#include "summary/batch_data.h"
#include "summary/batch_fill.h"
#include "summary/edition_catalogue.h"

namespace {

// Each UTF-16 unit must equal its byte, and the word must end exactly at count: "x64" against the
// bytes "x6" fails at the final check, and against "x645" it fails at the word's terminator.
bool SameWord(const Char* word, const unsigned char* bytes, std::size_t count) {
  std::size_t at = 0;
  for (; at < count; ++at) {
    if (word[at] == 0 || static_cast<unsigned>(word[at]) != bytes[at]) return false;
  }
  return word[at] == 0;
}

bool SameWords(const Char* a, const Char* b) {
  for (; *a != 0 && *a == *b; ++a, ++b) {
  }
  return *a == *b;
}

// A word with a blank splits into two where a batch file reads the line,
// and the inventory then writes NONE: it never reaches a row.
void Add(WordSet& set, const Char* word) {
  for (const Char* at = word; *at != 0; ++at) {
    if (*at == ' ') return;
  }
  for (std::size_t i = 0; i < set.count; ++i) {
    if (SameWords(set.words[i], word)) return;
  }
  if (set.count < WordSet::Capacity) set.words[set.count++] = word;
}

// The summary's word fields as BatchData holds them, by position.
void AddFilled(SummaryWords& words, const BatchData& data) {
  const Char* const filled[SummaryFieldCount] = {data.ppp, data.aaa,  data.PP,  nullptr,
                                                 nullptr,  nullptr,   nullptr,  nullptr,
                                                 nullptr,  data.detp, data.nat, data.ins};
  for (std::size_t field = 0; field < SummaryFieldCount; ++field) {
    if (SummaryFields[field].kind == FieldKind::Word && filled[field] != nullptr) {
      Add(words.sets[field], filled[field]);
    }
  }
}

}  // namespace

SummaryWords CollectSummaryWords() {
  SummaryWords words{};
  {
    const BatchData defaults;
    AddFilled(words, defaults);
  }
  for (unsigned productType = 0; productType <= 0xFF; ++productType) {
    BatchData data;
    OSVERSIONINFOEXW record{};
    record.dwOSVersionInfoSize = sizeof(record);
    record.wProductType = static_cast<BYTE>(productType);
    ApplyVersionRecord(data, record);
    AddFilled(words, data);
  }
  for (DWORD row = 0; row <= LastEditionRow; ++row) {
    BatchData data;
    ApplyProductType(data, row);
    AddFilled(words, data);
  }
  // All 65536 values are tried, because ArchitectureWord maps any WORD. Add keeps each distinct
  // word only once, so the set stays small.
  for (unsigned architecture = 0; architecture <= 0xFFFF; ++architecture) {
    Add(words.sets[ArchitectureField], ArchitectureWord(static_cast<WORD>(architecture)));
  }
  return words;
}

// The linear search returns set.count as "not found", so callers compare the result with the set's
// count.
std::size_t WordIndex(const WordSet& set, const unsigned char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < set.count; ++i) {
    if (SameWord(set.words[i], bytes, count)) return i;
  }
  return set.count;
}
