#pragma once
// UTF-8 both ways. Rows arrive as bytes that may be UTF-8; the table and the
// messages leave as UTF-8.

#include <cstddef>

#include "table/table_text.h"

// Appends the units of valid UTF-8 (shortest forms only, no surrogates, no
// code point above U+10FFFF) to `out`. False, and `out` as it was, for
// anything else.
bool DecodeUtf8(const unsigned char* bytes, std::size_t count, Text& out);

// Appends the UTF-8 of `text`. A unit of a surrogate pair without its other
// half, which a file name on Windows may hold, becomes U+FFFD: UTF-8 has no
// form for it.
void AppendUtf8(Bytes& out, const Text& text);
void AppendUtf8(Bytes& out, const Char* text);
