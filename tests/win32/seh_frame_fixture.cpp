// A program that registers an SEH frame as 32-bit Windows code does: a
// record on the stack whose address goes into fs:0. The release check that
// keeps the exe's NO_SEH promise true must find it here.
#include <excpt.h>
#include <windows.h>

namespace {

EXCEPTION_DISPOSITION PassOn(EXCEPTION_RECORD*, void*, CONTEXT*, void*) {
  return ExceptionContinueSearch;
}

}  // namespace

int main() {
  __try1(PassOn);
  const DWORD answer = GetCurrentProcessId() != 0 ? 0 : 1;
  __except1;
  return static_cast<int>(answer);
}
