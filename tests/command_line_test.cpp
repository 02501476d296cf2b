// Which course each command-line shape takes; help and usage ask the
// platform nothing.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/help_text.h"
#include "platform/host/argument_vector.h"
#include "support/capture.h"

namespace {

struct Shape {
  std::vector<std::u16string> arguments;  // after the program name
  Course course;
};

const Shape kShapes[] = {
    {{}, Course::Report},
    {{u"/batch"}, Course::Summary},
    {{u"/BATCH"}, Course::Summary},
    {{u"/BaTcH"}, Course::Summary},
    {{u"/batch", u"x"}, Course::Usage},
    {{u"/batch", u""}, Course::Usage},
    {{u"-batch"}, Course::Usage},
    {{u"/batc"}, Course::Usage},
    {{u"/batchx"}, Course::Usage},
    {{u"batch"}, Course::Usage},
    {{u"/?"}, Course::Help},
    {{u"-?"}, Course::Help},
    {{u"/h"}, Course::Help},
    {{u"-H"}, Course::Help},
    {{u"/help"}, Course::Help},
    {{u"-HeLp"}, Course::Help},
    {{u"/HELP"}, Course::Help},
    {{u"/help", u"x"}, Course::Usage},
    {{u"/?", u"/batch"}, Course::Usage},
    {{u"/"}, Course::Usage},
    {{u"-"}, Course::Usage},
    {{u""}, Course::Usage},
    {{u"help"}, Course::Usage},
    {{u"?"}, Course::Usage},
    {{u"xhelp"}, Course::Usage},  // a help word behind a character that is no switch
    {{u"/hel"}, Course::Usage},
    {{u"/helpp"}, Course::Usage},
    {{u"//help"}, Course::Usage},
    {{u"/ help"}, Course::Usage},
    {{u"x", u"y", u"z"}, Course::Usage},
    // Only ASCII letters fold: U+0130 and U+212A are not 'i' and 'k' here.
    {{u"/h\u0130lp"}, Course::Usage},
};

std::string Describe(const Shape& shape) {
  std::string text;
  for (const auto& argument : shape.arguments) {
    text += '[';
    for (char16_t unit : argument) text += unit < 0x80 ? static_cast<char>(unit) : '#';
    text += ']';
  }
  return text;
}

// Help and usage end the run before any platform call, even on a machine on
// which every query would stop it.
StandInScenario Broken() {
  StandInScenario s = TypicalScenario();
  s.ntdllPresent = false;
  return s;
}

TEST(CommandLine, EachShapeTakesItsCourse) {
  const std::string help = CapturedOutput([] { PrintHelp(u"oskavel"); });
  const std::string usage = CapturedOutput([] { PrintUsage(u"oskavel"); });
  for (const auto& shape : kShapes) {
    std::vector<std::u16string> arguments{u"oskavel"};
    arguments.insert(arguments.end(), shape.arguments.begin(), shape.arguments.end());
    const ArgumentVector argv = PointersTo(arguments);
    EXPECT_EQ(ChooseCourse(argv.count, argv.pointers.data()), shape.course) << Describe(shape);
    if (shape.course != Course::Help && shape.course != Course::Usage) continue;

    const ProgramRun run = RunProgramWith(Broken(), arguments);
    EXPECT_EQ(run.status, 0) << Describe(shape);
    EXPECT_EQ(run.output, shape.course == Course::Help ? help : usage) << Describe(shape);
    EXPECT_TRUE(run.calls.empty()) << Describe(shape) << ": " << run.calls.front();
  }
}

TEST(CommandLine, NoArgumentsAtAllIsTheReport) {
  const Char* const argv[] = {nullptr};
  EXPECT_EQ(ChooseCourse(0, argv), Course::Report);
}

}  // namespace
