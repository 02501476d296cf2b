"""What the exe's version resource must say: checked in the file itself by
check_pe.py and, as Windows tools read it, by tests/wine/version_info.py."""

# The project's own words; the two version strings are the build's version
# instead, see expected_strings().
FIXED_STRINGS = {
    "FileDescription": "Oskavel utility - makes Windows version info visible",
    "ProductName": "Oskavel utility",
    "InternalName": "oskavel",
    "OriginalFilename": "oskavel.exe",
    "LegalCopyright": "Copyright (C) 2026 the Oskavel developers",
}
# Each shipped program's words, by its name: the table's differ in what it
# is and what its file is called.
PROGRAM_STRINGS = {
    "oskavel": FIXED_STRINGS,
    "oskavel-table": dict(
        FIXED_STRINGS,
        FileDescription="Oskavel table - joins the inventory's rows into one CSV file",
        InternalName="oskavel-table",
        OriginalFilename="oskavel-table.exe",
    ),
}
LANGUAGE = 0x0409  # US English
CODE_PAGE = 1200  # UTF-16
SIGNATURE = 0xFEEF04BD  # VS_FIXEDFILEINFO's magic number
FILE_OS = 0x00040004  # VOS_NT_WINDOWS32
FILE_TYPE = 0x00000001  # VFT_APP
PRERELEASE_FLAG = 0x00000002  # VS_FF_PRERELEASE
DEV_SUFFIX = "-dev"  # a build between releases: X.Y.Z-dev


def is_prerelease(build_version):
    return build_version.endswith(DEV_SUFFIX)


def four_parts(build_version):
    """The build's 1.1.0 or 1.1.0-dev as the resource's four numbers, which
    have no room for "-dev": missing parts are 0."""
    numbers = build_version.removesuffix(DEV_SUFFIX)
    parts = [int(part) for part in numbers.split(".")]
    if not 1 <= len(parts) <= 4:
        raise ValueError(f"not a build version: {build_version!r}")
    return tuple(parts + [0] * (4 - len(parts)))


def numbers_text(build_version):
    return ".".join(str(part) for part in four_parts(build_version))


def file_flags(build_version):
    """Tools that read the fixed numbers alone see a build between releases
    by this flag."""
    return PRERELEASE_FLAG if is_prerelease(build_version) else 0


def expected_strings(build_version, program="oskavel"):
    """The strings carry the whole version, "-dev" too: what the zip's name
    says."""
    return dict(PROGRAM_STRINGS[program], FileVersion=build_version, ProductVersion=build_version)
