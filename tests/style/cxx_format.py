#!/usr/bin/python3
"""Every tracked C++ file is as clang-format writes it with the repository's
.clang-format; the failure names each file that is not.

usage: cxx_format.py CLANG_FORMAT SOURCE_DIR

The files are those of support/tracked_files.py: git's in a checkout, the
tree's outside one."""
import pathlib
import sys

from support.format_check import check_formatted


def main():
    clang_format, root = sys.argv[1], pathlib.Path(sys.argv[2]).resolve()
    return check_formatted(
        ("clang-format", clang_format),
        root,
        ["*.cpp", "*.h"],
        "C++",
        lambda files: [clang_format, "--dry-run", "-Werror", *files],
        lambda said, files: {
            name for name in files for line in said.splitlines() if line.startswith(name + ":")
        },
        "clang-format -i",
    )


if __name__ == "__main__":
    sys.exit(main())
