#include "table/patch_levels.h"

#include <cstddef>

namespace {

bool SameBuild(const Row& a, const Row& b) {
  return a.major == b.major && a.minor == b.minor && a.build == b.build;
}

}  // namespace

// Each row is compared with the builds met before it: a fleet runs a few
// builds, however many machines it has.
void MarkNewestPatchLevels(std::vector<TableRow>& rows) {
  // One entry per build met, holding the newest level and the first row of
  // that build; rows of the build then copy it.
  struct Build {
    std::size_t firstRow;
    bool hasLevel;
    DWORD newest;
  };
  std::vector<Build> builds;
  std::vector<std::size_t> buildOfRow(rows.size(), 0);
  for (std::size_t index = 0; index < rows.size(); ++index) {
    const Row& row = rows[index].row;
    if (!row.hasWords) continue;
    std::size_t found = builds.size();
    for (std::size_t b = 0; b < builds.size(); ++b) {
      if (SameBuild(rows[builds[b].firstRow].row, row)) {
        found = b;
        break;
      }
    }
    if (found == builds.size()) builds.push_back({index, false, 0});
    buildOfRow[index] = found;
    Build& build = builds[found];
    if (row.hasPatchLevel && (!build.hasLevel || row.patchLevel > build.newest)) {
      build.hasLevel = true;
      build.newest = row.patchLevel;
    }
  }
  for (std::size_t index = 0; index < rows.size(); ++index) {
    TableRow& row = rows[index];
    row.hasNewest = row.row.hasWords && builds[buildOfRow[index]].hasLevel;
    row.newestPatchLevel = row.hasNewest ? builds[buildOfRow[index]].newest : 0;
  }
}

const char* BehindWord(const TableRow& row) {
  if (!row.row.hasWords || !row.row.hasPatchLevel || !row.hasNewest) return "unknown";
  return row.row.patchLevel < row.newestPatchLevel ? "yes" : "no";
}
