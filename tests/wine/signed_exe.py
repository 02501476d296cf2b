#!/usr/bin/python3
"""A signed exe runs as the unsigned one does: signed by the release's step
with a throwaway key, its report and its summary line under Wine are the
unsigned exe's, byte for byte, with the same exit status.

usage: signed_exe.py --bin DIR --prefix PREFIX --bits 32|64 PLATFORM EXE"""
import pathlib
import shutil
import sys
import tempfile

import platforms
import wine_env

from win32 import throwaway_keys


def main():
    parser = wine_env.argument_parser()
    parser.add_argument("platform")
    parser.add_argument("exe")
    options = parser.parse_args()
    wine_env.require_bits(options.bits)
    platforms.require_runnable([options.platform])
    work = pathlib.Path(tempfile.mkdtemp(prefix="oskavel-signed-"))
    try:
        keys = throwaway_keys.make(work)
        signed = work / "signed" / "oskavel.exe"
        signed.parent.mkdir()
        shutil.copy(options.exe, signed)
        done = throwaway_keys.sign(
            signed, ["--pkcs12", keys.pkcs12, "--password-file", keys.password_file]
        )
        if done.returncode != 0:
            raise SystemExit(f"FAIL sign-exe.sh exited with {done.returncode}: {done.stderr}")
        passed, said = throwaway_keys.verify(signed, keys.ca)
        if not passed:
            raise SystemExit(f"FAIL the signed copy does not verify: {said}")

        platforms.apply(options.prefix, options.bits, options.platform)
        modes = [[], ["/batch"]]
        exes = [wine_env.windows_path(options.exe), wine_env.windows_path(signed)]
        runs = wine_env.run_at_once(
            options.prefix, [[exe, *args] for exe in exes for args in modes]
        )
        fail = wine_env.Failures()
        for index, args in enumerate(modes):
            (status, output), (signed_status, signed_output) = runs[index], runs[len(modes) + index]
            what = " ".join(args) or "the report"
            fail.check(status == 0, f"{what}: the unsigned exe's exit status is {status}")
            fail.check(
                (signed_status, signed_output) == (status, output),
                f"{what}: the signed exe gives status {signed_status} and {signed_output!r}, "
                f"the unsigned one {status} and {output!r}",
            )
            print(f"{what}: {len(output)} bytes, status {status}, the same signed and unsigned")
        return fail.report()
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
