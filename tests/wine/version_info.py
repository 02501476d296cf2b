#!/usr/bin/python3
"""The exe's version resource as Windows tools see it: version_info_reader.exe
asks version.dll under Wine (GetFileVersionInfoW, VerQueryValueW) and the
answers must be the build's version (X.Y.Z, or X.Y.Z-dev with the
pre-release flag between releases) and the project's own strings.

usage: version_info.py --bin DIR --prefix PREFIX --bits 32|64 --version VERSION
                       [--program oskavel|oskavel-table] EXE..."""
import pathlib
import sys

import wine_env

from win32 import expected_version_info as expected


def quoted(text):
    """The reader's quoting: printable ASCII as is, anything else escaped."""
    return (
        '"'
        + "".join(
            ch if 0x20 <= ord(ch) < 0x7F and ch not in '"\\' else f"\\u{ord(ch):04X}" for ch in text
        )
        + '"'
    )


def expected_answers(build_version, program):
    text = expected.numbers_text(build_version)
    answers = {
        "fixed.signature": f"0x{expected.SIGNATURE:08X}",
        "fixed.file_version": text,
        "fixed.product_version": text,
        "fixed.file_flags": f"0x{expected.file_flags(build_version):08X}",
        "fixed.file_os": f"0x{expected.FILE_OS:08X}",
        "fixed.file_type": f"0x{expected.FILE_TYPE:08X}",
        "fixed.file_date": "0x0000000000000000",
        "translation": f"{expected.LANGUAGE:04X}{expected.CODE_PAGE:04X}",
    }
    for name, value in expected.expected_strings(build_version, program).items():
        answers["string." + name] = quoted(value)
    # A name the resource does not hold must read as absent, or the reader
    # would show anything it is asked for.
    answers["string.CompanyName"] = "(absent)"
    return answers


def main():
    parser = wine_env.argument_parser()
    parser.add_argument("--version", required=True)
    parser.add_argument("--program", choices=sorted(expected.PROGRAM_STRINGS), default="oskavel")
    parser.add_argument("exes", nargs="+")
    opts = parser.parse_args()
    wine_env.require_bits(opts.bits)

    reader = pathlib.Path(opts.bin) / "version_info_reader.exe"
    wanted = expected_answers(opts.version, opts.program)
    names = [key[len("string.") :] for key in wanted if key.startswith("string.")]
    fail = wine_env.Failures()
    for exe in opts.exes:
        status, out = wine_env.run(opts.prefix, [str(reader), wine_env.windows_path(exe), *names])
        text = out.decode(errors="replace")
        answers = wine_env.parse_answers(text)
        print(f"{exe} as version.dll reads it (status {status}):")
        print(text.rstrip())
        if not fail.check(status == 0, f"{exe}: reader exited with {status}"):
            continue
        for key, value in wanted.items():
            fail.check(
                answers.get(key) == value, f"{exe}: {key} = {answers.get(key)}, expected {value}"
            )
    return fail.report()


if __name__ == "__main__":
    sys.exit(main())
