#pragma once
// What a computer name may be, and when two names are one computer.
//
// The rule is NetBIOS's, which Windows applies to the name that
// %COMPUTERNAME% holds (Microsoft Learn, "Name computers, domains, sites,
// and OUs", KB 909264): 1 to 15 characters, each a letter or a digit of any
// script (as the system classes it) or one of ComputerNameMarks, and not a
// '.' first. Symbols, punctuation beyond those marks (full-width colons and
// backslashes, the division slash), blanks, controls and characters beyond
// the Basic Multilingual Plane are no part of a name.

#include "table/table_text.h"

inline constexpr char ComputerNameMarks[] = "-_!@#$%^&'(){}~.";
inline constexpr unsigned LongestComputerName = 15;

bool IsComputerName(const Text& name);

// Windows compares computer names, as it does file names, by its ordinal
// case mapping: one unit to one unit, so a full-width A stays another letter
// than A, and no letter becomes two.
bool SameComputerName(const Text& a, const Text& b);

// Ordinal order of the upper-case names, then of the names as written, so
// the table's order is the same on every run.
bool ComputerNameBefore(const Text& a, const Text& b);
