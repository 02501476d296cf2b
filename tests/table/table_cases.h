#pragma once
// What the table tests share: the rows the inventory writes, and the OEM
// code page the stand-in decodes with (a Cyrillic one, as on a Russian
// machine: 0x80 to 0x9F are А to Я, 0xA0 to 0xAF а to п, 0xE0 to 0xEF р to
// я; 0xF0 to 0xFF decode to nothing, so a date holding them is no text).

#include <string>

#include "table/host/folder_standin.h"

namespace table_cases {

inline const std::string Words = "WKS,AMD64,NT,10,0,26100,SP,0,0,UNDEF,UNK,UNK";
inline const std::string Date = "Sun 12/13/2026";

// Today's row, with its line end.
inline std::string RowOf(const std::string& name, const std::string& date = Date,
                         const std::string& words = Words,
                         const std::string& values = R"("2605","24H2","Professional")") {
  std::string row = "\"" + name + "\",\"" + date + "\"," + words;
  if (!values.empty()) row += "," + values;
  return row + "\r\n";
}

inline void UseCyrillicOemCodePage() {
  Char characters[128] = {};
  for (unsigned i = 0; i < 0x20; ++i) characters[i] = static_cast<Char>(0x410 + i);
  for (unsigned i = 0; i < 0x10; ++i) characters[0x20 + i] = static_cast<Char>(0x430 + i);
  for (unsigned i = 0; i < 0x10; ++i) characters[0x60 + i] = static_cast<Char>(0x440 + i);
  folder_standin::SetOemCharacters(characters);
}

}  // namespace table_cases
