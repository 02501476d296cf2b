#pragma once
// The time the share recorded for a file's last change, as the table gives
// it: UTC in ISO 8601, YYYY-MM-DDTHH:MM:SSZ, so rows sort by it as text.

#include <cstdint>

#include "table/table_text.h"

// `fileTime`: 100-nanosecond steps since 1601-01-01 00:00 UTC, as Windows
// keeps a file's times.
Bytes RecordedTime(std::uint64_t fileTime);

// False for a time after 9999-12-31T23:59:59Z: its year would take five
// digits and sort before earlier years as text. The table leaves such a file
// out rather than write a time that sorts wrong or one that is not the share's.
bool IsRecordableTime(std::uint64_t fileTime);
