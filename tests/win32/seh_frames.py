#!/usr/bin/python3
"""The shipped exe's NO_SEH flag stays true: no code in it can register an
SEH frame. A 32-bit frame is registered by storing its address in fs:0, the
head of the thread's handler chain, so every instruction that touches the
fs segment must be a plain read of a fixed field other than that head (the
runtime's start-up reads the thread's own block at fs:0x18), and the image
imports none of the runtimes' frame handlers. A fixture that registers a
frame as the mingw-w64 headers do must be flagged, or the check could not
see one.

usage: seh_frames.py OBJDUMP EXE FIXTURE_EXE"""
import re
import subprocess
import sys

import pefile

from support.failures import Failures

# `  401190:\t64 a1 18 00 00 00    \tmov    %fs:0x18,%eax`; objdump's AT&T
# syntax puts the destination last.
INSTRUCTION = re.compile(r"^\s*([0-9a-f]+):\t[^\t]*\t(\S+)\s*(.*)$")
PLAIN_READ = re.compile(r"%fs:0x([0-9a-f]+),%e[a-z]{2}")
# The handlers of Microsoft's and mingw-w64's runtimes, and the unwinder a
# frame handler calls.
HANDLER_IMPORT = re.compile(
    r"except_handler|CxxFrameHandler|C_specific_handler|_local_unwind|_global_unwind|^RtlUnwind$"
)


def fs_accesses(objdump, exe):
    """(address, instruction) of every instruction of the code sections
    that names the fs segment."""
    done = subprocess.run([objdump, "-d", exe], capture_output=True, text=True)
    if done.returncode != 0:
        raise SystemExit(f"FAIL {objdump} -d {exe} exited with {done.returncode}: {done.stderr}")
    found = []
    for line in done.stdout.splitlines():
        match = INSTRUCTION.match(line)
        if match and "%fs:" in match.group(3):
            found.append((match.group(1), f"{match.group(2)} {match.group(3)}".strip()))
    return found


def frame_problems(objdump, exe):
    """Why the image could register an SEH frame; empty when it cannot."""
    problems = []
    for address, instruction in fs_accesses(objdump, exe):
        mnemonic, _, operands = instruction.partition(" ")
        read = PLAIN_READ.fullmatch(operands.strip())
        if mnemonic != "mov" or not read or int(read.group(1), 16) == 0:
            problems.append(f"{exe} at {address}: {instruction}")
    pe = pefile.PE(exe, fast_load=True)
    pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"]])
    for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []):
        for imported in entry.imports:
            name = (imported.name or b"").decode()
            if HANDLER_IMPORT.search(name):
                problems.append(f"{exe} imports {entry.dll.decode()} {name}")
    return problems


def main():
    objdump, exe, fixture = sys.argv[1:4]
    fail = Failures()
    for problem in frame_problems(objdump, exe):
        fail.add(f"could register an SEH frame, so NO_SEH would be a lie: {problem}")
    seen = frame_problems(objdump, fixture)
    fail.check(seen, f"the frame that {fixture} registers went unseen: the check is blind")
    print(f"{exe}: fs accesses {fs_accesses(objdump, exe)}")
    print(f"{fixture}, which registers a frame: {seen}")
    return fail.report()


if __name__ == "__main__":
    sys.exit(main())
