#pragma once
// What the table asks of the system: the Windows layer (main_windows.cpp)
// answers with the wide-character file functions, the host stand-in
// (host/folder_standin.cpp) with a folder that tests script.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "table/table_text.h"

struct FolderEntry {
  Text name;  // the real name, as the folder holds it
  bool isDirectory;
  std::uint64_t lastWrite;  // the share's time for the last change, UTC
};

// Every entry of the folder. 0, or the system's error number when the folder
// cannot be listed.
DWORD ListFolder(const Text& folder, std::vector<FolderEntry>& entries);

struct FileStart {
  std::size_t count;  // bytes read, at most the capacity
  DWORD error;        // 0, or why the file could not be read
};

// The folder as ReadFileStart takes it, worked out once for all its files:
// on Windows the literal (\\?\) form of its full path. 0, or the system's
// error number.
DWORD FolderToRead(const Text& folder, Text& toRead);

// The file's first bytes, at most `capacity` of them, read while others may
// be writing or replacing it. `folder` is as FolderToRead gave it.
FileStart ReadFileStart(const Text& folder, const Text& name, unsigned char* buffer,
                        std::size_t capacity);

// Writes `bytes` to TABLE.new and moves that over TABLE, so the table is
// either the whole new one or the earlier one as it was. 0, or the system's
// error number (TABLE.new is then removed).
DWORD ReplaceTable(const Text& table, const Bytes& bytes);

// One line to standard error, or to standard output.
void WriteErrorLine(const Text& line);
void WriteOutputLine(const Text& line);
