#include "platform/host/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

StandardOutputScript script;
std::vector<WriteCall> writes;
std::size_t taken = 0;
std::string* capture = nullptr;

// The one handle WriteFile takes; its address only means "standard output".
char standardOutput;

// Hands up to `count` bytes on in one go, as one system call would: the
// number that went, or -1 when none could.
long Deliver(const char* bytes, std::size_t count) {
  if (capture != nullptr) {
    capture->append(bytes, count);
    return static_cast<long>(count);
  }
  for (;;) {
    const ssize_t sent = ::write(1, bytes, count);
    if (sent < 0 && errno == EINTR) continue;
    return sent;
  }
}

BOOL Answer(DWORD asked, DWORD written, BOOL result, LPDWORD out) {
  *out = written;
  writes.push_back({asked, written, result});
  return result;
}

}  // namespace

void ScriptStandardOutput(const StandardOutputScript& next) {
  script = next;
  writes.clear();
  taken = 0;
}

const std::vector<WriteCall>& StandardOutputWrites() { return writes; }

void CaptureStandardOutput(std::string* into) { capture = into; }

HANDLE GetStdHandle(DWORD which) {
  if (which != STD_OUTPUT_HANDLE) return INVALID_HANDLE_VALUE;
  switch (script.handle) {
    case StandardOutputScript::Handle::None: return nullptr;
    case StandardOutputScript::Handle::Invalid: return INVALID_HANDLE_VALUE;
    case StandardOutputScript::Handle::Open: break;
  }
  return &standardOutput;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED) {
  // Without an OVERLAPPED record the platform writes the count through the
  // pointer whatever happens.
  if (written == nullptr) {
    std::fputs("stand-in: WriteFile was handed no place for the count written\n", stderr);
    std::abort();
  }
  if (file != &standardOutput) return Answer(count, 0, FALSE, written);
  if (static_cast<int>(writes.size()) == script.zeroByteWrite) {
    return Answer(count, 0, TRUE, written);
  }
  std::size_t room = script.failAfter - taken;
  if (room == 0) return Answer(count, 0, FALSE, written);
  if (room > script.cutTo) room = script.cutTo;
  const std::size_t offered = count < room ? count : room;
  const long sent = Deliver(static_cast<const char*>(buffer), offered);
  if (sent < 0) return Answer(count, 0, FALSE, written);
  taken += static_cast<std::size_t>(sent);
  return Answer(count, static_cast<DWORD>(sent), TRUE, written);
}
