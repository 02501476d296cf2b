// Stands in for oskavel.exe where Wine cannot make the answer: a copy named
// oskavel.exe writes the bytes of replay-output.bin, found beside it, to
// standard output and exits with the number in replay-status.txt. The tests
// put there what oskavel-sim printed for a platform that Wine cannot pretend
// (an architecture the program does not know, a stop, a usage line), so that
// batch files run by Wine's cmd.exe meet exactly those bytes. Its arguments
// are ignored, as a batch file's command line should not matter here.
#include <windows.h>

#include <cwchar>

namespace {

constexpr int kReplayFailed = 99;

// The full name of a file in this program's own folder, or false when it
// does not fit.
bool BesideThisProgram(const wchar_t* name, wchar_t (&path)[MAX_PATH]) {
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  wchar_t* slash = std::wcsrchr(path, L'\\');
  if (slash == nullptr) return false;
  const size_t folder = static_cast<size_t>(slash - path) + 1;
  if (folder + std::wcslen(name) >= MAX_PATH) return false;
  std::wcscpy(path + folder, name);
  return true;
}

HANDLE OpenBeside(const wchar_t* name) {
  wchar_t path[MAX_PATH];
  if (!BesideThisProgram(name, path)) return INVALID_HANDLE_VALUE;
  return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool CopyToStandardOutput(HANDLE file) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  char buffer[4096];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) return false;
    if (got == 0) return true;
    DWORD written = 0;
    if (!WriteFile(out, buffer, got, &written, nullptr) || written != got) return false;
  }
}

// The exit status written as a decimal number; false for anything else.
bool ReadStatus(HANDLE file, int& status) {
  char text[16];
  DWORD got = 0;
  if (!ReadFile(file, text, sizeof text - 1, &got, nullptr) || got == 0) return false;
  status = 0;
  for (DWORD i = 0; i < got; ++i) {
    if (text[i] == '\r' || text[i] == '\n') break;
    if (text[i] < '0' || text[i] > '9' || status > 9999) return false;
    status = status * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

int wmain() {
  const HANDLE output = OpenBeside(L"replay-output.bin");
  const HANDLE statusFile = OpenBeside(L"replay-status.txt");
  int status = 0;
  // The status is read first, so that a broken replay prints nothing.
  const bool replayed = output != INVALID_HANDLE_VALUE && statusFile != INVALID_HANDLE_VALUE &&
                        ReadStatus(statusFile, status) && CopyToStandardOutput(output);
  if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
  if (statusFile != INVALID_HANDLE_VALUE) CloseHandle(statusFile);
  return replayed ? status : kReplayFailed;
}
