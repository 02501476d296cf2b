#!/usr/bin/python3
"""The PE check against exes that are wrong in one way each: copies of the
built exe with one checked property broken, every one of which must fail
with its own message and no other. The built exe itself must pass.

usage: pe_faults.py EXE MANIFEST BUILD_VERSION"""
import sys

import pefile

import check_pe
from support.failures import Failures


def flag(name):
    return pefile.DLL_CHARACTERISTICS["IMAGE_DLLCHARACTERISTICS_" + name]


def section(pe, name):
    return next(s for s in pe.sections if s.Name.rstrip(b"\0") == name)


def utf16(text):
    return text.encode("utf-16-le")


def replace_once(data, old, new):
    """The image's bytes with `old` replaced by `new` of the same length, at
    its one place."""
    assert len(old) == len(new) and data.count(old) == 1, (old, data.count(old))
    return data.replace(old, new)


def string_entry(data, key):
    """(offset, length) of the version resource's String block whose key is
    `key`: its wLength, wValueLength, wType, then the key in UTF-16."""
    key_at = data.index(utf16(key + "\0"))
    start = key_at - 6
    return start, int.from_bytes(data[start : start + 2], "little")


def drop_string(data, before_key, key):
    """The String block of `key` swallowed by the one before it, that of
    `before_key`, whose length then covers both: the table holds one string
    fewer."""
    start, dropped = string_entry(data, key)
    before, before_length = string_entry(data, before_key)
    assert before + before_length + (-before_length % 4) == start, "not the block after"
    grown = before_length + (-before_length % 4) + dropped
    return data[:before] + grown.to_bytes(2, "little") + data[before + 2 :]


def resource_entry(pe, kind_id):
    kind = next(k for k in pe.DIRECTORY_ENTRY_RESOURCE.entries if k.id == kind_id)
    return kind.directory.entries[0]


def resource_kind(pe, kind_id):
    return next(k for k in pe.DIRECTORY_ENTRY_RESOURCE.entries if k.id == kind_id).struct


def fixed_info(pe):
    return pe.VS_FIXEDFILEINFO[0]


def structure_change(change):
    """A change made through pefile's parsed structures, written back."""

    def made(data):
        pe = pefile.PE(data=data)
        change(pe)
        return bytes(pe.write())

    return made


def set_field(get, field, value):
    return structure_change(lambda pe: setattr(get(pe), field, value))


def or_field(get, field, bits):
    return structure_change(lambda pe: setattr(get(pe), field, getattr(get(pe), field) | bits))


def clear_field(get, field, bits):
    return structure_change(lambda pe: setattr(get(pe), field, getattr(get(pe), field) & ~bits))


def relocation_directory(pe):
    return pe.OPTIONAL_HEADER.DATA_DIRECTORY[
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_BASERELOC"]
    ]


def rename_import(old, new):
    """The import of DLL `old` made one of `new`, a name of the same length,
    as the image spells it (mingw-w64 writes KERNEL32.dll)."""

    def renamed(data):
        pe = pefile.PE(data=data)
        name = next(e.dll for e in pe.DIRECTORY_ENTRY_IMPORT if e.dll.lower() == old)
        return replace_once(data, name + b"\0", new + b"\0")

    return renamed


def change_manifest(data):
    return replace_once(data, b"<assembly ", b"<assemblx ")


def other_language(data):
    """The translation's language 0x0409 made 0x0407, the string table's
    key left as it is."""
    at = data.index(utf16("Translation\0"))
    value = data.index(b"\x09\x04\xb0\x04", at)
    return data[:value] + b"\x07\x04" + data[value + 2 :]


# The header's promises the shipped exe must keep, named here and not taken
# from the check: a flag dropped from the check must fail this table.
PROMISED_FLAGS = ("DYNAMIC_BASE", "NX_COMPAT", "NO_SEH", "TERMINAL_SERVER_AWARE")
# The resource types, as Windows numbers them.
RT_VERSION = 16
RT_MANIFEST = 24

header = lambda pe: pe.OPTIONAL_HEADER
file_header = lambda pe: pe.FILE_HEADER

# (what is broken, how, the words of each message the check must give)
CASES = [
    ("machine", set_field(file_header, "Machine", 0x8664), ["machine 0x8664, expected i386"]),
    ("subsystem", set_field(header, "Subsystem", 2), ["subsystem 2, expected console"]),
    (
        "timestamp",
        set_field(file_header, "TimeDateStamp", 0x5F5E1000),
        ["timestamp 1600000000 in the header"],
    ),
    (
        "an import",
        rename_import(b"msvcrt.dll", b"msvcrx.dll"),
        ["imports beyond the system DLLs: ['msvcrx.dll']"],
    ),
    # The registry's functions live there: the DLL a registry read brings in.
    (
        "an import of advapi32",
        rename_import(b"kernel32.dll", b"ADVAPI32.dll"),
        ["imports beyond the system DLLs: ['advapi32.dll']"],
    ),
    ("manifest bytes", change_manifest, ["manifest differs"]),
    (
        "manifest id",
        set_field(lambda pe: resource_entry(pe, RT_MANIFEST).struct, "Name", 2),
        ["manifest has id 2, expected 1"],
    ),
    (
        "no manifest",
        set_field(lambda pe: resource_kind(pe, RT_MANIFEST), "Name", 25),
        ["0 manifest resources, expected one"],
    ),
    (
        "no version resource",
        set_field(lambda pe: resource_kind(pe, RT_VERSION), "Name", 17),
        ["version resources [], expected one with id 1"],
    ),
    (
        "version resource id",
        set_field(lambda pe: resource_entry(pe, RT_VERSION).struct, "Name", 2),
        ["version resources [2], expected one with id 1"],
    ),
    (
        "file version",
        set_field(fixed_info, "FileVersionLS", 0x00090000),
        ["fixed file info FileVersionLS = 0x90000"],
    ),
    (
        "product version",
        set_field(fixed_info, "ProductVersionMS", 0x00090000),
        ["fixed file info ProductVersionMS = 0x90000"],
    ),
    ("flags", or_field(fixed_info, "FileFlags", 0x1), ["fixed file info FileFlags = "]),
    ("file date", set_field(fixed_info, "FileDateLS", 1), ["fixed file info FileDateLS = 0x1"]),
    ("translation", other_language, ["translations ['0x0407 0x04b0']"]),
    (
        "a version string's text",
        lambda data: replace_once(data, utf16("oskavel.exe\0"), utf16("oskavel.exf\0")),
        ["string OriginalFilename = 'oskavel.exf', expected 'oskavel.exe'"],
    ),
    (
        "a version string missing",
        lambda data: drop_string(data, "FileDescription", "FileVersion"),
        ["string FileVersion = None, expected "],
    ),
    (
        "a version string renamed: one missing, one extra",
        lambda data: replace_once(data, utf16("InternalName\0"), utf16("InternalNamf\0")),
        [
            "string InternalName = None, expected 'oskavel'",
            "string InternalNamf = 'oskavel', expected None",
        ],
    ),
    *(
        (
            f"{name} lost",
            clear_field(header, "DllCharacteristics", flag(name)),
            [f"lacks {name}"],
        )
        for name in PROMISED_FLAGS
    ),
    (
        "FORCE_INTEGRITY set",
        or_field(header, "DllCharacteristics", flag("FORCE_INTEGRITY")),
        ["has FORCE_INTEGRITY"],
    ),
    (
        "relocations said to be stripped",
        or_field(file_header, "Characteristics", 0x0001),
        ["the file header says its relocations are stripped"],
    ),
    (
        "no relocations",
        structure_change(lambda pe: setattr(relocation_directory(pe), "Size", 0)),
        ["no base relocations: the image cannot move"],
    ),
    (
        "code that can be written",
        or_field(lambda pe: section(pe, b".text"), "Characteristics", 0x80000000),
        ["section .text is both writable and executable"],
    ),
    (
        "data shared between processes",
        or_field(lambda pe: section(pe, b".data"), "Characteristics", 0x10000000),
        ["section .data is writable and shared between processes"],
    ),
]


def main():
    exe, manifest_path, build_version = sys.argv[1:4]
    original = open(exe, "rb").read()
    manifest = open(manifest_path, "rb").read()
    fail = Failures()

    def problems(data):
        return check_pe.shape_problems(pefile.PE(data=data), manifest, build_version)

    fail.check(not problems(original), f"the built exe fails: {problems(original)}")
    for name, make, words in CASES:
        try:
            got = problems(make(original))
        except Exception as error:  # a fixture that cannot be made is a failure
            fail.add(f"{name}: the broken copy could not be made or read: {error!r}")
            continue
        matched = len(got) == len(words) and all(w in p for w, p in zip(words, got))
        fail.check(matched, f"{name}: the check said {got}, expected messages with {words}")
    return fail.report(checked=len(CASES) + 1)


if __name__ == "__main__":
    sys.exit(main())
