// The simulator's scenario format: keys reach the right answers, bad lines
// are refused, texts decode.
#include "platform/host/scenario_file.h"

#include <gtest/gtest.h>

namespace {

TEST(ScenarioFile, KeysSetTheirAnswers) {
  ScenarioFile file;
  std::string error;
  // The comment line is skipped. In the file, the program value reads "C:\\x \"y\"\\osk.exe", and
  // its escapes decode to the name checked below. ntdll.error is given in hexadecimal and read
  // back as 1114.
  ASSERT_TRUE(
      ParseScenario("# a machine unlike the default one\n"
                    "program = \"C:\\\\x \\\"y\\\"\\\\osk.exe\"\n"
                    "absent = GetProductInfo IsWow64Process\n"
                    "ntdll = absent\n"
                    "ntdll.error = 0x45A\n"
                    "GetVersion = 0x0A280105\n"
                    "GetVersionExW.dwMajorVersion = 5\n"
                    "GetVersionExW.szCSDVersion = \"Service Pack 3\\u263A\"\n"
                    "RtlGetVersion.status = 0xC0000001\n"
                    "GetProductInfo.type = 4294967295\n"
                    "GetNativeSystemInfo.lpMaximumApplicationAddress = 0xFFFEFFFF\n"
                    "IsWow64Process.flag = 1\n",
                    file, error))
      << error;
  const StandInScenario& s = file.answers;
  EXPECT_EQ(file.programName, u"C:\\x \"y\"\\osk.exe");
  EXPECT_FALSE(s.present[kGetProductInfo]);
  EXPECT_FALSE(s.present[kIsWow64Process]);
  EXPECT_TRUE(s.present[kGetVersion]);
  EXPECT_FALSE(s.ntdllPresent);
  EXPECT_EQ(s.ntdllError, 1114u);
  EXPECT_EQ(s.packedVersion, 0x0A280105u);
  EXPECT_EQ(s.versionEx.dwMajorVersion, 5u);
  EXPECT_EQ(std::u16string(s.versionEx.szCSDVersion), u"Service Pack 3\u263A");
  EXPECT_EQ(s.rtlStatus, static_cast<LONG>(0xC0000001));
  // 4294967295, the largest DWORD, is still accepted.
  EXPECT_EQ(s.productType, 0xFFFFFFFFu);
  EXPECT_EQ(s.nativeSystemInfo.lpMaximumApplicationAddress, 0xFFFEFFFFu);
  EXPECT_EQ(s.wow64Flag, 1);
}

TEST(ScenarioFile, ALongTextFillsTheFieldWithoutTerminator) {
  ScenarioFile file;
  std::string error;
  // 200 units exceed the 128-unit szCSDVersion array, so the array is filled to its end with no
  // terminating zero.
  ASSERT_TRUE(ParseScenario("GetVersionExW.szCSDVersion = " + std::string(200, 'x'), file, error));
  for (char16_t unit : file.answers.versionEx.szCSDVersion) EXPECT_EQ(unit, u'x');
}

TEST(ScenarioFile, BadLinesAreRefusedWithTheirNumberAndWhatIsWrong) {
  const struct {
    const char* line;
    const char* why;  // more than the line itself says, where there is more
  } bad[] = {
      {"GetVersion", ""},                        // no value
      {"GetVersion = 0x100000000", ""},          // too wide
      {"GetVersionExW.wProductType = 256", ""},  // too wide for a byte
      {"GetVersionExW.dwNoSuchField = 1", ""},
      {"absent = GetVersionA", ""},
      {"ntdll = maybe", ""},
      {"GetVersion = -1", ""},
      {"GetVersionExW.szCSDVersion = \"\\u12\"", ": \\u takes four hexadecimal digits"},
      {"program = \"ab\\qcd\"", ": unknown escape \\q"},
      {"program = \"ab\\\"", ": a \\ with nothing after it"},
  };
  for (const auto& c : bad) {
    ScenarioFile file;
    std::string error;
    EXPECT_FALSE(ParseScenario(std::string("# first\n") + c.line, file, error)) << c.line;
    // The message quotes the line whole. The why text is added only for escape errors, where the
    // line alone does not say what is wrong.
    EXPECT_EQ(error, std::string("line 2: cannot use \"") + c.line + "\"" + c.why);
  }
}

TEST(ScenarioFile, Utf8DecodesToUtf16) {
  EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE2\x98\xBA\xF0\x9F\x98\x80"), u"a\u00E9\u263A\U0001F600");
  // Each invalid byte, a lone 0xFF and a lead byte cut off at the end, becomes one U+FFFD. The
  // literals are split so that b is not read as part of the \xFF escape.
  EXPECT_EQ(DecodeUtf8("\xFF"
                       "b\xC3"),
            u"\uFFFD"
            "b\uFFFD");
}

}  // namespace
