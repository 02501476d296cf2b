#include "table/table_run.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "table/computer_name.h"
#include "table/csv_table.h"
#include "table/patch_levels.h"
#include "table/row_reader.h"
#include "table/summary_words.h"
#include "table/table_platform.h"
#include "table/table_row.h"

namespace {

struct LeftOut {
  Text fileName;
  Text reason;
};

void AppendAscii(Text& out, const char* text) {
  for (; *text != 0; ++text) out.push_back(static_cast<Char>(static_cast<unsigned char>(*text)));
}

Text Message(const char* text) {
  Text line;
  AppendAscii(line, "oskavel-table: ");
  AppendAscii(line, text);
  return line;
}

// "oskavel-table: WHAT"PATH" (system error N); THEN"
Text FailureLine(const char* what, const Text& path, DWORD error, const char* then) {
  Text line = Message(what);
  line += path;
  AppendAscii(line, "\" (system error ");
  AppendDecimal(line, error);
  AppendAscii(line, "); ");
  AppendAscii(line, then);
  return line;
}

bool SameText(const Char* a, const char* b) {
  for (; *a != 0 && static_cast<unsigned>(*a) == static_cast<unsigned char>(*b); ++a, ++b) {
  }
  return *a == 0 && *b == 0;
}

// A row file is any entry but a folder whose name ends in .txt, in any case.
bool IsRowFile(const FolderEntry& entry) {
  const Text& name = entry.name;
  if (entry.isDirectory || name.size() < 4) return false;
  const std::size_t at = name.size() - 4;
  return name[at] == '.' && UpperCaseUnit(name[at + 1]) == 'T' &&
         UpperCaseUnit(name[at + 2]) == 'X' && UpperCaseUnit(name[at + 3]) == 'T';
}

Text ReasonOf(const RowReading& reading) {
  Text reason;
  if (reading.refusal == Refusal::Word) {
    AppendAscii(reason, "its ");
    AppendAscii(reason, WordFieldName(reading.word));
    AppendAscii(reason, " ");
  }
  AppendAscii(reason, ReasonText(reading.refusal));
  return reason;
}

void PrintUsage() {
  const char* const lines[] = {
      "usage: oskavel-table SHARE TABLE",
      "Writes the CSV file TABLE from the rows that inventory.cmd wrote to the folder SHARE,",
      "one NAME.txt file per machine. A file that holds no row the inventory writes is left",
      "out and named on standard error with the reason.",
      "Exit status: 0 every row file taken; 1 the table written and some files left out;",
      "2 no table written (the earlier TABLE stays as it was).",
  };
  for (const char* text : lines) {
    Text line;
    AppendAscii(line, text);
    WriteOutputLine(line);
  }
}

// A row file's computer: its name less ".txt".
Text ComputerOf(const FolderEntry& entry) { return entry.name.substr(0, entry.name.size() - 4); }

// Reads one row file, whose name is a computer's: a row to take, or why it
// is left out.
bool ReadRowFile(const Text& folder, DWORD folderError, const FolderEntry& entry,
                 const SummaryWords& words, TableRow& taken, Text& reason) {
  taken.fileName = entry.name;
  taken.computer = ComputerOf(entry);
  taken.recorded = entry.lastWrite;
  unsigned char buffer[RowFileCap + 1];
  const FileStart start = folderError != 0
                              ? FileStart{0, folderError}
                              : ReadFileStart(folder, entry.name, buffer, sizeof buffer);
  if (start.error != 0) {
    AppendAscii(reason, ReasonText(Refusal::CannotBeRead));
    AppendAscii(reason, " (system error ");
    AppendDecimal(reason, start.error);
    AppendAscii(reason, ")");
    return false;
  }
  RowReading reading = ReadRow(buffer, start.count, taken.computer, words);
  if (reading.refusal != Refusal::None) {
    reason = ReasonOf(reading);
    return false;
  }
  taken.row = std::move(reading.row);
  return true;
}

struct FileOutcome {
  bool decided;  // left out before reading, its reason already given
  bool taken;
  TableRow row;
  Text reason;
};

// What the files' names alone decide, before any is read. A file whose name
// is no computer name is left out for that. A share that tells names apart
// by case can hold PC-A.txt and pc-a.txt, and any machine may write the one
// that is not its own: whichever were taken, it could be the other machine's
// row under PC-A's name. So a computer with more than one file gets no row,
// and each of its files names the others, for the administrator to remove
// the wrong one.
void LeaveOutByName(const std::vector<const FolderEntry*>& files,
                    std::vector<FileOutcome>& outcomes) {
  std::vector<Text> computers(files.size());
  std::vector<std::size_t> order;
  for (std::size_t at = 0; at < files.size(); ++at) {
    computers[at] = ComputerOf(*files[at]);
    if (IsComputerName(computers[at])) {
      order.push_back(at);
    } else {
      outcomes[at].decided = true;
      AppendAscii(outcomes[at].reason, ReasonText(Refusal::NotComputerName));
    }
  }
  // Ordered by the whole name, so the files of one computer lie together and
  // the names each message gives come in the same order on every run.
  std::sort(order.begin(), order.end(), [&files](std::size_t a, std::size_t b) {
    return ComputerNameBefore(files[a]->name, files[b]->name);
  });
  for (std::size_t start = 0; start < order.size();) {
    std::size_t end = start + 1;
    while (end < order.size() && SameComputerName(computers[order[start]], computers[order[end]])) {
      ++end;
    }
    for (std::size_t at = start; end - start > 1 && at < end; ++at) {
      FileOutcome& outcome = outcomes[order[at]];
      outcome.decided = true;
      AppendAscii(outcome.reason, end - start == 2
                                      ? "another file is named for the same computer: "
                                      : "other files are named for the same computer: ");
      const char* separator = "";
      for (std::size_t other = start; other < end; ++other) {
        if (other == at) continue;
        AppendAscii(outcome.reason, separator);
        AppendAscii(outcome.reason, "\"");
        outcome.reason += files[order[other]]->name;
        AppendAscii(outcome.reason, "\"");
        separator = ", ";
      }
    }
    start = end;
  }
}

void PrintLeftOut(std::vector<LeftOut>& leftOut) {
  std::sort(leftOut.begin(), leftOut.end(), [](const LeftOut& a, const LeftOut& b) {
    return ComputerNameBefore(a.fileName, b.fileName);
  });
  for (const LeftOut& left : leftOut) {
    Text line = Message("left out \"");
    line += left.fileName;
    AppendAscii(line, "\": ");
    line += left.reason;
    WriteErrorLine(line);
  }
}

}  // namespace

int RunTable(int argc, const Char* const* argv) {
  if (argc == 2 && SameText(argv[1], "/?")) {
    PrintUsage();
    return 0;
  }
  if (argc != 3 || argv[1][0] == 0 || argv[2][0] == 0) {
    WriteErrorLine(Message("name the share and the table to write: oskavel-table SHARE TABLE"));
    return 2;
  }
  const Text share(argv[1]);
  const Text table(argv[2]);

  std::vector<FolderEntry> entries;
  const DWORD listError = ListFolder(share, entries);
  if (listError != 0) {
    WriteErrorLine(FailureLine("cannot list the share \"", share, listError, "no table written"));
    return 2;
  }

  const SummaryWords words = CollectSummaryWords();
  std::vector<const FolderEntry*> files;
  for (const FolderEntry& entry : entries) {
    if (IsRowFile(entry)) files.push_back(&entry);
  }
  std::vector<FileOutcome> outcomes(files.size());
  LeaveOutByName(files, outcomes);
  // One file after the other: read side by side by threads, the files of a
  // share under Wine took a fifth less time, but the 32-bit program's threads
  // crash or hang where Wine runs under qemu.
  Text folder;
  const DWORD folderError = FolderToRead(share, folder);
  for (std::size_t at = 0; at < files.size(); ++at) {
    FileOutcome& outcome = outcomes[at];
    if (outcome.decided) continue;
    outcome.taken =
        ReadRowFile(folder, folderError, *files[at], words, outcome.row, outcome.reason);
  }

  std::vector<TableRow> rows;
  std::vector<LeftOut> leftOut;
  for (std::size_t at = 0; at < files.size(); ++at) {
    FileOutcome& outcome = outcomes[at];
    if (outcome.taken) {
      rows.push_back(std::move(outcome.row));
    } else {
      leftOut.push_back({files[at]->name, std::move(outcome.reason)});
    }
  }
  std::sort(rows.begin(), rows.end(), [](const TableRow& a, const TableRow& b) {
    return ComputerNameBefore(a.computer, b.computer);
  });
  MarkNewestPatchLevels(rows);
  PrintLeftOut(leftOut);

  const DWORD writeError = ReplaceTable(table, CsvTable(rows));
  if (writeError != 0) {
    WriteErrorLine(FailureLine("cannot write the table \"", table, writeError,
                               "the earlier table stays as it was"));
    return 2;
  }
  if (leftOut.empty()) return 0;
  Text count = Message("");
  AppendDecimal(count, static_cast<DWORD>(leftOut.size()));
  AppendAscii(count, " of ");
  AppendDecimal(count, static_cast<DWORD>(files.size()));
  AppendAscii(count, " row files left out of the table");
  WriteErrorLine(count);
  return 1;
}
