#pragma once
// The stand-in's standard output: GetStdHandle and WriteFile as the program
// calls them on Windows, writing to descriptor 1 or into a string, and
// scriptable so that a test meets what a console, a pipe or a full disk can
// answer. The program's own write loop (windows_stdout.cpp) runs over it.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/windows_api.h"

// What standard output does, one fault or more at a time. The default takes
// every byte.
struct StandardOutputScript {
  enum class Handle {
    Open,     // a handle that WriteFile takes
    None,     // GetStdHandle answers null: the process has no standard output
    Invalid,  // GetStdHandle answers INVALID_HANDLE_VALUE
  };
  Handle handle = Handle::Open;
  // Bytes taken in all before every write fails, as on a full disk; the
  // write that reaches the limit is cut short to it.
  std::size_t failAfter = static_cast<std::size_t>(-1);
  // The most bytes one write takes: the rest is left for the caller to
  // offer again, as a pipe or console may answer.
  std::size_t cutTo = static_cast<std::size_t>(-1);
  // The write (counted from 0) that answers success with nothing written.
  int zeroByteWrite = -1;
};

// Replaces the script and forgets the writes made so far.
void ScriptStandardOutput(const StandardOutputScript& script);

// One WriteFile call: what it was asked to write and what it answered.
struct WriteCall {
  DWORD asked;
  DWORD written;
  BOOL result;
};
const std::vector<WriteCall>& StandardOutputWrites();

// Sends standard output into a string instead of descriptor 1 (nullptr
// restores descriptor 1). The script applies to both.
void CaptureStandardOutput(std::string* into);
