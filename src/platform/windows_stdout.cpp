// Standard output: raw bytes through WriteFile, so that neither the C
// runtime's text mode nor a code page touches them. The host build runs this
// very loop over the stand-in's WriteFile, which its tests script.
#include "platform/output_sink.h"

bool WriteStandardOutput(const char* bytes, std::size_t count) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return false;
  while (count > 0) {
    const DWORD chunk = count > 0x10000 ? 0x10000 : static_cast<DWORD>(count);
    DWORD written = 0;
    if (!WriteFile(out, bytes, chunk, &written, nullptr) || written == 0) {
      return false;  // closed pipe, full disk: the text is lost, the run goes on
    }
    bytes += written;
    count -= written;
  }
  return true;
}
