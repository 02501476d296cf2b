#!/usr/bin/python3
"""Get-OskavelVersion over the real exe: a shell script that starts the exe
under Wine, in the test's own prefix set to the platform, stands in for
oskavel.exe, and the module run by PowerShell must give the platform's
version as numbers and its purpose, and the stand-in as the exe it ran.

usage: powershell_module.py --bin DIR --prefix PREFIX --bits 32|64
                            --pwsh PWSH_SH --module PSD1 PLATFORM EXE BUILD"""
import pathlib
import shlex
import shutil
import subprocess
import sys
import tempfile

import platforms
import wine_env

# What the module's object gives, one `name = value` line each, with the
# type of each number: a number read as text would pass a comparison in
# PowerShell and fail an admin's -is [int].
ASK = r"""
$ErrorActionPreference = 'Stop'
Import-Module -Name $env:OSKAVEL_MODULE -Force
$v = Get-OskavelVersion -Path $env:OSKAVEL_STAND_IN
foreach ($name in 'Purpose', 'Major', 'Minor', 'Build', 'SP', 'Path') {
    "$name = $($v.$name)"
    "$name.type = $($v.$name.GetType().FullName)"
}
"""


def stand_in(folder, prefix, exe):
    """FOLDER/oskavel.exe: a shell script that runs EXE under Wine in
    PREFIX with the stand-in's arguments, its output and status EXE's."""
    script = folder / "oskavel.exe"
    script.write_text(
        "#!/bin/sh\n"
        f"WINEPREFIX={shlex.quote(str(pathlib.Path(prefix).resolve()))}\n"
        "export WINEPREFIX\n"
        f'exec {shlex.quote(wine_env.WINE_SH)} {shlex.quote(wine_env.windows_path(exe))} "$@"\n'
    )
    script.chmod(0o755)
    return script


def main():
    parser = wine_env.argument_parser()
    parser.add_argument("--pwsh", required=True)
    parser.add_argument("--module", required=True)
    parser.add_argument("platform")
    parser.add_argument("exe")
    parser.add_argument("build", type=int)
    options = parser.parse_args()
    wine_env.require_bits(options.bits)
    platforms.require_runnable([options.platform])
    platform = platforms.describe(options.platform)
    platforms.apply(options.prefix, options.bits, options.platform)

    work = pathlib.Path(tempfile.mkdtemp(prefix="oskavel-pwsh-wine-"))
    try:
        exe = stand_in(work, options.prefix, options.exe)
        env = wine_env.environment(options.prefix)
        env["OSKAVEL_MODULE"] = str(pathlib.Path(options.module).resolve())
        env["OSKAVEL_STAND_IN"] = str(exe)
        done = subprocess.run(
            [options.pwsh, "-Command", ASK],
            env=env,
            cwd=work,
            stdin=subprocess.DEVNULL,
            capture_output=True,
            text=True,
            timeout=wine_env.time_limit(300),
        )
        print(done.stdout, end="")
        print(done.stderr, end="", file=sys.stderr)
        if done.returncode != 0:
            raise SystemExit(f"FAIL PowerShell ended with status {done.returncode}")
        got = wine_env.parse_answers(done.stdout)
        wanted = {
            "Purpose": platform.purpose,
            "Purpose.type": "System.String",
            "Major": str(platform.major),
            "Major.type": "System.Int32",
            "Minor": str(platform.minor),
            "Minor.type": "System.Int32",
            "Build": str(options.build),
            "Build.type": "System.Int32",
            "SP": "SP",
            "Path": str(exe),
        }
        fail = wine_env.Failures()
        for key, value in wanted.items():
            fail.check(got.get(key) == value, f"{key} = {got.get(key)}, expected {value}")
        return fail.report()
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
