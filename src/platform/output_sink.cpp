#include "platform/output_sink.h"

namespace {

// Large enough that a whole report leaves in one write.
constexpr std::size_t BufferSize = 4096;

// Standard output is one per process, like the C runtime's own stream buffer.
char pending[BufferSize];
std::size_t pendingCount = 0;
bool anyLost = false;

void PutByte(char byte) {
  if (pendingCount == BufferSize) FlushOutput();
  pending[pendingCount++] = byte;
}

}  // namespace

void OutputUnit(Char unit) {
  const auto code = static_cast<unsigned>(unit);
  if (code == '\n') {
    // Written as bytes, past any text-mode translation, so no CR is doubled.
    PutByte('\r');
    PutByte('\n');
  } else if (code <= 0xFF) {
    PutByte(static_cast<char>(code));
  } else {
    PutByte('?');
  }
}

bool FlushOutput() {
  if (pendingCount > 0) {
    if (!WriteStandardOutput(pending, pendingCount)) anyLost = true;
    pendingCount = 0;
  }
  return !anyLost;
}

int FinishOutput(int status) {
  const bool delivered = FlushOutput();
  return status == 0 && !delivered ? 1 : status;
}
