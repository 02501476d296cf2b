#pragma once
// Text as the table handles it: UTF-16 units, as Windows names files, and
// the bytes of the CSV file it writes.

#include <cstddef>
#include <string>

#include "platform/windows_api.h"

using Text = std::basic_string<Char>;
using Bytes = std::string;

// The number in decimal digits, for the messages' text and the table's bytes.
template <typename String>
void AppendDecimal(String& out, DWORD value) {
  typename String::value_type digits[10];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<typename String::value_type>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) out.push_back(digits[--count]);
}
