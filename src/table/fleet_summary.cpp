/*
 * Builds the lines of the fleet summary from the table's rows. Each row joins a group: its Windows
 * name when it has summary words, or its reason when it is NONE. The two kinds are kept as
 * separate index lists and sorted with SortIndexes and MachineBefore. Sorted runs that share a
 * group become one counted line. Within a named group, runs of one patch level become indented
 * lines beneath it, and NONE groups are then reordered by their size. Every count is right-aligned
 * to the digit width of the whole row count, so the count columns line up.
 */
#include "table/fleet_summary.h"

#include "table/csv_table.h"
#include "table/index_order.h"
#include "table/message_line.h"
#include "table/patch_levels.h"

namespace {

// Each machine's group (its Windows name, or for NONE its reason) and
// patch level, by row.
struct Machines {
  // Borrowed from FleetSummary's argument. groups holds one entry per row, at the row's own index,
  // so both comparators can look up a row and its group by the same index.
  const std::vector<TableRow>* rows;
  std::vector<Bytes> groups;
};

bool HasLevel(const TableRow& row) { return row.row.hasPatchLevel; }

// Orders by group text first, then puts rows with a patch level before rows without one, then
// orders by patch level, lowest first. FleetSummary's level runs need rows of equal level to lie
// together within a group, which this order gives.
bool MachineBefore(const void* context, std::size_t a, std::size_t b) {
  const Machines& machines = *static_cast<const Machines*>(context);
  const int order = machines.groups[a].compare(machines.groups[b]);
  if (order != 0) return order < 0;
  const TableRow& left = (*machines.rows)[a];
  const TableRow& right = (*machines.rows)[b];
  if (HasLevel(left) != HasLevel(right)) return HasLevel(left);
  return left.row.patchLevel < right.row.patchLevel;
}

// The number of decimal digits of count: 0 to 9 give 1, 10 to 99 give 2, and 100 gives 3.
std::size_t Width(std::size_t count) {
  std::size_t width = 1;
  for (; count >= 10; count /= 10) ++width;
  return width;
}

Text Counted(std::size_t indent, std::size_t count, std::size_t width, const Bytes& what) {
  // Pads so that the count's last digit ends at column indent + width. With width 2 and a count of
  // 3, indent + 1 spaces come before the digit.
  Text line(indent + width - Width(count), ' ');
  AppendDecimal(line, static_cast<DWORD>(count));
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

// Where the run of `order` from `start` that shares its group ends.
std::size_t GroupEnd(const Machines& machines, const std::vector<std::size_t>& order,
                     std::size_t start) {
  // start must be below order.size(). The result is one past the last position whose group equals
  // that of order[start], so a group of one gives start + 1.
  std::size_t end = start + 1;
  while (end < order.size() && machines.groups[order[end]] == machines.groups[order[start]]) {
    ++end;
  }
  return end;
}

}  // namespace

std::vector<Text> FleetSummary(const std::vector<TableRow>& rows, const SummaryWords& words,
                               const WindowsNames& names, std::size_t filesLeftOut) {
  // groups is sized to rows up front, so every row index below is a valid position in it.
  Machines machines{&rows, std::vector<Bytes>(rows.size())};
  std::vector<std::size_t> named;
  std::vector<std::size_t> none;
  std::size_t behind = 0;
  for (std::size_t at = 0; at < rows.size(); ++at) {
    const Row& row = rows[at].row;
    if (row.hasWords) {
      machines.groups[at] = WindowsNameOf(row, words, names);
      named.push_back(at);
    } else {
      // Every NONE row with an empty reason falls under one fixed label, so all such rows share a
      // single line in the list.
      machines.groups[at] = row.noneReason[0] != 0 ? row.noneReason : "(no reason given)";
      none.push_back(at);
    }
    // BehindWord reads the hasNewest and newestPatchLevel fields that MarkNewestPatchLevels sets,
    // so this count reflects whatever those fields hold when the summary is built.
    behind += BehindWord(rows[at])[0] == 'y' ? 1 : 0;
  }
  SortIndexes(named, MachineBefore, &machines);
  SortIndexes(none, MachineBefore, &machines);
  // One width serves every count line, because no group or level can hold more machines than there
  // are rows.
  const std::size_t width = Width(rows.size());

  std::vector<Text> lines;
  lines.push_back(CountLine("Machines: ", named.size()));
  for (std::size_t start = 0; start < named.size();) {
    const std::size_t end = GroupEnd(machines, named, start);
    lines.push_back(Counted(2, end - start, width, machines.groups[named[start]]));
    // Walks the group's rows in runs of equal hasPatchLevel and patchLevel. Because of the sort,
    // the runs with a level come lowest first and the run without a level comes last.
    for (std::size_t level = start; level < end;) {
      const Row& first = rows[named[level]].row;
      std::size_t levelEnd = level + 1;
      while (levelEnd < end && rows[named[levelEnd]].row.hasPatchLevel == first.hasPatchLevel &&
             rows[named[levelEnd]].row.patchLevel == first.patchLevel) {
        ++levelEnd;
      }
      Bytes what(first.hasPatchLevel ? "patch level " : "no patch level");
      if (first.hasPatchLevel) AppendDecimal(what, first.patchLevel);
      // A level's count ends width + 4 columns to the right of its group's count, so each level
      // line sits visibly under its group.
      lines.push_back(Counted(2 + width + 4, levelEnd - level, width, what));
      level = levelEnd;
    }
    start = end;
  }
  lines.push_back(CountLine("Behind: ", behind));
  lines.push_back(CountLine("No summary line (NONE): ", none.size()));
  // Reasons by count, most first; ties in the order of their text.
  std::vector<std::size_t> starts;
  // Each start marks where one reason's run begins in none. Since none is sorted by group text,
  // starts lists the reasons in text order.
  for (std::size_t start = 0; start < none.size(); start = GroupEnd(machines, none, start)) {
    starts.push_back(start);
  }
  struct Reasons {
    const Machines* machines;
    const std::vector<std::size_t>* none;
    const std::vector<std::size_t>* starts;
    std::size_t Count(std::size_t group) const {
      // A group's count is the distance to the next start, or to the end for the last group. With
      // none grouped as A, A, B, C, C, C, starts is {0, 2, 3} and the counts are 2, 1 and 3.
      const std::size_t end = group + 1 < starts->size() ? (*starts)[group + 1] : none->size();
      return end - (*starts)[group];
    }
  } reasons{&machines, &none, &starts};
  std::vector<std::size_t> byCount = Indexes(starts.size());
  SortIndexes(
      byCount,
      [](const void* context, std::size_t a, std::size_t b) {
        const Reasons& all = *static_cast<const Reasons*>(context);
        if (all.Count(a) != all.Count(b)) return all.Count(a) > all.Count(b);
        // A tie keeps the group order, which is the reason text order. SortIndexes is not stable,
        // so the tie has to be broken here. For the counts 2, 1 and 3, byCount comes out as {2, 0,
        // 1}.
        return a < b;
      },
      &reasons);
  for (const std::size_t group : byCount) {
    lines.push_back(Counted(2, reasons.Count(group), width, machines.groups[none[starts[group]]]));
  }
  lines.push_back(CountLine("Files left out: ", filesLeftOut));
  return lines;
}
