#!/usr/bin/python3
"""The PE check's list of DLLs an exe may import, over small PE files that
import nothing but the DLLs each case names: those on every Windows pass,
whatever their case; each that a stock Windows lacks, or that only some
Windows versions have, is named as a fault. The built exe cannot show this:
it imports only what is allowed, so a list widened to allow more would pass
it.

usage: check_pe_test.py"""
import struct
import sys

import pefile

import check_pe
from support.failures import Failures

IMAGE_BASE = 0x400000
SECTION_RVA = 0x1000
FILE_ALIGNMENT = 0x200
SECTION_SIZE = 0x200
IMPORT_DIRECTORY = 1
IMPORT_DESCRIPTOR = 20


def import_section(dlls):
    """The bytes of a section at SECTION_RVA importing one function by name
    from each DLL: the descriptors, then for each DLL its lookup table,
    address table, the function's hint and name and the DLL's name."""
    descriptors = IMPORT_DESCRIPTOR * (len(dlls) + 1)
    tables, entries = bytearray(), []
    for dll in dlls:
        at = SECTION_RVA + descriptors + len(tables)
        hint_name = at + 16
        dll_name = hint_name + 8
        tables += struct.pack("<IIII", hint_name, 0, hint_name, 0)
        tables += struct.pack("<H", 0) + b"Call\0\0"
        tables += dll.encode() + b"\0"
        tables += bytes(-len(tables) % 4)
        entries.append(struct.pack("<IIIII", at, 0, 0, dll_name, at + 8))
    data = b"".join(entries) + bytes(IMPORT_DESCRIPTOR) + tables
    assert len(data) <= SECTION_SIZE, "too many imports for the section"
    return data + bytes(SECTION_SIZE - len(data)), descriptors


def pe_importing(dlls):
    """A 32-bit console PE of one section that imports from `dlls`."""
    section, descriptors = import_section(dlls)
    directories = [(0, 0)] * 16
    directories[IMPORT_DIRECTORY] = (SECTION_RVA, descriptors)
    optional = struct.pack(
        "<HBBIIIIIIIIIHHHHHHIIIIHHIIIIII",
        0x10B,  # PE32
        *(0, 0, 0, 0, 0),
        SECTION_RVA,  # entry point
        *(SECTION_RVA, SECTION_RVA, IMAGE_BASE, 0x1000, FILE_ALIGNMENT),
        *(4, 0, 0, 0, 4, 0, 0),
        SECTION_RVA + 0x1000,  # size of the image
        FILE_ALIGNMENT,  # size of the headers
        0,
        3,  # console subsystem
        *(0, 0x100000, 0x1000, 0x100000, 0x1000, 0, 16),
    ) + b"".join(struct.pack("<II", *entry) for entry in directories)
    header = struct.pack("<HHIIIHH", 0x14C, 1, 0, 0, 0, len(optional), 0x0102)
    section_header = struct.pack(
        "<8sIIIIIIHHI",
        b".idata",
        SECTION_SIZE,
        SECTION_RVA,
        SECTION_SIZE,
        FILE_ALIGNMENT,
        *(0, 0, 0, 0),
        0xC0000040,  # initialized data, readable, writable
    )
    dos = b"MZ" + bytes(0x3A) + struct.pack("<I", 0x40)
    headers = dos + b"PE\0\0" + header + optional + section_header
    return headers + bytes(FILE_ALIGNMENT - len(headers)) + section


# (the DLLs a PE imports, those the check must name as beyond the system's)
CASES = [
    (["KERNEL32.dll", "msvcrt.dll"], []),
    (["ntdll.dll", "kernel32.DLL"], []),
    # Where the registry's functions live: a read of a value there brings it.
    (["KERNEL32.dll", "ADVAPI32.dll"], ["advapi32.dll"]),
    (["user32.dll"], ["user32.dll"]),
    (["version.dll"], ["version.dll"]),
    # The universal C runtime, which older Windows lack.
    (["api-ms-win-crt-runtime-l1-1-0.dll"], ["api-ms-win-crt-runtime-l1-1-0.dll"]),
    # The compiler's own runtime DLLs, shipped by no Windows.
    (["libstdc++-6.dll", "libgcc_s_dw2-1.dll"], ["libgcc_s_dw2-1.dll", "libstdc++-6.dll"]),
    (["libwinpthread-1.dll", "msvcrt.dll"], ["libwinpthread-1.dll"]),
]


def main():
    fail = Failures()
    for dlls, foreign in CASES:
        pe = pefile.PE(data=pe_importing(dlls))
        read = check_pe.imported_dlls(pe)
        if not fail.check(
            read == sorted(dll.lower() for dll in dlls),
            f"{dlls}: the fixture's imports read as {read}",
        ):
            continue
        said = [p for p in check_pe.shape_problems(pe, b"", "1.0.0") if p.startswith("imports")]
        wanted = [f"imports beyond the system DLLs: {foreign}"] if foreign else []
        fail.check(said == wanted, f"{dlls}: the check said {said}, expected {wanted}")
    return fail.report(len(CASES))


if __name__ == "__main__":
    sys.exit(main())
