#pragma once
// Characters that do not show as themselves: controls, line and paragraph
// separators, the marks and embeddings that reorder text around them, and
// the zero-width ones. A date holding one could read as another in a
// spreadsheet, and a name holding one could forge a line of the messages:
// the table keeps them out of its cells and writes them in messages as a
// visible <U+XXXX>.

#include "table/table_text.h"

bool IsHiddenCharacter(char32_t c);

// Blanks of any width, as a spreadsheet may pass over them.
bool IsBlankCharacter(char32_t c);

// The code point at `at` (a pair of surrogates as one); moves `at` past it.
// A surrogate without its other half comes back as itself.
char32_t NextCodePoint(const Text& text, std::size_t& at);

// `text` with each hidden character, and each half of a surrogate pair
// without its other half, as <U+XXXX>.
void AppendVisible(Text& out, const Text& text);
