/*
 * Finds which entry of NoneReasons the bytes spell exactly, trying the entries in order and taking
 * the first match.
 */
#include "table/none_reasons.h"

namespace {

bool Matches(const char* reason, const unsigned char* bytes, std::size_t count) {
  std::size_t at = 0;
  // An "N " reason takes one to ten digits with a nonzero first digit, then matches the rest from
  // its space. So "12 lines instead of one" matches, while "012 lines instead of one" does not.
  if (reason[0] == 'N' && reason[1] == ' ') {
    if (count == 0 || bytes[0] < '1' || bytes[0] > '9') return false;
    while (at < count && at < 10 && bytes[at] >= '0' && bytes[at] <= '9') ++at;
    ++reason;
  }
  for (; *reason != 0; ++reason, ++at) {
    if (at == count || bytes[at] != static_cast<unsigned char>(*reason)) return false;
  }
  return at == count;
}

}  // namespace

std::size_t NoneReasonIndex(const unsigned char* bytes, std::size_t count) {
  for (std::size_t index = 0; index < NoneReasonCount; ++index) {
    if (Matches(NoneReasons[index], bytes, count)) return index;
  }
  return NoneReasonCount;
}
