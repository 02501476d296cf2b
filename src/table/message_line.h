#pragma once
// The program's messages, built as text: each starts "oskavel-table: ", and
// whatever came from outside (a file name, a path, the system's words)
// enters it through AppendVisible, so no control or direction character of
// it reaches the admin's console or log as it is.

#include "table/table_text.h"

void AppendAscii(Text& out, const char* text);
Text MessageLine(const char* text);
// `text` from outside, its hidden characters shown as <U+XXXX>.
void AppendOutside(Text& out, const Text& text);
// " (system error N: the system's text)"
void AppendSystemError(Text& out, DWORD error);
