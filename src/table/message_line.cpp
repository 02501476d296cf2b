/*
 * Builds message text. ASCII pieces widen byte by byte, outside text goes through AppendVisible,
 * and a system error adds its number and the system's words, with the trailing full stop and line
 * end cut away.
 */
#include "table/message_line.h"

#include "table/table_platform.h"
#include "table/visible_text.h"

void AppendAscii(Text& out, const char* text) {
  // Goes through unsigned char, so a byte at or above 0x80 becomes U+0080 to U+00FF rather than a
  // sign-extended value.
  for (; *text != 0; ++text) out.push_back(static_cast<Char>(static_cast<unsigned char>(*text)));
}

Text MessageLine(const char* text) {
  Text line;
  AppendAscii(line, "oskavel-table: ");
  AppendAscii(line, text);
  return line;
}

void AppendOutside(Text& out, const Text& text) { AppendVisible(out, text); }

void AppendSystemError(Text& out, DWORD error) {
  AppendAscii(out, " (system error ");
  AppendDecimal(out, error);
  Text words;
  AppendSystemErrorText(words, error);
  // The system's text ends with a full stop and a line end; the message's
  // own punctuation follows.
  while (!words.empty() && (words.back() == '\r' || words.back() == '\n' || words.back() == ' ' ||
                            words.back() == '.')) {
    words.pop_back();
  }
  // With the host's default text, error 5 gives " (system error 5: text of error 5)". Text that
  // trims down to nothing gives " (system error 5)".
  if (!words.empty()) {
    AppendAscii(out, ": ");
    AppendVisible(out, words);
  }
  AppendAscii(out, ")");
}
