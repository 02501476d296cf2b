#!/usr/bin/python3
"""The inventory into a share that is read-only or full: the row is not
written, the recipe says so with status 1, and the machine's earlier file
stays as it was. Making such a share takes a small filesystem that the test
mounts (root cannot be kept from writing a folder otherwise; a full one
always needs it): where this machine lets the test mount none, the test is
skipped, saying why.

usage: inventory_shares.py --bin DIR --prefix PREFIX --bits 32|64 KIND PLATFORM"""
import pathlib
import shutil
import sys

import platforms
import wine_env
from admin_recipes import CMD64, TOOLS, unix_path
from inventory_recipes import check_unwritable_shares
from recipe_files import copy_recipes


def main():
    parser = wine_env.argument_parser()
    parser.add_argument("kind", choices=["read-only", "full"])
    parser.add_argument("platform")
    options = parser.parse_args()
    wine_env.require_bits(options.bits)
    platforms.require_runnable([options.platform])
    platforms.apply(options.prefix, options.bits, options.platform)
    tools = unix_path(options.prefix, TOOLS)
    shutil.rmtree(tools, ignore_errors=True)
    tools.mkdir(parents=True)
    copy_recipes(["inventory", "oskavel-line"], tools)
    options.own_line = None  # the words of its row are not what these cases check
    options.cmd = CMD64
    options.tools_windows = TOOLS
    options.system32 = unix_path(options.prefix, r"C:\windows\system32")
    base = pathlib.Path(options.bin).resolve() / f"inventory_{options.kind}"
    shutil.rmtree(base, ignore_errors=True)
    base.mkdir(parents=True)
    fail = wine_env.Failures()
    try:
        not_made = check_unwritable_shares(fail, options, tools, base, [options.kind])
    finally:
        shutil.rmtree(tools, ignore_errors=True)
        shutil.rmtree(base, ignore_errors=True)
    if not_made and not fail.items:
        print(f"skipped: no {options.kind} share could be made on this machine (see above)")
        return wine_env.SKIPPED
    return fail.report()


if __name__ == "__main__":
    sys.exit(main())
