/*
 * Sets each row's newest patch level from the rows of its build. Rows with summary words are
 * sorted by major, minor and build, then by patch level, with rows lacking a level first. This
 * puts each build's rows, and each level's rows within it, in runs. Each build run takes the
 * admin's level when one is given; otherwise it takes the highest level that at least two rows
 * share, and it marks lone claims. BehindWord then compares a row's own level with the newest
 * stored on it.
 */
#include "table/patch_levels.h"

#include <cstddef>

#include "table/index_order.h"

namespace {

DWORD Major(const TableRow& row) { return row.row.values[MajorField]; }
DWORD Minor(const TableRow& row) { return row.row.values[MinorField]; }
DWORD Build(const TableRow& row) { return row.row.values[BuildField]; }

bool SameBuild(const TableRow& a, const TableRow& b) {
  return Major(a) == Major(b) && Minor(a) == Minor(b) && Build(a) == Build(b);
}

bool BuildBefore(const TableRow& a, const TableRow& b) {
  if (Major(a) != Major(b)) return Major(a) < Major(b);
  if (Minor(a) != Minor(b)) return Minor(a) < Minor(b);
  return Build(a) < Build(b);
}

bool HasLevel(const TableRow& row) { return row.row.hasWords && row.row.hasPatchLevel; }

}  // namespace

// The rows with a build, ordered by build and then patch level: each build's
// rows lie together, and within them each level's.
void MarkNewestPatchLevels(std::vector<TableRow>& rows, const std::vector<CurrentLevel>& current) {
  // Every row's marks are cleared first, so NONE rows, which never enter order, end with no newest
  // and no lone claim.
  std::vector<std::size_t> order;
  for (std::size_t index = 0; index < rows.size(); ++index) {
    rows[index].hasNewest = false;
    rows[index].newestPatchLevel = 0;
    rows[index].loneClaim = false;
    if (rows[index].row.hasWords) order.push_back(index);
  }
  SortIndexes(
      order,
      [](const void* context, std::size_t a, std::size_t b) {
        const auto& all = *static_cast<const std::vector<TableRow>*>(context);
        if (!SameBuild(all[a], all[b])) return BuildBefore(all[a], all[b]);
        // Rows without a level sort first within a build, so the run loop below meets them before
        // any level.
        if (HasLevel(all[a]) != HasLevel(all[b])) return !HasLevel(all[a]);
        return all[a].row.patchLevel < all[b].row.patchLevel;
      },
      &rows);
  for (std::size_t start = 0; start < order.size();) {
    std::size_t end = start + 1;
    while (end < order.size() && SameBuild(rows[order[start]], rows[order[end]])) ++end;
    bool hasNewest = false;
    DWORD newest = 0;
    // Matches on the build number alone, not on major or minor. When several entries name the same
    // build, the last one wins.
    for (const CurrentLevel& level : current) {
      if (level.build == Build(rows[order[start]])) {
        hasNewest = true;
        newest = level.patchLevel;
      }
    }
    const bool adminDecides = hasNewest;
    std::size_t reporting = 0;
    // Counts the rows of the build that report a level. A lone claim is marked only when there are
    // two or more.
    for (std::size_t at = start; at < end; ++at) reporting += HasLevel(rows[order[at]]) ? 1 : 0;
    // Runs of one level, lowest first: the last run of two or more is the
    // newest two machines agree on.
    for (std::size_t run = start; run < end;) {
      std::size_t runEnd = run + 1;
      const TableRow& first = rows[order[run]];
      while (runEnd < end && HasLevel(rows[order[runEnd]]) == HasLevel(first) &&
             rows[order[runEnd]].row.patchLevel == first.row.patchLevel) {
        ++runEnd;
      }
      if (adminDecides || !HasLevel(first)) {
        // the admin's level decides; a row without a level claims none
      } else if (runEnd - run >= 2) {
        hasNewest = true;
        newest = first.row.patchLevel;
      } else if (reporting >= 2) {
        rows[order[run]].loneClaim = true;
      }
      run = runEnd;
    }
    // Rows without a level get the build's newest as well; BehindWord still says "unknown" for
    // them.
    for (std::size_t at = start; at < end; ++at) {
      rows[order[at]].hasNewest = hasNewest;
      rows[order[at]].newestPatchLevel = newest;
    }
    start = end;
  }
}

const char* BehindWord(const TableRow& row) {
  if (!row.row.hasWords || !row.row.hasPatchLevel || !row.hasNewest) return "unknown";
  // A lone claim above the newest reads as "no", not as behind.
  return row.row.patchLevel < row.newestPatchLevel ? "yes" : "no";
}
