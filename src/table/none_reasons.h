#pragma once
// Why a machine gave no summary line, as oskavel-line.cmd says it (its
// __WHY) and the inventory writes it into a NONE row: the only texts a row's
// reason may hold. A leading "N " stands for a number the recipe puts there.

#include <cstddef>

inline constexpr const char* NoneReasons[] = {
    "no oskavel.exe found",
    "oskavel.exe printed nothing",
    "the usage line",
    "a stop message",
    "its last line has no line end",
    "N lines instead of one",
    "more than 13 words",
    "13 words",
    "fewer than 12 words",
    "its 7th word is not SP",
    "its version words are not numbers",
    "its words hold other characters than letters, digits and _",
};

inline constexpr std::size_t NoneReasonCount = sizeof NoneReasons / sizeof NoneReasons[0];

// The reason's index when `bytes` are one of NoneReasons (N as decimal
// digits, no leading zero), NoneReasonCount when they are none.
std::size_t NoneReasonIndex(const unsigned char* bytes, std::size_t count);
