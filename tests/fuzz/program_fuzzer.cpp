// libFuzzer target: the whole program, from its command line to its exit
// status, over platform answers taken from the fuzzer's bytes. Sanitizers
// catch memory and undefined-behaviour faults; the checks below are what
// holds for any answer: a status of 0 or 1, a run that stops ends with one of
// the program's own stop messages and one that goes on does not, help and
// usage ask the platform nothing, and the sink's bytes. Which output each
// answer deserves is the unit tests' business, not worked out again here.
//
// Input layout (short inputs read as zero past their end):
//   byte 0      bit i (0-6): entry point i is present (EntryPointIndex order);
//               bit 7: ntdll is present
//   byte 1      bit 0: the process gets no arguments at all (argc 0)
//   then, copied raw in this order: ntdllError, packedVersion,
//   versionExResult, versionExError, versionEx (284 bytes), rtlStatus,
//   rtlVersion (284 bytes), productInfoResult, productInfoError, productType,
//   systemInfo (36 bytes), nativeSystemInfo (36 bytes), wow64Result,
//   wow64Error, wow64Flag
//   the rest    UTF-16 units (little-endian), split at each zero unit into
//               the arguments; the first is the program name
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/help_text.h"
#include "app/program.h"
#include "app/stop_messages.h"
#include "platform/host/argument_vector.h"
#include "support/capture.h"

namespace {

[[noreturn]] void Fail(const char* invariant) {
  std::fprintf(stderr, "program_fuzzer: broken invariant: %s\n", invariant);
  __builtin_trap();
}

void Check(bool holds, const char* invariant) {
  if (!holds) Fail(invariant);
}

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  template <typename Field>
  void Take(Field& field) {
    std::memset(&field, 0, sizeof field);
    const std::size_t count = Left() < sizeof field ? Left() : sizeof field;
    if (count > 0) std::memcpy(&field, data_ + at_, count);
    at_ += count;
  }

  std::size_t Left() const { return size_ - at_; }
  const std::uint8_t* Here() const { return data_ + at_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

struct Input {
  StandInScenario scenario;
  bool noArguments = false;
  std::vector<std::u16string> arguments;
};

Input Decode(const std::uint8_t* data, std::size_t size) {
  Input in;
  Reader read(data, size);
  std::uint8_t presence = 0;
  std::uint8_t shape = 0;
  read.Take(presence);
  read.Take(shape);
  StandInScenario& s = in.scenario;
  for (int i = 0; i < kEntryPointCount; ++i) s.present[i] = (presence >> i) & 1;
  s.ntdllPresent = (presence >> 7) & 1;
  in.noArguments = shape & 1;
  read.Take(s.ntdllError);
  read.Take(s.packedVersion);
  read.Take(s.versionExResult);
  read.Take(s.versionExError);
  read.Take(s.versionEx);
  read.Take(s.rtlStatus);
  read.Take(s.rtlVersion);
  read.Take(s.productInfoResult);
  read.Take(s.productInfoError);
  read.Take(s.productType);
  read.Take(s.systemInfo);
  read.Take(s.nativeSystemInfo);
  read.Take(s.wow64Result);
  read.Take(s.wow64Error);
  read.Take(s.wow64Flag);

  if (in.noArguments) return in;
  in.arguments.emplace_back();
  const std::uint8_t* rest = read.Here();
  for (std::size_t i = 0; i + 1 < read.Left(); i += 2) {
    const auto unit = static_cast<char16_t>(rest[i] | (rest[i + 1] << 8));
    if (unit == 0) {
      in.arguments.emplace_back();
    } else {
      in.arguments.back() += unit;
    }
  }
  return in;
}

// ---- properties of every run ----

// The CSD text as far as its field reaches: no terminator is promised.
std::u16string CsdText(const OSVERSIONINFOEXW& record) {
  std::u16string text;
  for (std::size_t i = 0; i < 128 && record.szCSDVersion[i] != 0; ++i) {
    text += record.szCSDVersion[i];
  }
  return text;
}

std::size_t Count(const std::string& text, char byte) {
  std::size_t n = 0;
  for (char c : text) n += c == byte;
  return n;
}

// Bytes the run may write. Every literal of the program is printable ASCII
// with "\n" line ends, so anything else (a control byte, a byte 0x7F-0xFF)
// can only come from what the platform or the user handed in: a unit of the
// program name or of a CSD text within its 128-unit field, or a letter
// counted from 'A' by the high byte of a processor revision. A byte outside
// this set means the sink passed a unit above U+00FF through as its low
// byte, or a printer read past a field (the units after szCSDVersion are the
// service-pack numbers, whose bytes are not in the set unless they happen to
// equal a CSD unit).
struct AllowedBytes {
  bool allowed[256] = {};

  AllowedBytes(const Input& in) {
    for (int b = 0x20; b <= 0x7E; ++b) allowed[b] = true;
    allowed[0x0D] = allowed[0x0A] = true;  // CR LF
    if (!in.arguments.empty()) AddText(in.arguments[0]);
    AddText(CsdText(in.scenario.versionEx));
    AddText(CsdText(in.scenario.rtlVersion));
    AddRevisionLetter(in.scenario.systemInfo);
    AddRevisionLetter(in.scenario.nativeSystemInfo);
  }

  void AddText(const std::u16string& text) {
    for (char16_t unit : text) {
      if (unit <= 0xFF) allowed[unit] = true;
    }
  }

  void AddRevisionLetter(const SYSTEM_INFO& info) {
    const unsigned letter = 0x41 + (info.wProcessorRevision >> 8);
    if (letter <= 0xFF) allowed[letter] = true;
  }
};

void CheckSinkRules(const Input& in, const std::string& output) {
  for (std::size_t i = 0; i < output.size(); ++i) {
    if (output[i] == '\n') Check(i > 0 && output[i - 1] == '\r', "every LF follows a CR");
  }
  const AllowedBytes bytes(in);
  for (char c : output) {
    Check(bytes.allowed[static_cast<unsigned char>(c)],
          "every byte is ASCII from a literal or a unit of outside text");
  }
}

// Whether `message`, as the sink writes it with any numbers in its
// error-code directives, spans exactly output[from, end).
bool PrintedAs(const Char* message, const std::string& output, std::size_t from) {
  std::size_t at = from;
  for (const Char* m = message; *m != 0; ++m) {
    const std::u16string_view rest(m);
    if (rest.starts_with(u"%u")) {
      const std::size_t digits = at;
      while (at < output.size() && output[at] >= '0' && output[at] <= '9') ++at;
      if (at == digits) return false;
      m += 1;
    } else if (rest.starts_with(u"%08lX")) {
      for (int i = 0; i < 8; ++i, ++at) {
        if (at >= output.size() || !std::isxdigit(static_cast<unsigned char>(output[at])) ||
            std::islower(static_cast<unsigned char>(output[at]))) {
          return false;
        }
      }
      m += 4;
    } else if (*m == u'%') {
      Fail("a stop message takes only %u and %08lX");
    } else if (*m == u'\n') {
      if (output.compare(at, 2, "\r\n") != 0) return false;
      at += 2;
    } else {
      if (at >= output.size() || output[at] != static_cast<char>(*m)) return false;
      ++at;
    }
  }
  return at == output.size();
}

// Which of the program's stop messages the output ends with, if any; its
// start in `start`.
bool EndsWithStop(const std::string& output, std::size_t& start) {
  for (const Char* message : StopMessages) {
    for (std::size_t from = output.size(); from-- > 0;) {
      if (PrintedAs(message, output, from)) {
        start = from;
        return true;
      }
      // No message prints more than twice its units and two ten-digit numbers.
      if (output.size() - from > 2 * std::char_traits<Char>::length(message) + 20) break;
    }
  }
  return false;
}

void CheckStops(Course course, int status, const std::string& output) {
  std::size_t start = 0;
  const bool stopped = EndsWithStop(output, start);
  Check(status == (stopped ? 1 : 0), "status 1 exactly when the output ends with a stop message");
  const bool endsLine = output.size() >= 2 && output.compare(output.size() - 2, 2, "\r\n") == 0;
  if (course == Course::Summary) {
    if (stopped) {
      Check(start == 0, "a stopped summary prints its message only");
    } else {
      Check(Count(output, '\n') == 1 && endsLine, "a summary is exactly one line");
    }
  } else if (!stopped) {
    Check(endsLine, "a report ends with a line end");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Input in = Decode(data, size);
  const ArgumentVector argv = PointersTo(in.arguments);

  SetStandIn(in.scenario);
  int status = -1;
  const std::string output =
      CapturedOutput([&] { status = RunProgram(argv.count, argv.pointers.data()); });
  const std::vector<std::string> calls = StandInCalls();

  Check(status == 0 || status == 1, "the status is 0 or 1");
  CheckSinkRules(in, output);

  const Course course = ChooseCourse(argv.count, argv.pointers.data());
  if (course == Course::Help || course == Course::Usage) {
    Check(status == 0, "help and usage end with status 0");
    Check(calls.empty(), "help and usage ask the platform nothing");
    const Char* name = argv.pointers[0];
    const std::string expected =
        CapturedOutput([&] { course == Course::Help ? PrintHelp(name) : PrintUsage(name); });
    Check(output == expected, "help and usage print only their text");
    return 0;
  }
  CheckStops(course, status, output);
  return 0;
}
