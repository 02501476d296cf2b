/*
 * Runs the whole command: it checks the arguments, makes SHARE and TABLE literal, lists the share,
 * and decides for each NAME.txt entry whether its row is taken or left out. That decision is made
 * in two passes over one outcomes vector indexed like files. LeaveOutByName settles what names and
 * the listing can decide, then ReadRowFile reads only the files still undecided. Taken rows are
 * sorted by computer, marked against the newest patch levels and written through ReplaceTable.
 * Left-out files and lone claims go to standard error, and the fleet summary goes to standard
 * output only once the table is written.
 */
#include "table/table_run.h"

#include <cstddef>
#include <vector>

#include "table/computer_name.h"
#include "table/csv_table.h"
#include "table/fleet_summary.h"
#include "table/index_order.h"
#include "table/message_line.h"
#include "table/patch_levels.h"
#include "table/recorded_time.h"
#include "table/row_reader.h"
#include "table/summary_words.h"
#include "table/table_paths.h"
#include "table/table_platform.h"
#include "table/table_row.h"
#include "table/windows_names.h"

const char* const UsageLines[] = {
    "usage: oskavel-table SHARE TABLE [/current BUILD.PATCHLEVEL]...",
    "Writes the CSV file TABLE from the rows that inventory.cmd wrote to the folder SHARE,",
    "one NAME.txt file per machine, and prints a summary of the fleet. A file that holds no",
    "row the inventory writes is left out and named on standard error with the reason.",
    "SHARE and TABLE are full paths (C:\\folder or \\\\server\\share\\folder); TABLE lies",
    "outside SHARE. Only plain files in SHARE itself are read, never links.",
    "Behind: a machine is behind when its patch level is below the newest of its build.",
    "The newest is the one /current gives for the build (/current 26100.2605); without it,",
    "the highest patch level that at least two machines of the build report. A level that",
    "only one machine reports moves no one, and that machine is named on standard error.",
    "Exit status: 0 every row file taken; 1 the table written and some files left out, or",
    "some of this output lost; 2 no table written (the earlier TABLE stays as it was).",
};
const unsigned UsageLineCount = sizeof UsageLines / sizeof UsageLines[0];

namespace {

constexpr char FullPathHint[] =
    " is not a full path (a drive and folder, or \\\\server\\share); no table written";

// Every line the run writes goes through here, so a line lost on the way
// is remembered: a run that would end 0 then ends 1.
struct Output {
  bool lost = false;
  // The write comes before the ||, so every line is still tried after one was lost, and lost never
  // goes back to false.
  void Error(const Text& line) { lost = !WriteErrorLine(line) || lost; }
  void Out(const Text& line) { lost = !WriteOutputLine(line) || lost; }
};

struct LeftOut {
  Text fileName;
  Text reason;
};

bool SameAsciiIgnoringCase(const Char* a, const char* b) {
  for (; *a != 0 && *b != 0; ++a, ++b) {
    if (UpperCaseOrdinal(*a) != UpperCaseOrdinal(static_cast<Char>(*b))) return false;
  }
  return *a == 0 && *b == 0;
}

// A row file is any entry but a folder whose name ends in .txt, in any case.
bool IsRowFile(const FolderEntry& entry) {
  const Text& name = entry.name;
  if (entry.isDirectory || name.size() < 4) return false;
  // Only the last four units are compared, so ".TXT" counts too. A name that is just ".txt" passes
  // here with an empty computer name, left to IsComputerName.
  return SameAsciiIgnoringCase(name.c_str() + name.size() - 4, ".txt");
}

const char* Ordinal(std::size_t number) {
  static const char* const ordinals[SummaryFieldCount] = {
      "1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th", "9th", "10th", "11th", "12th"};
  // Any number outside 1 to 12 gives an empty string instead of indexing past the table.
  return number >= 1 && number <= SummaryFieldCount ? ordinals[number - 1] : "";
}

Text ReasonOf(const RowReading& reading) {
  Text reason;
  // Only Word refusals name a field. reading.word counts from 1, so word 3 prints "its 3rd word ("
  // with the description of SummaryFields[2].
  if (reading.refusal == Refusal::Word) {
    AppendAscii(reason, "its ");
    AppendAscii(reason, Ordinal(reading.word));
    AppendAscii(reason, " word (");
    AppendAscii(reason, SummaryFields[reading.word - 1].description);
    AppendAscii(reason, ") ");
  }
  AppendAscii(reason, ReasonText(reading.refusal));
  return reason;
}

// A row file's computer: its name less ".txt".
Text ComputerOf(const FolderEntry& entry) { return entry.name.substr(0, entry.name.size() - 4); }

// Reads one row file, whose name is a computer's: a row to take, or why it
// is left out.
bool ReadRowFile(const Text& share, const Text& resolved, const FolderEntry& entry,
                 const SummaryWords& words, TableRow& taken, Text& reason) {
  taken.fileName = entry.name;
  taken.computer = ComputerOf(entry);
  taken.recorded = entry.lastWrite;
  // The time is checked first, so a file that cannot be recorded is never opened.
  if (!IsRecordableTime(entry.lastWrite)) {
    AppendAscii(reason, ReasonText(Refusal::RecordedPastYear9999));
    return false;
  }
  // One byte over RowFileCap, so a file longer than any row fills the buffer and can be told apart
  // from one exactly at the cap.
  unsigned char buffer[RowFileCap + 1];
  const FileStart start = ReadFileStart(share, resolved, entry.name, buffer, sizeof buffer);
  if (start.error != 0) {
    AppendAscii(reason, ReasonText(Refusal::CannotBeRead));
    AppendSystemError(reason, start.error);
    return false;
  }
  if (start.kind != FileKind::Plain) {
    AppendAscii(reason, ReasonText(start.kind == FileKind::Link        ? Refusal::Link
                                   : start.kind == FileKind::NotOnDisk ? Refusal::NotOnDisk
                                                                       : Refusal::OtherNames));
    return false;
  }
  // taken.computer was set above, so the row's own name is compared with the file's.
  RowReading reading = ReadRow(buffer, start.count, taken.computer, words);
  if (reading.refusal != Refusal::None) {
    reason = ReasonOf(reading);
    return false;
  }
  taken.row = reading.row;
  return true;
}

struct FileOutcome {
  bool decided;  // left out before reading, its reason already given
  bool taken;
  TableRow row;
  Text reason;
};

// What the files' names and the listing alone decide, before any is read. A
// link or junction is left out, and so is a file whose name is no computer
// name. A share that tells names apart by case can hold PC-A.txt and
// pc-a.txt, and any machine may write the one that is not its own:
// whichever were taken, it could be the other machine's row under PC-A's
// name. So a computer with more than one file gets no row, and each of its
// files names the others, for the administrator to remove the wrong one.
void LeaveOutByName(const std::vector<const FolderEntry*>& files,
                    std::vector<FileOutcome>& outcomes) {
  // computers is indexed like files. order gets only the files still undecided whose name is a
  // computer name.
  std::vector<Text> computers(files.size());
  std::vector<std::size_t> order;
  for (std::size_t at = 0; at < files.size(); ++at) {
    computers[at] = ComputerOf(*files[at]);
    if (files[at]->isLink) {
      outcomes[at].decided = true;
      AppendAscii(outcomes[at].reason, ReasonText(Refusal::Link));
    } else if (IsComputerName(computers[at])) {
      order.push_back(at);
    } else {
      outcomes[at].decided = true;
      AppendAscii(outcomes[at].reason, ReasonText(Refusal::NotComputerName));
    }
  }
  // Ordered by the whole name, so the files of one computer lie together and
  // the names each message gives come in the same order on every run.
  SortIndexes(
      order,
      [](const void* context, std::size_t a, std::size_t b) {
        const auto& all = *static_cast<const std::vector<const FolderEntry*>*>(context);
        return ComputerNameBefore(all[a]->name, all[b]->name);
      },
      &files);
  // For the sorted names PC-A.txt, pc-a.txt, PC-B.txt, the first group runs from 0 to 2, and each
  // of its two files names the other. PC-B.txt is a group of one and stays undecided.
  for (std::size_t start = 0; start < order.size();) {
    std::size_t end = start + 1;
    while (end < order.size() && SameComputerName(computers[order[start]], computers[order[end]])) {
      ++end;
    }
    // The end - start > 1 test skips every group of one file.
    for (std::size_t at = start; end - start > 1 && at < end; ++at) {
      FileOutcome& outcome = outcomes[order[at]];
      outcome.decided = true;
      // Two files give "another file", three or more give "other files", and the others are listed
      // quoted and separated by ", ".
      AppendAscii(outcome.reason, end - start == 2
                                      ? "another file is named for the same computer: "
                                      : "other files are named for the same computer: ");
      const char* separator = "";
      for (std::size_t other = start; other < end; ++other) {
        if (other == at) continue;
        AppendAscii(outcome.reason, separator);
        AppendAscii(outcome.reason, "\"");
        AppendOutside(outcome.reason, files[order[other]]->name);
        AppendAscii(outcome.reason, "\"");
        separator = ", ";
      }
    }
    start = end;
  }
}

void PrintLeftOut(const std::vector<LeftOut>& leftOut, Output& output) {
  // Sorting by file name gives the messages the same order on every run, whatever order the
  // listing had.
  std::vector<std::size_t> order = Indexes(leftOut.size());
  SortIndexes(
      order,
      [](const void* context, std::size_t a, std::size_t b) {
        const auto& all = *static_cast<const std::vector<LeftOut>*>(context);
        return ComputerNameBefore(all[a].fileName, all[b].fileName);
      },
      &leftOut);
  for (const std::size_t at : order) {
    Text line = MessageLine("left out \"");
    AppendOutside(line, leftOut[at].fileName);
    AppendAscii(line, "\": ");
    line += leftOut[at].reason;
    output.Error(line);
  }
}

void PrintLoneClaims(const std::vector<TableRow>& rows, Output& output) {
  for (const TableRow& row : rows) {
    // Only rows that MarkNewestPatchLevels flagged are named.
    if (!row.loneClaim) continue;
    Text line = MessageLine("\"");
    AppendOutside(line, row.computer);
    AppendAscii(line, "\" reports patch level ");
    AppendDecimal(line, row.row.patchLevel);
    AppendAscii(line, " of build ");
    AppendDecimal(line, row.row.values[MajorField]);
    AppendAscii(line, ".");
    AppendDecimal(line, row.row.values[MinorField]);
    AppendAscii(line, ".");
    AppendDecimal(line, row.row.values[BuildField]);
    AppendAscii(line, ", which no other machine of that build reports: it moves no one");
    output.Error(line);
  }
}

// "BUILD.PATCHLEVEL", each an unsigned 32-bit decimal number.
bool ReadCurrentLevel(const Char* text, CurrentLevel& level) {
  DWORD* const parts[2] = {&level.build, &level.patchLevel};
  for (DWORD* part : parts) {
    unsigned long long value = 0;
    const Char* start = text;
    while (*text >= '0' && *text <= '9' && text - start < 10) value = value * 10 + (*text++ - '0');
    if (text == start || value > 0xFFFFFFFFull) return false;
    *part = static_cast<DWORD>(value);
    // After the build part a '.' must follow; nothing may follow the patch level.
    if (part == parts[0] && *text++ != '.') return false;
  }
  return *text == 0;
}

Text PathLine(const char* what, const Text& path, const char* then) {
  Text line = MessageLine(what);
  AppendOutside(line, path);
  AppendAscii(line, "\"");
  AppendAscii(line, then);
  return line;
}

}  // namespace

int RunTable(int argc, const Char* const* argv) {
  Output output;
  if (argc == 2 && SameAsciiIgnoringCase(argv[1], "/?")) {
    for (unsigned index = 0; index < UsageLineCount; ++index) {
      Text line;
      AppendAscii(line, UsageLines[index]);
      output.Out(line);
    }
    return output.lost ? 1 : 0;
  }
  std::vector<CurrentLevel> current;
  // argc is odd when there are the program, SHARE, TABLE and then pairs of "/current" and its
  // value. An empty SHARE or TABLE is refused here.
  bool usable = argc >= 3 && argc % 2 == 1 && argv[1][0] != 0 && argv[2][0] != 0;
  for (int at = 3; usable && at + 1 < argc; at += 2) {
    CurrentLevel level{};
    usable = SameAsciiIgnoringCase(argv[at], "/current") && ReadCurrentLevel(argv[at + 1], level);
    current.push_back(level);
  }
  if (!usable) {
    output.Error(
        MessageLine("name the share and the table to write: oskavel-table SHARE TABLE "
                    "[/current BUILD.PATCHLEVEL]..."));
    return 2;
  }
  const Text shareGiven(argv[1]);
  const Text tableGiven(argv[2]);
  Text share;
  Text table;
  if (!LiteralPath(shareGiven, share)) {
    output.Error(PathLine("the share \"", shareGiven, FullPathHint));
    return 2;
  }
  if (!LiteralPath(tableGiven, table)) {
    output.Error(PathLine("the table \"", tableGiven, FullPathHint));
    return 2;
  }
  // Both sides are literal, so share "C:\share" and table "c:\SHARE\t.csv" match ignoring case and
  // are refused.
  if (IsAtOrUnder(table, share)) {
    Text line = PathLine("the table \"", tableGiven, " lies in the share \"");
    AppendOutside(line, shareGiven);
    AppendAscii(line, "\", which every machine can write; no table written");
    output.Error(line);
    return 2;
  }

  std::vector<FolderEntry> entries;
  const DWORD listError = ListFolder(share, entries);
  if (listError != 0) {
    Text line = PathLine("cannot list the share \"", shareGiven, "");
    AppendSystemError(line, listError);
    AppendAscii(line, "; no table written");
    output.Error(line);
    return 2;
  }

  // This runs the fill code over every product type, edition row and architecture, so it comes
  // only after the listing succeeded.
  const SummaryWords words = CollectSummaryWords();
  std::vector<const FolderEntry*> files;
  for (const FolderEntry& entry : entries) {
    // files points into entries, which does not change after this, so the pointers stay valid.
    if (IsRowFile(entry)) files.push_back(&entry);
  }
  std::vector<FileOutcome> outcomes(files.size());
  LeaveOutByName(files, outcomes);
  // One file after the other: read side by side by threads, the files of a
  // share under Wine took a fifth less time, but the 32-bit program's threads
  // crash or hang where Wine runs under qemu.
  const Text resolved = ResolvedFolder(share);
  for (std::size_t at = 0; at < files.size(); ++at) {
    FileOutcome& outcome = outcomes[at];
    // A decided file keeps the reason LeaveOutByName gave it.
    if (outcome.decided) continue;
    outcome.taken = ReadRowFile(share, resolved, *files[at], words, outcome.row, outcome.reason);
  }

  std::vector<std::size_t> taken;
  std::vector<LeftOut> leftOut;
  for (std::size_t at = 0; at < files.size(); ++at) {
    FileOutcome& outcome = outcomes[at];
    if (outcome.taken) {
      taken.push_back(at);
    } else {
      leftOut.push_back({files[at]->name, std::move(outcome.reason)});
    }
  }
  // Rows are ordered by computer before the patch levels are marked and the CSV is built, so the
  // table and the lone-claim lines follow that order.
  SortIndexes(
      taken,
      [](const void* context, std::size_t a, std::size_t b) {
        const auto& all = *static_cast<const std::vector<FileOutcome>*>(context);
        return ComputerNameBefore(all[a].row.computer, all[b].row.computer);
      },
      &outcomes);
  std::vector<TableRow> rows;
  rows.reserve(taken.size());
  // The rows are moved out. outcomes is read after this only by its indexes.
  for (const std::size_t at : taken) rows.push_back(std::move(outcomes[at].row));
  MarkNewestPatchLevels(rows, current);
  PrintLeftOut(leftOut, output);
  PrintLoneClaims(rows, output);

  WindowsNames names;
  std::size_t badLine = 0;
  ParseWindowsNames(reinterpret_cast<const char*>(WindowsNamesText), WindowsNamesLength, names,
                    badLine);
  const TableWrite written = ReplaceTable(table, CsvTable(rows, words, names));
  // A TABLE that is no plain file is reported before any write error.
  if (written.tableNotFile) {
    output.Error(PathLine("the table \"", tableGiven,
                          " is not a plain file (a folder, a link or a device); no table written"));
    return 2;
  }
  if (written.error != 0) {
    Text line = PathLine("cannot write the table \"", tableGiven, "");
    AppendSystemError(line, written.error);
    AppendAscii(line, "; the earlier table stays as it was");
    output.Error(line);
    return 2;
  }
  // The summary is printed only once the table is written, and it is told how many files were left
  // out.
  for (const Text& line : FleetSummary(rows, words, names, leftOut.size())) output.Out(line);
  int status = 0;
  // For example "3 of 40 row files left out of the table", and status 1.
  if (!leftOut.empty()) {
    Text count = MessageLine("");
    AppendDecimal(count, static_cast<DWORD>(leftOut.size()));
    AppendAscii(count, " of ");
    AppendDecimal(count, static_cast<DWORD>(files.size()));
    AppendAscii(count, " row files left out of the table");
    output.Error(count);
    status = 1;
  }
  // A lost line turns status 0 into 1, and a status that is already 1 stays 1.
  return output.lost ? 1 : status;
}
