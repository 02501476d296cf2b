#include "support/capture.h"

#include "app/program.h"
#include "platform/host/argument_vector.h"

ProgramRun RunProgramWith(const StandInScenario& scenario,
                          const std::vector<std::u16string>& arguments) {
  SetStandIn(scenario);
  const ArgumentVector argv = PointersTo(arguments);
  ProgramRun run{};
  run.output = CapturedOutput([&] { run.status = RunProgram(argv.count, argv.pointers.data()); });
  run.calls = StandInCalls();
  return run;
}

std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::vector<std::string> QueryCalls(const std::vector<std::string>& calls) {
  std::vector<std::string> queries;
  for (const auto& call : calls) {
    // rfind starting at 0 only tests for the prefix.
    if (call.rfind("GetModuleHandleW", 0) == 0 || call.rfind("GetProcAddress", 0) == 0 ||
        call == "GetCurrentProcess") {
      continue;
    }
    queries.push_back(call);
  }
  return queries;
}
