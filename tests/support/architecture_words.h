#pragma once
// The processor-architecture numbers and the word the program prints for
// each, the one table of them that the summary's and the report's tests
// share. In this order every entry differs from the one before it, and x86's
// 0 is not first, so a test that applies them one after another also sees
// that each, 0 included, replaces the word before.

#include <string>

#include "platform/windows_api.h"

struct ArchitectureWordCase {
  WORD architecture;
  std::u16string word;
};

inline const ArchitectureWordCase kArchitectureWords[] = {
    {9, u"AMD64"},
    {0, u"x86"},
    {6, u"ia64"},
    {0xFFFF, u"Unknown"},
    {0, u"x86"},
    // Numbers the program does not know, next to the ones it does.
    {5, u"Not recognized"},
    {1, u"Not recognized"},
    {12, u"Not recognized"},
    {0xFFFE, u"Not recognized"},
};
