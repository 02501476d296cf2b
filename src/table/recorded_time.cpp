#include "table/recorded_time.h"

namespace {

constexpr std::uint32_t StepsPerSecond = 10000000;
constexpr std::uint32_t SecondsPerDay = 86400;

// Divides `value` by `divisor` bit by bit and gives the remainder: the
// 32-bit program then needs no 64-bit division from the compiler's library,
// which came with 2 KiB of code and unwind tables.
std::uint32_t DivideInPlace(std::uint64_t& value, std::uint32_t divisor) {
  std::uint64_t quotient = 0;
  std::uint64_t remainder = 0;
  for (int bit = 63; bit >= 0; --bit) {
    remainder = (remainder << 1) | ((value >> bit) & 1);
    quotient <<= 1;
    if (remainder >= divisor) {
      remainder -= divisor;
      quotient |= 1;
    }
  }
  value = quotient;
  return static_cast<std::uint32_t>(remainder);
}

void AppendDigits(Bytes& out, std::uint32_t value, int width) {
  char digits[10];
  for (int at = width - 1; at >= 0; --at) {
    digits[at] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(digits, static_cast<std::size_t>(width));
}

}  // namespace

Bytes RecordedTime(std::uint64_t fileTime) {
  std::uint64_t whole = fileTime;
  DivideInPlace(whole, StepsPerSecond);
  const std::uint32_t timeOfDay = DivideInPlace(whole, SecondsPerDay);
  // Days since 1601-01-01 to a civil date: 400-year eras of 146097 days,
  // counted from 1600-03-01 so that the leap day ends each year. Even the
  // largest file time is under 2^25 days.
  const auto days = static_cast<std::uint32_t>(whole) + 306;  // 1600-03-01 to 1601-01-01
  const std::uint32_t era = days / 146097;
  const std::uint32_t dayOfEra = days % 146097;
  const std::uint32_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::uint32_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::uint32_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  const std::uint32_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
  const std::uint32_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  const std::uint32_t year = 1600 + era * 400 + yearOfEra + (month <= 2 ? 1 : 0);

  Bytes out;
  AppendDigits(out, year, year > 9999 ? 5 : 4);
  out.push_back('-');
  AppendDigits(out, month, 2);
  out.push_back('-');
  AppendDigits(out, day, 2);
  out.push_back('T');
  AppendDigits(out, timeOfDay / 3600, 2);
  out.push_back(':');
  AppendDigits(out, timeOfDay / 60 % 60, 2);
  out.push_back(':');
  AppendDigits(out, timeOfDay % 60, 2);
  out.push_back('Z');
  return out;
}

bool IsRecordableTime(std::uint64_t fileTime) {
  // Seconds from 1601-01-01 to 10000-01-01.
  constexpr std::uint64_t FirstUnrecordable = 265046774400ull * StepsPerSecond;
  return fileTime < FirstUnrecordable;
}
