#!/usr/bin/python3
"""The batch recipes on lines that Wine cannot make the program
print: Windows on ARM, an architecture the program does not know (thirteen
words), the usage line, stop messages, and no program at all beside them.
oskavel-sim makes each line from a simulator case; line_replay.exe, copied as oskavel.exe into a folder of its
own with those bytes and that exit status, hands them to the recipes, which
Wine's cmd.exe runs as they ship. What each recipe then prints must be what
the batch-file guide's table of answers says, and the help's batch code,
given the thirteen-word line, must set its variables as the guide's table of
shifted variables says.

usage: recipe_lines.py --bin DIR --prefix PREFIX --bits 64 --sim SIM --guide GUIDE"""
import pathlib
import re
import shutil
import sys

import wine_env
from batch_code import VARIABLES, batch_code
from recipe_files import copy_recipes
from recipes import READER, answer_status, recipes

from support.document_markers import RECIPE_ANSWERS, table_below
from support.document_markers import THIRTEEN_WORDS as SHIFT_MARK

from sim.run_cases import run_case
from sim.simulator import simulate

SIM_FOLDER = pathlib.Path(__file__).resolve().parent.parent / "sim"

# The rows of the guide's table of answers, and the case that makes each line.
LINES = {
    "Windows 11 Pro 24H2 on x64": "summary_windows11_pro_24h2",
    "Windows 10 Pro 22H2 on a 32-bit PC": "summary_windows10_x86",
    "Windows 11 on ARM": "summary_windows11_on_arm",
    "Windows 10 on ARM": "summary_windows10_on_arm",
    "Thirteen words (Not recognized)": "summary_architecture_not_recognized",
    "Usage line (oskavel.exe -batch)": "usage_bad_switch_in_batch_file",
    "Stop: no ntdll (one line)": "stop_ntdll_missing",
    "Stop: RtlGetVersion fails": "stop_rtlgetversion_fails",
    "Stop: no GetVersion": "stop_getversion_missing",
    "No oskavel.exe found": None,
}
THIRTEEN_WORDS = "summary_architecture_not_recognized"
TRUST = "summary-line"


def marked_table(text, mark):
    """The rows of the Markdown table right below the mark, as lists of
    cells with backticks and bold marks taken off; the header row first."""
    rows = table_below(text, mark)
    return rows and [[re.sub(r"[`*]", "", cell).strip() for cell in row] for row in rows]


def answer(output):
    """What a recipe answered: its last line after the question's colon."""
    lines = [l for l in output.decode("latin-1").split("\r\n") if l.strip()]
    return lines[-1].partition(": ")[2] if lines else ""


def fields_script(sim):
    """The help's batch code, as the program prints it, and a line per
    variable showing what it holds."""
    code = batch_code(simulate(sim, "", ["/?"]).stdout.decode("latin-1"))
    lines = ["@echo off", "SETLOCAL ENABLEEXTENSIONS", *code] + [
        f"echo {name}=[%{name}%]" for name in VARIABLES
    ]
    return "\r\n".join(lines) + "\r\n"


def replay_folder(options, case, found, fields):
    """A folder where `oskavel.exe` prints what the program prints for the
    case (for no case, a folder without it), with the recipes and, for the
    thirteen-word case, the help's code as `fields.bat`; returns it and the
    program's (status, output), or None for no case."""
    folder = pathlib.Path(options.bin).resolve() / "recipe_lines" / (case or "no_exe")
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    made = None
    if case:
        _, _, made = run_case(options.sim, SIM_FOLDER / "cases" / f"{case}.case")
        shutil.copy(pathlib.Path(options.bin) / "line_replay.exe", folder / "oskavel.exe")
        (folder / "replay-output.bin").write_bytes(made.stdout)
        (folder / "replay-status.txt").write_text(str(made.returncode))
    copy_recipes(found + [READER], folder)
    if case == THIRTEEN_WORDS:
        (folder / "fields.bat").write_bytes(fields.encode("latin-1"))
    return folder, made and (made.returncode, made.stdout)


def main():
    parser = wine_env.argument_parser()
    parser.add_argument("--sim", required=True)
    parser.add_argument("--guide", required=True)
    options = parser.parse_args()
    wine_env.require_bits(options.bits)
    text = pathlib.Path(options.guide).read_text()
    found = recipes()
    fail = wine_env.Failures()
    table = marked_table(text, RECIPE_ANSWERS)
    shift = marked_table(text, SHIFT_MARK)
    if not fail.check(
        table and shift, "the guide lacks its table of answers or of shifted variables"
    ):
        return fail.report()
    names = table[0][1:]
    fail.check(
        sorted(names) == sorted(found),
        f"the table of answers has columns {names}, the recipes are " f"{sorted(found)}",
    )
    fail.check(TRUST in found, f"there is no recipe {TRUST}")
    rows = {row[0]: row[1:] for row in table[1:]}
    fail.check(
        sorted(rows) == sorted(LINES),
        f"the table of answers has rows {sorted(rows)}, not {sorted(LINES)}",
    )
    shown_shift = {row[0]: row[-1] for row in shift[1:] if row[0].startswith("__")}
    fail.check(
        sorted(shown_shift) == sorted(VARIABLES),
        f"the table of shifted variables names {sorted(shown_shift)}, not the help's {VARIABLES}",
    )
    runnable = [name for name in names if name in found]
    fields = fields_script(options.sim)
    for label, case in LINES.items():
        folder, program = replay_folder(options, case, found, fields)
        shown = dict(zip(names, rows.get(label, [])))
        replay = [[str(folder / "oskavel.exe"), "/batch"]] if program else []
        commands = replay + [["cmd", "/c", f"{name}.cmd"] for name in runnable]
        if case == THIRTEEN_WORDS:
            commands.append(["cmd", "/c", "fields.bat"])
        results = wine_env.run_at_once(options.prefix, commands, cwd=str(folder))
        if program:
            replayed, *results = results
            if not fail.check(
                replayed == program,
                f"{label}: the replay gives status {replayed[0]} and "
                f"{replayed[1]!r}, the program {program[0]} and {program[1]!r}",
            ):
                continue
        printed = []
        for name, (recipe_status, recipe_output) in zip(runnable, results):
            got = answer(recipe_output)
            printed.append(got)
            fail.check(
                got == shown.get(name),
                f"{label}, {name}: the recipe answers {got!r}, the guide says "
                f"{shown.get(name)!r}",
            )
            # The summary-line recipe's no is a no: it always knows.
            status = 1 if name == TRUST and got != "yes" else answer_status(f": {got}")
            fail.check(
                recipe_status == status,
                f"{label}, {name}: exit status {recipe_status} after {got!r}",
            )
        if case == THIRTEEN_WORDS:
            fields = results[-1][1].decode("latin-1")
            held = dict(re.findall(r"^(__[\w.]+)=\[(.*)\]\r?$", fields, re.MULTILINE))
            for name in VARIABLES:
                fail.check(
                    held.get(name) == shown_shift.get(name),
                    f"{label}: the help's code sets {name} to {held.get(name)!r}, the guide says "
                    f"{shown_shift.get(name)!r}",
                )
        print(f"{label}: {'; '.join(printed)}")
    return fail.report()


if __name__ == "__main__":
    sys.exit(main())
