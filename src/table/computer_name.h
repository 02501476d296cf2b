#pragma once
// What a computer name may be, and when two names are one computer.
//
// The rule is NetBIOS's, which Windows applies to the name that
// %COMPUTERNAME% holds (Microsoft Learn, "Name computers, domains, sites,
// and OUs", KB 909264): 1 to 15 characters;
// letters and digits, also those of other scripts than Latin, and
// - _ ! @ # $ % ^ & ' ( ) { } ~ .
// but never \ / : * ? " < > | nor a blank or a control character, and not
// a '.' first. Beyond ASCII the program keeps no table of which characters
// are letters: it takes every character there but the blanks, the control
// characters and the invisible ones that would hide or reorder a name.

#include "table/table_text.h"

bool IsComputerName(const Text& name);

// Windows compares computer names ignoring case, by mapping each character
// to its upper case alone: no character becomes two, and a full-width A
// stays another letter than A. The mapping here covers the Latin letters
// (ASCII, Latin-1, Latin Extended-A), Greek, Cyrillic, Armenian and the
// full-width Latin ones; any other character is compared as it is.
Char UpperCaseUnit(Char unit);
bool SameComputerName(const Text& a, const Text& b);

// Ordinal order of the upper-case names, then of the names as written, so
// the table's order is the same on every run.
bool ComputerNameBefore(const Text& a, const Text& b);
