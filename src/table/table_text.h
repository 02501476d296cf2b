#pragma once
// Text as the table handles it: UTF-16 units, as Windows names files, and
// the bytes of the CSV file it writes.

#include <string>

#include "platform/windows_api.h"

using Text = std::basic_string<Char>;
using Bytes = std::string;
