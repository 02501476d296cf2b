#!/usr/bin/python3
"""Every tracked Python file is as Debian's black writes it with the
repository's pyproject.toml (100 columns); the failure names each file that
is not.

usage: python_format.py BLACK SOURCE_DIR

The files are those of support/tracked_files.py: git's in a checkout, the
tree's outside one."""
import pathlib
import sys

from support.format_check import check_formatted


def main():
    black, root = sys.argv[1], pathlib.Path(sys.argv[2]).resolve()
    config = root / "pyproject.toml"
    return check_formatted(
        ("black", black),
        root,
        ["*.py"],
        "Python",
        lambda files: [black, "--check", "--config", str(config), "--", *files],
        lambda said, files: {
            name for name in files if f"would reformat {name}" in said.splitlines()
        },
        "black",
    )


if __name__ == "__main__":
    sys.exit(main())
