// What the C++ runtime would otherwise bring in for the few things the
// table's containers can fail at: the heap running out, or a size past what
// a string or vector can hold. The program is built without exceptions, so
// libstdc++'s own versions of these would throw into a terminate handler
// that pulls in the demangler, fprintf and the exception tables (over
// 200 KiB). Each ends the run here with a stop message and status 2, as no
// table was written; the earlier one stays as it was.
#include <cstdlib>
#include <new>

#include "platform/windows_api.h"

namespace {

[[noreturn]] void Stop(const char* what) {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD written = 0;
  const char prefix[] = "oskavel-table: stopped: ";
  const char suffix[] = "; no table written\r\n";
  std::size_t length = 0;
  while (what[length] != 0) ++length;
  if (error != nullptr && error != INVALID_HANDLE_VALUE) {
    WriteFile(error, prefix, sizeof prefix - 1, &written, nullptr);
    WriteFile(error, what, static_cast<DWORD>(length), &written, nullptr);
    WriteFile(error, suffix, sizeof suffix - 1, &written, nullptr);
  }
  ExitProcess(2);
}

void* Allocate(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) Stop("out of memory");
  return block;
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// What std::stable_sort asks for its scratch space: null when there is
// none, and it sorts in place instead.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace std {
void __throw_bad_alloc() { Stop("out of memory"); }
void __throw_bad_array_new_length() { Stop("out of memory"); }
void __throw_length_error(const char*) { Stop("more text or rows than the program can hold"); }
void __throw_logic_error(const char*) { Stop("an internal fault"); }
void __throw_out_of_range_fmt(const char*, ...) { Stop("an internal fault"); }
void __throw_out_of_range(const char*) { Stop("an internal fault"); }
}  // namespace std
