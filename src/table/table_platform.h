#pragma once
// What the table asks of the system: the Windows layer (windows_folder.cpp)
// answers with the wide-character file functions, the host stand-in
// (host/folder_standin.cpp) with a folder that tests script.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "table/table_text.h"

struct FolderEntry {
  Text name;  // the real name, as the folder holds it
  bool isDirectory;
  bool isLink;              // a link or junction (a reparse point) as the listing shows it
  std::uint64_t lastWrite;  // the share's time for the last change, UTC
};

// Every entry of the folder. 0, or the system's error number when the folder
// cannot be listed. `folder` is a literal path (table_paths.h).
DWORD ListFolder(const Text& folder, std::vector<FolderEntry>& entries);

// What a row file turned out to be once opened, before a byte of it is read.
enum class FileKind {
  Plain,
  Link,        // a link or junction, or a name that leads out of the share
  NotOnDisk,   // a pipe, a device or a socket: reading it could wait for ever
  OtherNames,  // one file with more names than this one (hard links)
};

struct FileStart {
  std::size_t count;  // bytes read, at most the capacity
  DWORD error;        // 0, or why the file could not be read
  FileKind kind;      // a file not Plain is not read: count is 0
};

// The folder's own path with every link on the way resolved, as the system
// gives it for an open folder; empty where the system cannot tell (Windows
// before Vista). A file whose own resolved path is not this and its name
// was reached through a link. `folder` is a literal path.
Text ResolvedFolder(const Text& folder);

// The file's first bytes, at most `capacity` of them, read while others may
// be writing or replacing it; never through a link, and never from a file
// that is not a plain one on disk. `folder` is a literal path, `resolved`
// what ResolvedFolder gave for it.
FileStart ReadFileStart(const Text& folder, const Text& resolved, const Text& name,
                        unsigned char* buffer, std::size_t capacity);

struct TableWrite {
  DWORD error;        // 0, or the system's error number
  bool tableNotFile;  // TABLE exists and is no plain file: a folder, a link, a device
};

// Writes `bytes` to a file of a new name beside TABLE, made by this run
// (never one that was there), then moves it over TABLE, so the table is
// either the whole new one or the earlier one as it was. TABLE is replaced
// only when it is absent or a plain file. `table` is a literal path.
TableWrite ReplaceTable(const Text& table, const Bytes& bytes);

// One line to standard error, or to standard output. False when the line did
// not all arrive.
bool WriteErrorLine(const Text& line);
bool WriteOutputLine(const Text& line);

// The system's own ordinal case mapping of one UTF-16 unit, as it compares
// file names: one unit to one unit, never a character to two.
Char UpperCaseOrdinal(Char unit);

// Whether the system counts the unit as a letter or a digit, of any script.
bool IsLetterOrDigitUnit(Char unit);

// Appends the system's text for an error number (no line end).
void AppendSystemErrorText(Text& out, DWORD error);
