// Process entry of oskavel-table.exe.
#include "table/table_run.h"

int wmain(int argc, wchar_t** argv) { return RunTable(argc, argv); }
