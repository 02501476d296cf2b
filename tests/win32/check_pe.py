#!/usr/bin/python3
"""The shipped exe's shape: a 32-bit console program that loads on a stock
Windows with nothing beside it, carrying exactly our manifest and a version
resource that says what it is, and every mitigation its header can promise:
ASLR with the relocations it needs, DEP, no SEH handlers, terminal-server
aware, and no page that is both writable and executable or shared writable.

usage: check_pe.py EXE MANIFEST BUILD_VERSION [PROGRAM]
  BUILD_VERSION  1.1.0, or 1.1.0-dev between releases
  PROGRAM        whose version strings it must carry: oskavel (the default)
                 or oskavel-table"""
import sys

import pefile

import expected_version_info as expected

from support.failures import Failures

# Only these may be imported: they are on every Windows. The C runtime comes
# from msvcrt, which mingw-w64 links against and Windows ships.
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "ntdll.dll"}
RT_MANIFEST = 24
RT_VERSION = 16

# What the header must promise, and why a build that lost it is wrong.
REQUIRED_FLAGS = {
    "DYNAMIC_BASE": "Windows would load it at a fixed address (no ASLR)",
    "NX_COMPAT": "its data pages would run as code where DEP is opt-in",
    "NO_SEH": "a SafeSEH rule would flag it, and Windows could call a handler pointing into it",
    "TERMINAL_SERVER_AWARE": "a terminal server would run it under compatibility shims",
}
# Would keep the exe of a release without a signature from loading at all.
FORBIDDEN_FLAGS = {"FORCE_INTEGRITY": "Windows refuses to load it unless it is signed"}


def resources_of_kind(pe, kind_id):
    """(name id, bytes) of every resource of one type, in every language."""
    found = []
    kinds = pe.DIRECTORY_ENTRY_RESOURCE.entries if hasattr(pe, "DIRECTORY_ENTRY_RESOURCE") else []
    for kind in kinds:
        if kind.id != kind_id:
            continue
        for name in kind.directory.entries:
            for language in name.directory.entries:
                data = language.data.struct
                found.append((name.id, pe.get_data(data.OffsetToData, data.Size)))
    return found


def version_problems(pe, build_version, program="oskavel"):
    """The version resource, read as pefile parses it: one resource, the
    fixed numbers and flags of the build's version, and the string table
    that the translation names holding exactly the expected strings."""
    resources = resources_of_kind(pe, RT_VERSION)
    if len(resources) != 1 or resources[0][0] != 1:
        return [f"version resources {[name for name, _ in resources]}, expected one with id 1"]
    problems = []
    fixed_list = getattr(pe, "VS_FIXEDFILEINFO", [])
    if not fixed_list:
        return ["version resource has no fixed file info"]
    fixed = fixed_list[0]
    major, minor, patch, tweak = expected.four_parts(build_version)
    wanted = {
        "Signature": expected.SIGNATURE,
        "FileVersionMS": major << 16 | minor,
        "FileVersionLS": patch << 16 | tweak,
        "ProductVersionMS": major << 16 | minor,
        "ProductVersionLS": patch << 16 | tweak,
        "FileFlags": expected.file_flags(build_version),
        "FileOS": expected.FILE_OS,
        "FileType": expected.FILE_TYPE,
        # A file date would be the build's time: two builds would differ.
        "FileDateMS": 0,
        "FileDateLS": 0,
    }
    for field, value in wanted.items():
        if getattr(fixed, field) != value:
            problems.append(
                f"fixed file info {field} = {getattr(fixed, field):#x}, expected {value:#x}"
            )

    translations, tables = [], {}
    for info in (entry for group in getattr(pe, "FileInfo", []) for entry in group):
        for var in getattr(info, "Var", []):
            translations.append(var.entry.get(b"Translation"))
        for table in getattr(info, "StringTable", []):
            tables[table.LangID.decode().upper()] = {
                key.decode(): value.decode() for key, value in table.entries.items()
            }
    wanted_translation = f"{expected.LANGUAGE:#06x} {expected.CODE_PAGE:#06x}"
    if translations != [wanted_translation]:
        problems.append(f"translations {translations}, expected [{wanted_translation!r}]")
    key = f"{expected.LANGUAGE:04X}{expected.CODE_PAGE:04X}"
    if list(tables) != [key]:
        problems.append(f"string tables {list(tables)}, expected [{key!r}]")
    strings = tables.get(key, {})
    wanted_strings = expected.expected_strings(build_version, program)
    for name in sorted(set(strings) | set(wanted_strings)):
        if strings.get(name) != wanted_strings.get(name):
            problems.append(
                f"string {name} = {strings.get(name)!r}, expected {wanted_strings.get(name)!r}"
            )
    return problems


def flag(name):
    return pefile.DLL_CHARACTERISTICS["IMAGE_DLLCHARACTERISTICS_" + name]


def section_flag(name):
    return pefile.SECTION_CHARACTERISTICS["IMAGE_SCN_MEM_" + name]


def mitigation_problems(pe):
    """What the header promises against what it must, and whether the
    sections and relocations let Windows keep those promises."""
    problems = []
    have = pe.OPTIONAL_HEADER.DllCharacteristics
    for name, why in REQUIRED_FLAGS.items():
        if not have & flag(name):
            problems.append(
                f"DllCharacteristics {have:#06x} lacks {name} ({flag(name):#06x}): {why}"
            )
    for name, why in FORBIDDEN_FLAGS.items():
        if have & flag(name):
            problems.append(f"DllCharacteristics {have:#06x} has {name} ({flag(name):#06x}): {why}")

    # Without relocations DYNAMIC_BASE is an empty promise: the loader can
    # only place the image at its preferred base.
    if pe.FILE_HEADER.Characteristics & pefile.IMAGE_CHARACTERISTICS["IMAGE_FILE_RELOCS_STRIPPED"]:
        problems.append("the file header says its relocations are stripped")
    relocations = pe.OPTIONAL_HEADER.DATA_DIRECTORY[
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_BASERELOC"]
    ]
    if relocations.Size == 0 or not getattr(pe, "DIRECTORY_ENTRY_BASERELOC", []):
        problems.append("no base relocations: the image cannot move")

    for section in pe.sections:
        name = section.Name.rstrip(b"\0").decode(errors="replace")
        kinds = section.Characteristics
        if kinds & section_flag("WRITE") and kinds & section_flag("EXECUTE"):
            problems.append(f"section {name} is both writable and executable")
        if kinds & section_flag("WRITE") and kinds & section_flag("SHARED"):
            problems.append(f"section {name} is writable and shared between processes")
    return problems


def shape_problems(pe, manifest, build_version, program="oskavel"):
    """Everything wrong with the exe's shape, one line each; none for a
    right one."""
    fail = Failures()
    fail.check(
        pe.FILE_HEADER.Machine == pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"],
        f"machine {pe.FILE_HEADER.Machine:#x}, expected i386",
    )
    fail.check(pe.OPTIONAL_HEADER.Magic == 0x10B, "not PE32")
    fail.check(
        pe.OPTIONAL_HEADER.Subsystem == pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_CUI"],
        f"subsystem {pe.OPTIONAL_HEADER.Subsystem}, expected console",
    )
    fail.check(
        pe.FILE_HEADER.TimeDateStamp == 0,
        f"timestamp {pe.FILE_HEADER.TimeDateStamp} in the header: builds differ",
    )

    foreign = [dll for dll in imported_dlls(pe) if dll not in SYSTEM_DLLS]
    fail.check(not foreign, f"imports beyond the system DLLs: {foreign}")

    manifests = resources_of_kind(pe, RT_MANIFEST)
    if len(manifests) != 1:
        fail.add(f"{len(manifests)} manifest resources, expected one")
    elif manifests[0][0] != 1:
        fail.add(f"manifest has id {manifests[0][0]}, expected 1")
    elif manifests[0][1] != manifest:
        fail.add(f"manifest differs: {manifests[0][1]!r}")

    for problem in version_problems(pe, build_version, program):
        fail.add(problem)
    for problem in mitigation_problems(pe):
        fail.add(problem)
    return fail.items


def imported_dlls(pe):
    return sorted(entry.dll.decode().lower() for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []))


def main():
    exe, manifest_path, build_version = sys.argv[1:4]
    program = sys.argv[4] if len(sys.argv) > 4 else "oskavel"
    if program not in expected.PROGRAM_STRINGS:
        return f"check_pe.py: no program {program!r}: {sorted(expected.PROGRAM_STRINGS)}"
    pe = pefile.PE(exe)
    fail = Failures(shape_problems(pe, open(manifest_path, "rb").read(), build_version, program))
    print(
        f"{exe}: imports {imported_dlls(pe)}, "
        f"{len(resources_of_kind(pe, RT_MANIFEST))} manifest, "
        f"version {build_version} ({expected.numbers_text(build_version)}, "
        f"flags {expected.file_flags(build_version):#x}), "
        f"DllCharacteristics {pe.OPTIONAL_HEADER.DllCharacteristics:#06x}"
    )
    return fail.report()


if __name__ == "__main__":
    sys.exit(main())
