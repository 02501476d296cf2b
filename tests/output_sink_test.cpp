// Whether the sink can tell a run that every byte reached standard output,
// over the host's real descriptor 1. A loss is remembered for the rest of
// the process, so each case runs in a child process of its own.
#include "platform/output_sink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

enum class Output {
  File,               // takes everything
  NearlyFullFile,     // takes the first 5,000 bytes: a write cut short, then one refused
  PipeWithoutReader,  // refuses every write
  None,               // descriptor 1 closed
};

constexpr std::size_t FileRoom = 5000;

struct SinkCase {
  const char* name;
  Output output;
  std::size_t offered;  // bytes handed to the sink, more than one buffer
  bool delivered;       // what the sink must answer
  std::size_t arrived;  // bytes that must reach the output
};

const SinkCase Cases[] = {
    {"every byte written", Output::File, 10000, true, 10000},
    {"a nearly full file", Output::NearlyFullFile, 10000, false, FileRoom},
    {"a pipe whose reader has gone", Output::PipeWithoutReader, 10000, false, 0},
    {"no standard output", Output::None, 10000, false, 0},
};

// Text without line ends, so that every unit becomes one byte.
std::string Text(std::size_t size, char first) {
  std::string text(size, ' ');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>(first + i % 26);
  return text;
}

void Offer(const std::string& text) {
  for (char c : text) OutputUnit(static_cast<unsigned char>(c));
}

// A file in place of descriptor 1; its own descriptor reads it back.
int FileAsStandardOutput() {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return -1;
  const int kept = dup(fileno(file));
  dup2(kept, 1);
  return kept;
}

std::string ReadBack(int fd) {
  std::string text;
  char chunk[4096];
  ssize_t got;
  off_t at = 0;
  while ((got = pread(fd, chunk, sizeof chunk, at)) > 0) {
    text.append(chunk, static_cast<std::size_t>(got));
    at += got;
  }
  return text;
}

void PipeWithoutReaderAsStandardOutput() {
  int ends[2];
  if (pipe(ends) != 0) return;
  close(ends[0]);
  dup2(ends[1], 1);
  close(ends[1]);
}

// Runs in the child: what went wrong, or nothing.
std::string Check(const SinkCase& c) {
  // Both signals would end the process where the platform fails the write.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  int file = -1;
  switch (c.output) {
    case Output::File: file = FileAsStandardOutput(); break;
    case Output::NearlyFullFile: {
      file = FileAsStandardOutput();
      const rlimit limit{FileRoom, RLIM_INFINITY};
      setrlimit(RLIMIT_FSIZE, &limit);
      break;
    }
    case Output::PipeWithoutReader: PipeWithoutReaderAsStandardOutput(); break;
    case Output::None: close(1); break;
  }
  const std::string text = Text(c.offered, 'a');
  Offer(text);
  const bool delivered = FlushOutput();
  const std::string arrived = file >= 0 ? ReadBack(file) : std::string();
  std::string problem;
  if (delivered != c.delivered) problem += "the sink answered " + std::to_string(delivered) + "; ";
  if (arrived != text.substr(0, c.arrived)) {
    problem += std::to_string(arrived.size()) + " bytes arrived, not the first " +
               std::to_string(c.arrived) + "; ";
  }
  return problem;
}

// Ends the child: status 0 when `problem` is empty, else 1 with it on stderr.
[[noreturn]] void ExitWith(const std::string& problem) {
  std::fputs(problem.c_str(), stderr);
  std::_Exit(problem.empty() ? 0 : 1);
}

}  // namespace

TEST(SinkDeathTest, TellsWhetherEveryByteReachedStandardOutput) {
  for (const SinkCase& c : Cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(ExitWith(Check(c)), testing::ExitedWithCode(0), "");
  }
}

// Once a write was lost, text that does arrive later changes nothing: the
// run is still told of the loss, and the later text is still offered.
TEST(SinkDeathTest, RemembersALossWhileLaterTextStillArrives) {
  const auto run = [] {
    std::signal(SIGPIPE, SIG_IGN);
    PipeWithoutReaderAsStandardOutput();
    Offer(Text(100, 'a'));
    const bool first = FlushOutput();
    const int file = FileAsStandardOutput();
    const std::string later = Text(100, 'A');
    Offer(later);
    const bool second = FlushOutput();
    std::string problem;
    if (first || second) problem += "a lost write went unnoticed; ";
    if (ReadBack(file) != later) problem += "the later text did not arrive whole; ";
    return problem;
  };
  EXPECT_EXIT(ExitWith(run()), testing::ExitedWithCode(0), "");
}

// The exit status a run ends with: its own, except that a 0 needs all of
// its output to have arrived.
TEST(SinkDeathTest, TurnsASuccessWhoseOutputWasLostIntoStatusOne) {
  const struct {
    Output output;
    int earned, expected;
  } cases[] = {
      {Output::File, 0, 0},
      {Output::File, 1, 1},
      {Output::None, 0, 1},
      {Output::None, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "earned " << c.earned << ", output closed " << (c.output == Output::None));
    const auto run = [&] {
      if (c.output == Output::None) close(1);
      if (c.output == Output::File) FileAsStandardOutput();
      Offer("line");
      std::_Exit(FinishOutput(c.earned));
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(c.expected), "");
  }
}
