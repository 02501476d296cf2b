// The table's platform layer on Windows: the share listed and its files read
// with the wide-character functions, through literal (\\?\) paths, so every
// name is met as the folder holds it; nothing read is ever handed to another
// program.
//
// What Wine 8 shows of a share's Unix entries (measured with FindFirstFileExW,
// GetFileAttributesW, CreateFileW with FILE_FLAG_OPEN_REPARSE_POINT,
// GetFileType, GetFileInformationByHandle and GetFinalPathNameByHandleW):
// - a symlink to a folder is listed with FILE_ATTRIBUTE_REPARSE_POINT;
// - a symlink to a file is listed, opened and described exactly as a plain
//   file (attributes 0x20, FILE_TYPE_DISK, one link): only its final path,
//   which names the target, tells it apart; a dangling symlink is not listed;
// - MoveFileExW over a symlink replaces the file it points at, not the link,
//   so TABLE is checked the same way before anything is moved over it;
// - a FIFO is listed as a plain file, GetFileAttributesW fails on it,
//   opening it returns at once, with or without a writer, and GetFileType
//   says FILE_TYPE_PIPE: a read would wait for the writer for ever.
// So each file is opened without following a reparse point and kept only
// when it is on disk, no link or folder, of one name, and its final path is
// the share's own followed by its name; Windows shows its own links as
// reparse points, and Wine's file links by the final path.
#include <cstring>

#include "table/oem_text.h"
#include "table/table_platform.h"
#include "table/utf8.h"

extern "C" __declspec(dllimport) WCHAR NTAPI RtlUpcaseUnicodeChar(WCHAR unit);

namespace {

Text Joined(const Text& folder, const Text& name) {
  Text path = folder;
  if (!path.empty() && path.back() != L'\\') path.push_back(L'\\');
  return path + name;
}

bool IsDotEntry(const wchar_t* name) {
  return std::wcscmp(name, L".") == 0 || std::wcscmp(name, L"..") == 0;
}

std::uint64_t FileTimeSteps(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

constexpr DWORD NotPlainAttributes =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;

// GetFinalPathNameByHandleW came with Vista; the program runs on XP, which
// has no links to files, so there it is not asked.
using FinalPathFunction = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);

FinalPathFunction FinalPathByHandle() {
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return nullptr;
  return reinterpret_cast<FinalPathFunction>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "GetFinalPathNameByHandleW")));
}

// The open file's or folder's path with every link resolved; empty when the
// system cannot tell.
Text FinalPath(HANDLE handle) {
  const FinalPathFunction finalPath = FinalPathByHandle();
  if (finalPath == nullptr) return Text();
  Text path(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD length = finalPath(handle, &path[0], static_cast<DWORD>(path.size()), 0);
    if (length == 0) return Text();
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(length + 1);  // the length it needs, with its ending zero
  }
  return Text();
}

bool SamePath(const Text& a, const Text& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t at = 0; at < a.size(); ++at) {
    if (UpperCaseOrdinal(a[at]) != UpperCaseOrdinal(b[at])) return false;
  }
  return true;
}

// What the open handle is, before a byte is read from it.
FileKind KindOf(HANDLE file, const Text& resolvedFolder, const Text& name, DWORD& error) {
  if (GetFileType(file) != FILE_TYPE_DISK) return FileKind::NotOnDisk;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info)) {
    error = GetLastError();
    return FileKind::Plain;
  }
  if ((info.dwFileAttributes & NotPlainAttributes) != 0) return FileKind::Link;
  if (info.nNumberOfLinks > 1) return FileKind::OtherNames;
  if (!resolvedFolder.empty() && !SamePath(FinalPath(file), Joined(resolvedFolder, name))) {
    return FileKind::Link;
  }
  return FileKind::Plain;
}

// A console shows the line as it is, through WriteConsoleW; anything else (a
// file, a pipe) gets its UTF-8. A process with no such handle at all (a
// scheduled task) has no one to tell: that loses nothing.
bool WriteLine(DWORD which, const Text& line) {
  const HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return true;
  const Text withEnd = line + L"\r\n";
  DWORD mode = 0;
  DWORD written = 0;
  if (GetConsoleMode(handle, &mode)) {
    return WriteConsoleW(handle, withEnd.c_str(), static_cast<DWORD>(withEnd.size()), &written,
                         nullptr) &&
           written == withEnd.size();
  }
  Bytes bytes;
  AppendUtf8(bytes, withEnd);
  return WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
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

// Opened for reading where the account may read it, else for its
// attributes alone: either way without following a reparse point.
HANDLE OpenWithoutFollowing(const Text& path, DWORD flags) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (const DWORD access :
       {static_cast<DWORD>(GENERIC_READ), static_cast<DWORD>(FILE_READ_ATTRIBUTES)}) {
    handle =
        CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | flags, nullptr);
    if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_ACCESS_DENIED) break;
  }
  return handle;
}

// TABLE as it stands: 0 when absent or a plain file of its folder, the
// error that stops the run, or tableNotFile.
TableWrite CheckTable(const Text& table) {
  const HANDLE file = OpenWithoutFollowing(table, FILE_FLAG_BACKUP_SEMANTICS);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return {error == ERROR_FILE_NOT_FOUND ? 0 : error, false};
  }
  const std::size_t slash = table.rfind(L'\\');
  const Text folder = table.substr(0, slash);
  const Text resolved = ResolvedFolder(folder.back() == L':' ? folder + L"\\" : folder);
  DWORD error = 0;
  const FileKind kind = KindOf(file, resolved, table.substr(slash + 1), error);
  CloseHandle(file);
  if (error != 0) return {error, false};
  return {0, kind != FileKind::Plain};
}

// A name beside TABLE that no one else chose: the process's number and a
// try count.
Text FreshName(const Text& table, unsigned attempt) {
  Text name = table + L".";
  AppendDecimal(name, GetCurrentProcessId());
  name += L"-";
  AppendDecimal(name, attempt);
  return name + L".new";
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
                       (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0,
                       FileTimeSteps(found.ftLastWriteTime)});
  } while (FindNextFileW(search, &found));
  error = GetLastError();
  FindClose(search);
  return error == ERROR_NO_MORE_FILES ? 0 : error;
}

Text ResolvedFolder(const Text& folder) {
  const HANDLE handle = OpenWithoutFollowing(folder, FILE_FLAG_BACKUP_SEMANTICS);
  if (handle == INVALID_HANDLE_VALUE) return Text();
  Text resolved = FinalPath(handle);
  CloseHandle(handle);
  if (!resolved.empty() && resolved.back() == L'\\') resolved.pop_back();
  return resolved;
}

FileStart ReadFileStart(const Text& folder, const Text& resolved, const Text& name,
                        unsigned char* buffer, std::size_t capacity) {
  // Others may write, rename or remove the file meanwhile: a machine
  // replacing its row must not fail because the table is reading it.
  const HANDLE file = OpenWithoutFollowing(Joined(folder, name), 0);
  if (file == INVALID_HANDLE_VALUE) return {0, GetLastError(), FileKind::Plain};
  FileStart start{0, 0, FileKind::Plain};
  start.kind = KindOf(file, resolved, name, start.error);
  while (start.error == 0 && start.kind == FileKind::Plain && start.count < capacity) {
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

TableWrite ReplaceTable(const Text& table, const Bytes& bytes) {
  const TableWrite check = CheckTable(table);
  if (check.error != 0 || check.tableNotFile) return check;
  // CREATE_NEW fails on any name already there, a link (even one to nothing)
  // or a folder included: the file written is always one this run made.
  constexpr unsigned Attempts = 8;
  Text fresh;
  HANDLE file = INVALID_HANDLE_VALUE;
  DWORD error = 0;
  for (unsigned attempt = 1; attempt <= Attempts && file == INVALID_HANDLE_VALUE; ++attempt) {
    fresh = FreshName(table, attempt);
    file = CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file != INVALID_HANDLE_VALUE) break;
    error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS &&
        error != ERROR_ACCESS_DENIED) {
      return {error, false};
    }
  }
  if (file == INVALID_HANDLE_VALUE) return {error, false};
  error = WriteWhole(file, bytes);
  if (!CloseHandle(file) && error == 0) error = GetLastError();
  if (error == 0 && !MoveFileExW(fresh.c_str(), table.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = GetLastError();
  }
  if (error != 0) DeleteFileW(fresh.c_str());
  return {error, false};
}

bool WriteErrorLine(const Text& line) { return WriteLine(STD_ERROR_HANDLE, line); }
bool WriteOutputLine(const Text& line) { return WriteLine(STD_OUTPUT_HANDLE, line); }

Char UpperCaseOrdinal(Char unit) { return RtlUpcaseUnicodeChar(unit); }

bool IsLetterOrDigitUnit(Char unit) {
  WORD type = 0;
  if (!GetStringTypeW(CT_CTYPE1, &unit, 1, &type)) return false;
  return (type & (C1_ALPHA | C1_DIGIT)) != 0;
}

void AppendSystemErrorText(Text& out, DWORD error) {
  wchar_t text[512];
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                     text, sizeof text / sizeof text[0], nullptr);
  out.append(text, length);
}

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
