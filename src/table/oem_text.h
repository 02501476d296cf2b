#pragma once
// Bytes that are not UTF-8 are what cmd.exe wrote on a machine set like the
// one making the table: text of its OEM code page. The platform decodes them
// (MultiByteToWideChar on Windows, a scripted stand-in on the host).

#include <cstddef>

#include "table/table_text.h"

// Appends the decoded units to `out`. False, and `out` as it was, when a byte
// is no character of the code page: nothing is ever read as '?'.
bool DecodeOemText(const unsigned char* bytes, std::size_t count, Text& out);
