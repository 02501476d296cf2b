#!/usr/bin/python3
"""The batch recipes that read the line, each file run as it ships by
Wine's cmd.exe against the real exe, on platforms where the answers differ.
What each must print is worked out here from the kernel's version record as
version_probe.exe learns it and from the platform's Windows width, not from
the program's line.

usage: recipes.py --bin DIR --prefix PREFIX --bits 32|64 PLATFORM..."""
import pathlib
import sys

import platforms
import wine_env
from e2e import last_record, number, purpose_word
from recipe_files import recipe_files

RECIPES = ["64-bit", "role", "summary-line", "vista", "windows-11"]
# What the platforms are known to be, so that a wrong reading of the probe
# cannot make a wrong answer look right.
KNOWN = {
    "win11": {"windows-11": "yes", "role": "workstation", "vista": "yes"},
    "win11-24h2": {"windows-11": "yes"},
    "win10-22h2": {"windows-11": "no", "role": "workstation"},
    "win10": {"windows-11": "no"},
    "win7": {"windows-11": "no", "vista": "yes"},
    "server2025": {"windows-11": "no", "role": "server"},
    "server2022-dc": {"windows-11": "no", "role": "domain controller"},
    "winxp64": {"vista": "no", "64-bit": "yes"},
    "app-winxp": {"vista": "no", "64-bit": "yes"},
    "win11-25h2": {"windows-11": "yes"},
    "winxp": {"vista": "no", "64-bit": "no"},
    "win10-x86": {"windows-11": "no", "vista": "yes", "64-bit": "no"},
}


def recipes():
    """{name: batch file text} of the recipes that read the line alone."""
    return {name: text for name, text in recipe_files().items() if name in RECIPES}


def expected_answers(a, platform):
    record = last_record(a)
    purpose = purpose_word(a, record)
    major = number(a, record + ".dwMajorVersion")
    build = number(a, record + ".dwBuildNumber")
    yes = lambda condition: "yes" if condition else "no"
    return {
        "windows-11": f"Windows 11 or later: {yes(purpose == 'WKS' and (major > 10 or (major == 10 and build >= 22000)))}",
        "role": "Role: "
        + {"WKS": "workstation", "SVR": "server", "SDC": "domain controller"}.get(
            purpose, "unknown"
        ),
        "64-bit": f"64-bit Windows: {yes(platform.windows == 64)}",
        "vista": f"Vista or later: {yes(major >= 6)}",
        "summary-line": "Summary line: yes",
    }


def main():
    parser = wine_env.argument_parser()
    parser.add_argument("platforms", nargs="+")
    options = parser.parse_args()
    wine_env.require_bits(options.bits)
    platforms.require_runnable(options.platforms)
    bindir = pathlib.Path(options.bin).resolve()  # the runs' working folder too
    found = recipes()
    fail = wine_env.Failures()
    fail.check(sorted(found) == RECIPES, f"the recipes are {sorted(found)}, not {RECIPES}")
    files = {}
    for name, text in found.items():
        bat = bindir / f"recipe_{name}.bat"
        bat.write_bytes(text.replace("\n", "\r\n").encode("ascii"))
        files[name] = wine_env.windows_path(bat)
    for platform in options.platforms:
        platforms.apply(options.prefix, options.bits, platform)
        # The recipes, written beside the exe, find it by their own folder.
        (probe_status, probe_out), *results = wine_env.run_at_once(
            options.prefix,
            [[str(bindir / "version_probe.exe")]] + [["cmd", "/c", bat] for bat in files.values()],
            cwd=str(bindir),
        )
        answers = wine_env.parse_answers(probe_out.decode("ascii"))
        if not fail.check(
            probe_status == 0 and last_record(answers) is not None,
            f"{platform}: the probe failed with {probe_status}: {probe_out!r}",
        ):
            continue
        expected = expected_answers(answers, platforms.describe(platform))
        for name, answer in KNOWN.get(platform, {}).items():
            fail.check(
                expected[name].endswith(": " + answer),
                f"{platform} {name}: the probe's answers say {expected[name]!r}, the platform is {answer!r}",
            )
        printed = []
        for name, (status, output) in zip(files, results):
            got = output.decode("latin-1").strip()
            printed.append(got)
            fail.check(
                status == 0 and got == expected[name],
                f"{platform} {name}: status {status}, printed {got!r}, expected {expected[name]!r}",
            )
        print(f"{platform}: {'; '.join(printed)}")
    return fail.report()


if __name__ == "__main__":
    sys.exit(main())
