#!/usr/bin/python3
"""The shipped 32-bit oskavel-table.exe stays within its size bar and holds
none of the C++ runtime's exception and demangler code, which its own
operator new and throw hooks (src/table/runtime_stops.cpp) keep out.

usage: exe_size.py EXE LIMIT"""
import pathlib
import sys

# Strings that only the runtime's throw, terminate and demangle code carries.
RUNTIME_MARKS = [b"__cxa_demangle", b"St9bad_alloc", b"terminate called after throwing"]


def main():
    exe, limit = pathlib.Path(sys.argv[1]), int(sys.argv[2])
    data = exe.read_bytes()
    problems = []
    if len(data) > limit:
        problems.append(f"{exe.name} is {len(data):,} bytes, over its bar of {limit:,}")
    problems += [f"{exe.name} holds {mark.decode()!r}" for mark in RUNTIME_MARKS if mark in data]
    for problem in problems:
        print(problem, file=sys.stderr)
    print(f"{exe.name}: {len(data):,} bytes (bar {limit:,})")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
