#pragma once
// The one way to standard output. It turns UTF-16 units into bytes (a unit up
// to U+00FF becomes that byte, anything above becomes '?', a line end becomes
// CR LF) and holds them until the buffer fills or FlushOutput is called. The
// driver flushes once at every end of the process.
//
// A write that fails or is cut short never ends the run, and later text is
// still offered; but the loss is remembered for good, so that the driver can
// end a run whose output did not all arrive with a status that says so.

#include <cstddef>

#include "platform/windows_api.h"

void OutputUnit(Char unit);
// Hands the held bytes on. True while every byte so far, these included,
// reached standard output.
bool FlushOutput();

// The last flush of a run that earned `status`: its exit status. A run that
// would end with 0 ends with 1 when any of its output was lost, as a success
// whose text never arrived is a failure for whoever reads it; a run that
// stopped keeps its own status.
int FinishOutput(int status);

// Hands bytes to the process's standard output (windows_stdout.cpp).
// True when every one of them was written; false when a write failed or
// there is no standard output at all (the rest of them are then dropped).
bool WriteStandardOutput(const char* bytes, std::size_t count);
