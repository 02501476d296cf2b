// The table's platform layer on Windows: the share listed and its files read
// with the wide-character functions, so every name is met as the folder
// holds it; nothing read is ever handed to another program.
#include <cstring>

#include "table/oem_text.h"
#include "table/table_platform.h"
#include "table/utf8.h"

namespace {

Text Joined(const Text& folder, const Text& name) {
  Text path = folder;
  if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path.push_back(L'\\');
  return path + name;
}

bool StartsWith(const Text& text, const wchar_t* start) {
  const std::size_t length = std::wcslen(start);
  return text.size() >= length && text.compare(0, length, start) == 0;
}

}  // namespace

// The folder in the form whose names the system takes as they are. A plain
// path hands its last name to the rules of DOS: on Windows before 11, a row
// file named CON.txt, NUL.txt, AUX.txt, PRN.txt, COM1.txt or LPT1.txt in a
// folder reached by a drive letter opens that device, and CON waits for the
// keyboard, so a scheduled run would never end. Only the folder goes through
// GetFullPathNameW (as the listing's path does), never the file's name: it
// maps ...\CON.txt to \\.\CON itself.
DWORD FolderToRead(const Text& folder, Text& literal) {
  if (StartsWith(folder, L"\\\\?\\") || StartsWith(folder, L"\\\\.\\")) {
    literal = folder;
    return 0;
  }
  Text full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(folder.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
    if (length == 0) return GetLastError();
    if (length < full.size()) {
      full.resize(length);
      break;
    }
    full.resize(length);  // the length it needs, with its ending zero
  }
  if (StartsWith(full, L"\\\\?\\") || StartsWith(full, L"\\\\.\\")) {
    literal = full;
  } else if (StartsWith(full, L"\\\\")) {
    literal = L"\\\\?\\UNC\\" + full.substr(2);
  } else {
    literal = L"\\\\?\\" + full;
  }
  return 0;
}

namespace {

bool IsDotEntry(const wchar_t* name) {
  return std::wcscmp(name, L".") == 0 || std::wcscmp(name, L"..") == 0;
}

std::uint64_t FileTimeSteps(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// A console shows the line as it is, through WriteConsoleW; anything else (a
// file, a pipe) gets its UTF-8.
void WriteLine(DWORD which, const Text& line) {
  const HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  const Text withEnd = line + L"\r\n";
  DWORD mode = 0;
  DWORD written = 0;
  if (GetConsoleMode(handle, &mode)) {
    WriteConsoleW(handle, withEnd.c_str(), static_cast<DWORD>(withEnd.size()), &written, nullptr);
    return;
  }
  Bytes bytes;
  AppendUtf8(bytes, withEnd);
  WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

DWORD WriteWhole(HANDLE file, const Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(bytes.size() - done);
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr)) return GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;
    done += written;
  }
  return FlushFileBuffers(file) ? 0 : GetLastError();
}

}  // namespace

DWORD ListFolder(const Text& folder, std::vector<FolderEntry>& entries) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileExW(Joined(folder, L"*").c_str(), FindExInfoStandard, &found,
                                         FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? 0 : error;  // a drive's root with nothing on it
  }
  DWORD error = 0;
  do {
    if (IsDotEntry(found.cFileName)) continue;
    entries.push_back({Text(found.cFileName),
                       (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                       FileTimeSteps(found.ftLastWriteTime)});
  } while (FindNextFileW(search, &found));
  error = GetLastError();
  FindClose(search);
  return error == ERROR_NO_MORE_FILES ? 0 : error;
}

FileStart ReadFileStart(const Text& folder, const Text& name, unsigned char* buffer,
                        std::size_t capacity) {
  // Others may write, rename or remove the file meanwhile: a machine
  // replacing its row must not fail because the table is reading it.
  const HANDLE file = CreateFileW(Joined(folder, name).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {0, GetLastError()};
  FileStart start{0, 0};
  while (start.count < capacity) {
    DWORD read = 0;
    const DWORD wanted = static_cast<DWORD>(capacity - start.count);
    if (!ReadFile(file, buffer + start.count, wanted, &read, nullptr)) {
      start.error = GetLastError();
      break;
    }
    if (read == 0) break;
    start.count += read;
  }
  CloseHandle(file);
  return start;
}

DWORD ReplaceTable(const Text& table, const Bytes& bytes) {
  const Text fresh = table + L".new";
  const HANDLE file = CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  DWORD error = WriteWhole(file, bytes);
  if (!CloseHandle(file) && error == 0) error = GetLastError();
  if (error == 0 && !MoveFileExW(fresh.c_str(), table.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = GetLastError();
  }
  if (error != 0) DeleteFileW(fresh.c_str());
  return error;
}

void WriteErrorLine(const Text& line) { WriteLine(STD_ERROR_HANDLE, line); }
void WriteOutputLine(const Text& line) { WriteLine(STD_OUTPUT_HANDLE, line); }

bool DecodeOemText(const unsigned char* bytes, std::size_t count, Text& out) {
  if (count == 0) return true;
  const char* text = reinterpret_cast<const char*>(bytes);
  const int length = static_cast<int>(count);
  const int units = MultiByteToWideChar(CP_OEMCP, MB_ERR_INVALID_CHARS, text, length, nullptr, 0);
  if (units <= 0) return false;
  const std::size_t kept = out.size();
  out.resize(kept + static_cast<std::size_t>(units));
  if (MultiByteToWideChar(CP_OEMCP, MB_ERR_INVALID_CHARS, text, length, &out[kept], units) !=
      units) {
    out.resize(kept);
    return false;
  }
  return true;
}
