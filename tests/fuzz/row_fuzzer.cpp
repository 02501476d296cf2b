// libFuzzer target: the row reader of oskavel-table over any bytes, with a
// file name taken from the same input. Sanitizers catch memory and
// undefined-behaviour faults; the checks are what holds for every file: one
// outcome (a row, or one reason, naming a word only for a word), nothing
// longer than the cap taken, and a taken row that writes one CSV line whose
// cells no spreadsheet runs as a formula, judged by the fuzzer's own rule.
//
// Input layout: byte 0 is the length of the file's name less ".txt" (at
// most 40 bytes, read as UTF-8, else byte for byte); then that name; the
// rest is the file's content.
#include <locale.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cwctype>
#include <string>
#include <vector>

#include "table/computer_name.h"
#include "table/csv_table.h"
#include "table/host/folder_standin.h"
#include "table/row_reader.h"
#include "table/utf8.h"
#include "table/windows_names.h"

namespace {

[[noreturn]] void Fail(const char* invariant) {
  std::fprintf(stderr, "row_fuzzer: broken invariant: %s\n", invariant);
  __builtin_trap();
}

void Check(bool holds, const char* invariant) {
  if (!holds) Fail(invariant);
}

// A Cyrillic OEM code page in which the top sixteen bytes are no text.
void UseOemCodePage() {
  Char characters[128] = {};
  for (unsigned i = 0; i < 0x70; ++i) characters[i] = static_cast<Char>(0x410 + i);
  folder_standin::SetOemCharacters(characters);
}

// Judged on the cell's own terms, not by the writer's rule (a gap in that
// rule would be a gap in this check): a cell is safe when it starts with ',
// or when its first character that the C library's Unicode locale calls
// visible (iswgraph) is no formula sign once its full-width or small form
// is folded to ASCII. The writer keeps its own lists of blanks and hidden
// characters; this check asks the library instead.
bool IsSafeCell(const std::string& cell) {
  if (!cell.empty() && cell[0] == '\'') return true;
  static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  Text text;
  if (!DecodeUtf8(reinterpret_cast<const unsigned char*>(cell.data()), cell.size(), text)) {
    return false;  // every cell the writer makes is UTF-8
  }
  for (std::size_t at = 0; at < text.size(); ++at) {
    char32_t c = text[at];
    if (c >= 0xD800 && c <= 0xDBFF && at + 1 < text.size()) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++at] - 0xDC00);
    }
    if (!iswgraph_l(static_cast<wint_t>(c), unicode)) continue;
    if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;  // full-width forms
    if (c == 0xFE62) c = '+';                     // small forms
    if (c == 0xFE63 || c == 0x2212) c = '-';
    if (c == 0xFE66) c = '=';
    if (c == 0xFE6B) c = '@';
    return c != '=' && c != '+' && c != '-' && c != '@';
  }
  return true;
}

// The row's line of the CSV file: no line end inside it, and no cell that
// starts a formula. No cell holds a quote (the reader takes none), so the
// cells are what lies between "," separators.
void CheckCsvLine(const Bytes& table) {
  const std::size_t headerEnd = table.find("\r\n");
  Check(headerEnd != Bytes::npos, "the table has a header line");
  const std::string line = table.substr(headerEnd + 2);
  Check(line.size() >= 4 && line.compare(line.size() - 2, 2, "\r\n") == 0,
        "the row's line ends with CR LF");
  const std::string body = line.substr(1, line.size() - 4);  // within the outer quotes
  Check(body.find('\r') == std::string::npos && body.find('\n') == std::string::npos,
        "no line end inside a cell");
  std::size_t cells = 0;
  for (std::size_t start = 0;; ++cells) {
    const std::size_t end = body.find("\",\"", start);
    const std::string cell = body.substr(start, end == std::string::npos ? end : end - start);
    Check(IsSafeCell(cell), "no cell starts a formula");
    if (end == std::string::npos) break;
    start = end + 3;
  }
  Check(cells + 1 == 22, "the row has twenty-two cells");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const SummaryWords words = CollectSummaryWords();
  static WindowsNames names{};
  static const bool parsed = [] {
    std::size_t badLine = 0;
    return ParseWindowsNames(reinterpret_cast<const char*>(WindowsNamesText), WindowsNamesLength,
                             names, badLine);
  }();
  Check(parsed, "the embedded Windows names parse");
  folder_standin::Reset();
  UseOemCodePage();
  const std::size_t nameLength = size == 0 ? 0 : data[0] % 41;
  if (size < 1 + nameLength) return 0;
  Text computer;
  if (!DecodeUtf8(data + 1, nameLength, computer)) {
    for (std::size_t at = 0; at < nameLength; ++at) computer.push_back(data[1 + at]);
  }
  if (!IsComputerName(computer)) return 0;  // the run leaves such a file out unread
  const std::uint8_t* content = data + 1 + nameLength;
  const std::size_t count = size - 1 - nameLength;

  const RowReading reading = ReadRow(content, count, computer, words);
  Check(ReasonText(reading.refusal)[0] != 0, "every outcome has its words");
  Check((reading.refusal == Refusal::Word) == (reading.word >= 1 && reading.word <= 12),
        "a word is named exactly for a word's refusal");
  if (reading.refusal != Refusal::Word) Check(reading.word == 0, "no word named otherwise");
  if (reading.refusal != Refusal::None) return 0;
  Check(count <= RowFileCap, "nothing longer than the cap is taken");

  std::vector<TableRow> rows(1);
  rows[0].fileName = computer;
  rows[0].computer = computer;
  rows[0].recorded = 0;
  rows[0].row = reading.row;
  CheckCsvLine(CsvTable(rows, words, names));
  return 0;
}
