/*
 * Implements the table's platform calls over one process-wide State, which tests script through
 * the folder_standin functions and read back afterwards. ListFolder, ReadFileStart, ReplaceTable
 * and the two line writers answer from the scripted entries and failures. They also log each
 * folder, file path and line they are given, in order. Reset clears all of it between tests. Case
 * mapping and letter classes come from the C library's C.UTF-8 locale, and bytes at or above 0x80
 * decode through a 128-entry table that the test sets.
 */
#include "table/host/folder_standin.h"

#include <locale.h>

#include <clocale>
#include <cstring>
#include <cwctype>
#include <utility>

#include "table/oem_text.h"

namespace {

// The stand-in's state: the one place of the table's code with global
// mutable data, as tests script it.
struct State {
  std::vector<folder_standin::Entry> entries;
  // When nonzero, every ListFolder call returns this code and adds no entry.
  DWORD listError = 0;
  DWORD writeError = 0;
  // ReplaceTable checks this before writeError, so it wins when both are set.
  bool tableNotFile = false;
  bool outputLost = false;
  // Searched from the front, so when one error is set twice, the first text set is the one used.
  std::vector<std::pair<DWORD, Text>> errorTexts;
  // Indexed by byte minus 0x80. A zero marks a byte that does not decode.
  Char oem[128] = {};
  std::vector<std::pair<Text, Bytes>> tables;
  std::vector<Text> foldersListed;
  std::vector<Text> filesRead;
  std::vector<Text> errorLines;
  std::vector<Text> outputLines;
};

// A function-local static, so it is built on first use and shared by every call.
State& TheState() {
  static State state;
  return state;
}

}  // namespace

namespace folder_standin {

// Assigns a value-initialized State: every list empties, every failure flag and code returns to
// zero, and oem becomes all zeros.
void Reset() { TheState() = State(); }

void AddEntry(const Entry& entry) { TheState().entries.push_back(entry); }
void SetListError(DWORD error) { TheState().listError = error; }
void SetWriteError(DWORD error) { TheState().writeError = error; }
void SetTableNotFile(bool notFile) { TheState().tableNotFile = notFile; }
void LoseOutput(bool lost) { TheState().outputLost = lost; }
void SetErrorText(DWORD error, const Text& text) {
  TheState().errorTexts.emplace_back(error, text);
}
void SetOemCharacters(const Char (&characters)[128]) {
  std::memcpy(TheState().oem, characters, sizeof characters);
}

// An existing path has its bytes replaced in place, and any other path is appended. HasTable and
// Table compare paths exactly.
void SetTable(const Text& path, const Bytes& bytes) {
  for (auto& table : TheState().tables) {
    if (table.first == path) {
      table.second = bytes;
      return;
    }
  }
  TheState().tables.emplace_back(path, bytes);
}

bool HasTable(const Text& path) {
  for (const auto& table : TheState().tables) {
    if (table.first == path) return true;
  }
  return false;
}

Bytes Table(const Text& path) {
  for (const auto& table : TheState().tables) {
    if (table.first == path) return table.second;
  }
  return Bytes();
}

// Each returns a copy, so a test can keep it after a later Reset.
std::vector<Text> FoldersListed() { return TheState().foldersListed; }
std::vector<Text> FilesRead() { return TheState().filesRead; }
std::vector<Text> ErrorLines() { return TheState().errorLines; }
std::vector<Text> OutputLines() { return TheState().outputLines; }

}  // namespace folder_standin

// The folder is logged even when the scripted error stops the listing. Entries are appended to
// whatever the caller's vector already holds.
DWORD ListFolder(const Text& folder, std::vector<FolderEntry>& entries) {
  State& state = TheState();
  state.foldersListed.push_back(folder);
  if (state.listError != 0) return state.listError;
  for (const auto& entry : state.entries) {
    entries.push_back({entry.name, entry.isDirectory, entry.isLink, entry.lastWrite});
  }
  return 0;
}

// Returns the folder unchanged, since the in-memory folder has no links to resolve.
Text ResolvedFolder(const Text& folder) { return folder; }

FileStart ReadFileStart(const Text& folder, const Text&, const Text& name, unsigned char* buffer,
                        std::size_t capacity) {
  State& state = TheState();
  // The logged path is the folder, a backslash and the name. The second argument plays no part.
  Text path = folder;
  path.push_back('\\');
  path += name;
  state.filesRead.push_back(path);
  // The first entry with the name answers. A scripted read error is checked first, then a kind
  // other than Plain, which reads no byte.
  for (const auto& entry : state.entries) {
    if (entry.name != name) continue;
    if (entry.readError != 0) return {0, entry.readError, FileKind::Plain};
    if (entry.kind != FileKind::Plain) return {0, 0, entry.kind};
    // At most capacity bytes are copied: an entry of 10 bytes read with capacity 4 gives a count
    // of 4.
    const std::size_t count = entry.bytes.size() < capacity ? entry.bytes.size() : capacity;
    if (count != 0) std::memcpy(buffer, entry.bytes.data(), count);
    return {count, 0, FileKind::Plain};
  }
  return {0, 2, FileKind::Plain};  // ERROR_FILE_NOT_FOUND: gone since the folder was listed
}

TableWrite ReplaceTable(const Text& table, const Bytes& bytes) {
  if (TheState().tableNotFile) return {0, true};
  if (TheState().writeError != 0) return {TheState().writeError, false};
  folder_standin::SetTable(table, bytes);
  return {0, false};
}

// The line is kept even while output is lost; only the false result tells the caller it did not
// arrive.
bool WriteErrorLine(const Text& line) {
  TheState().errorLines.push_back(line);
  return !TheState().outputLost;
}
bool WriteOutputLine(const Text& line) {
  TheState().outputLines.push_back(line);
  return !TheState().outputLost;
}

namespace {

// The C library's own classes and case mapping, of its UTF-8 locale: the
// host's stand-in for the system's tables.
locale_t Unicode() {
  // Created once on first use and kept for the rest of the process.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

}  // namespace

Char UpperCaseOrdinal(Char unit) {
  // A surrogate half maps to itself, and a mapping that would leave the 16-bit range is refused,
  // so one unit always gives back one unit.
  if (unit >= 0xD800 && unit <= 0xDFFF) return unit;
  const wint_t upper = towupper_l(static_cast<wint_t>(unit), Unicode());
  return upper > 0xFFFF ? unit : static_cast<Char>(upper);  // one unit to one unit
}

bool IsLetterOrDigitUnit(Char unit) {
  // Surrogate halves are never letters or digits here, whatever the locale says of them alone.
  if (unit >= 0xD800 && unit <= 0xDFFF) return false;
  return iswalnum_l(static_cast<wint_t>(unit), Unicode()) != 0;
}

void AppendSystemErrorText(Text& out, DWORD error) {
  for (const auto& text : TheState().errorTexts) {
    if (text.first == error) {
      out += text.second;
      return;
    }
  }
  // An unset error gets text shaped like the system's, ending in a full stop and CR LF, which
  // AppendSystemError then trims.
  for (const char* at = "text of error "; *at != 0; ++at) out.push_back(static_cast<Char>(*at));
  AppendDecimal(out, error);
  out += u".\r\n";
}

bool DecodeOemText(const unsigned char* bytes, std::size_t count, Text& out) {
  // Decodes into a local first, so out is left as it was when a later byte fails.
  Text decoded;
  for (std::size_t at = 0; at < count; ++at) {
    if (bytes[at] < 0x80) {
      decoded.push_back(bytes[at]);
      continue;
    }
    const Char character = TheState().oem[bytes[at] - 0x80];
    if (character == 0) return false;
    decoded.push_back(character);
  }
  out += decoded;
  return true;
}
