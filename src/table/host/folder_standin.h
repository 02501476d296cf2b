#pragma once
// The host's stand-in for the table's platform layer: a folder held in
// memory, which a test fills with entries (names as UTF-16, bytes, times,
// read failures), failures to list it or to write the table, and the OEM
// code page's characters; and what the run wrote, kept for the test to read.

#include <cstdint>
#include <vector>

#include "table/table_platform.h"

namespace folder_standin {

struct Entry {
  Text name;
  Bytes bytes;
  std::uint64_t lastWrite = 0;
  bool isDirectory = false;
  bool isLink = false;              // as the listing shows it
  FileKind kind = FileKind::Plain;  // as the opened file turns out
  DWORD readError = 0;
};

// Empties the folder, the table, the messages and every scripted failure;
// the OEM code page decodes no byte at or above 0x80.
void Reset();

void AddEntry(const Entry& entry);
void SetListError(DWORD error);
void SetWriteError(DWORD error);
// TABLE as it stands is a folder, a link or a device.
void SetTableNotFile(bool notFile);
// Every line written to standard error or output from now on is lost.
void LoseOutput(bool lost);
// The characters of bytes 0x80 to 0xFF; 0 where a byte is no character.
void SetOemCharacters(const Char (&characters)[128]);

// The table as it stands: written by the run, or placed by the test.
void SetTable(const Text& path, const Bytes& bytes);
bool HasTable(const Text& path);
Bytes Table(const Text& path);

// The system's text for an error number: "text of error N." unless set.
void SetErrorText(DWORD error, const Text& text);

// The folder the run listed and the files it read, in order.
std::vector<Text> FoldersListed();
std::vector<Text> FilesRead();

std::vector<Text> ErrorLines();
std::vector<Text> OutputLines();

}  // namespace folder_standin
