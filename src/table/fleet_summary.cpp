#include "table/fleet_summary.h"

#include <algorithm>

#include "table/csv_table.h"
#include "table/message_line.h"
#include "table/patch_levels.h"

namespace {

struct Machine {
  Bytes group;  // Windows name, or the reason for NONE
  bool hasLevel;
  DWORD level;
};

bool MachineBefore(const Machine& a, const Machine& b) {
  if (a.group != b.group) return a.group < b.group;
  if (a.hasLevel != b.hasLevel) return a.hasLevel;
  return a.level < b.level;
}

Text Counted(std::size_t indent, std::size_t count, std::size_t width, const Bytes& what) {
  Text line(indent, ' ');
  Text digits;
  AppendDecimal(digits, static_cast<DWORD>(count));
  while (digits.size() < width) digits.insert(digits.begin(), ' ');
  line += digits;
  AppendAscii(line, "  ");
  AppendAscii(line, what.c_str());  // names and reasons are plain ASCII
  return line;
}

Text CountLine(const char* what, std::size_t count) {
  Text line;
  AppendAscii(line, what);
  AppendDecimal(line, static_cast<DWORD>(count));
  return line;
}

// Lengths of runs of equal groups in sorted machines.
std::size_t GroupEnd(const std::vector<Machine>& machines, std::size_t start) {
  std::size_t end = start + 1;
  while (end < machines.size() && machines[end].group == machines[start].group) ++end;
  return end;
}

std::size_t Width(std::size_t count) {
  std::size_t width = 1;
  for (; count >= 10; count /= 10) ++width;
  return width;
}

}  // namespace

std::vector<Text> FleetSummary(const std::vector<TableRow>& rows, const SummaryWords& words,
                               const WindowsNames& names, std::size_t filesLeftOut) {
  std::vector<Machine> named;
  std::vector<Machine> none;
  std::size_t behind = 0;
  for (const TableRow& row : rows) {
    if (row.row.hasWords) {
      named.push_back({WindowsNameOf(row.row, words, names), row.row.hasPatchLevel,
                       row.row.patchLevel});
    } else {
      none.push_back({Bytes(row.row.noneReason[0] != 0 ? row.row.noneReason : "(no reason given)"),
                      false, 0});
    }
    const char* word = BehindWord(row);
    behind += word[0] == 'y' ? 1 : 0;
  }
  std::sort(named.begin(), named.end(), MachineBefore);
  std::sort(none.begin(), none.end(), MachineBefore);
  const std::size_t width = Width(rows.size());

  std::vector<Text> lines;
  lines.push_back(CountLine("Machines: ", named.size()));
  for (std::size_t start = 0; start < named.size();) {
    const std::size_t end = GroupEnd(named, start);
    lines.push_back(Counted(2, end - start, width, named[start].group));
    for (std::size_t level = start; level < end;) {
      std::size_t levelEnd = level + 1;
      while (levelEnd < end && named[levelEnd].hasLevel == named[level].hasLevel &&
             named[levelEnd].level == named[level].level) {
        ++levelEnd;
      }
      Bytes what;
      if (named[level].hasLevel) {
        what = "patch level ";
        AppendDecimal(what, named[level].level);
      } else {
        what = "no patch level";
      }
      lines.push_back(Counted(2 + width + 4, levelEnd - level, width, what));
      level = levelEnd;
    }
    start = end;
  }
  lines.push_back(CountLine("Behind: ", behind));
  lines.push_back(CountLine("No summary line (NONE): ", none.size()));
  std::vector<std::pair<std::size_t, Bytes>> reasons;
  for (std::size_t start = 0; start < none.size();) {
    const std::size_t end = GroupEnd(none, start);
    reasons.push_back({end - start, none[start].group});
    start = end;
  }
  std::stable_sort(reasons.begin(), reasons.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& reason : reasons) lines.push_back(Counted(2, reason.first, width, reason.second));
  lines.push_back(CountLine("Files left out: ", filesLeftOut));
  return lines;
}
