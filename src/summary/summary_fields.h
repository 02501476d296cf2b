#pragma once
// The twelve fields of the summary line, in the order the line prints them:
// the one list that the line's format, the batch recipes' variables, the
// fleet table's row reader and its CSV columns all follow.

#include <cstddef>

#include "platform/windows_api.h"

enum class FieldKind {
  Word,       // one word of a set the program's own code fills in
  Number,     // an unsigned 32-bit number in decimal
  LiteralSP,  // the letters SP, which keep the line's shape for FOR /F
};

struct SummaryField {
  unsigned position;          // 1 to 12
  const char* header;         // the fleet table's column
  const char* batchVariable;  // what oskavel-line.cmd sets from the field
  FieldKind kind;
  const char* description;  // what the messages call the field
};

inline constexpr std::size_t SummaryFieldCount = 12;

inline constexpr SummaryField SummaryFields[SummaryFieldCount] = {
    {1, "Purpose", "__PURPOSE", FieldKind::Word, "purpose"},
    {2, "Architecture", "__ARCH", FieldKind::Word, "architecture"},
    {3, "Platform", "__PLATFORM", FieldKind::Word, "platform"},
    {4, "Major", "__VER.MAJOR", FieldKind::Number, "major version"},
    {5, "Minor", "__VER.MINOR", FieldKind::Number, "minor version"},
    {6, "Build", "__VER.BUILD", FieldKind::Number, "build"},
    {7, "SP", "__SP", FieldKind::LiteralSP, "SP"},
    {8, "SPMajor", "__VSP.MAJOR", FieldKind::Number, "SP major"},
    {9, "SPMinor", "__VSP.MINOR", FieldKind::Number, "SP minor"},
    {10, "Detail", "__PURPOSE.DETAIL", FieldKind::Word, "detail"},
    {11, "National", "__NAT_ED", FieldKind::Word, "national"},
    {12, "Install", "__UITYPE", FieldKind::Word, "install"},
};

// Where the fields the table needs by meaning stand (0-based).
inline constexpr std::size_t MajorField = 3;
inline constexpr std::size_t MinorField = 4;
inline constexpr std::size_t BuildField = 5;
inline constexpr std::size_t PurposeField = 0;
inline constexpr std::size_t ArchitectureField = 1;

static_assert(SummaryFields[MajorField].kind == FieldKind::Number &&
              SummaryFields[MinorField].kind == FieldKind::Number &&
              SummaryFields[BuildField].kind == FieldKind::Number &&
              SummaryFields[PurposeField].kind == FieldKind::Word);

namespace summary_fields_check {

constexpr bool Same(const Char* at, const char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (at[i] != static_cast<Char>(text[i])) return false;
  }
  return true;
}

}  // namespace summary_fields_check

// True when a line format prints the fields in order, one directive or word
// for each, separated by single spaces and ended by a line end: %s for a
// word, %u for a number, the letters SP for the literal.
constexpr bool FormatFollowsFields(const Char* format) {
  const Char* at = format;
  for (std::size_t field = 0; field < SummaryFieldCount; ++field) {
    if (field > 0 && *at++ != ' ') return false;
    const char* expected = SummaryFields[field].kind == FieldKind::Word     ? "%s"
                           : SummaryFields[field].kind == FieldKind::Number ? "%u"
                                                                            : "SP";
    if (!summary_fields_check::Same(at, expected, 2)) return false;
    at += 2;
  }
  return at[0] == '\n' && at[1] == 0;
}
