#!/usr/bin/python3
"""The download holds what was tested: cpack's zip carries exactly the exe the
other tests ran, the project's README, LICENSE and CHANGELOG.md, and checksums
of all four that sha256sum -c accepts once the zip is unpacked. The text
files, the checksums among them, have CR LF line ends for Notepad, and say
the same as the source tree's LF files.

usage: package_contents.py CPACK BUILD_DIR ZIP_NAME TESTED_EXE README
(LICENSE and CHANGELOG.md are taken from the README's folder)"""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import zipfile

from support.failures import Failures

DOCUMENTS = ["README.md", "LICENSE", "CHANGELOG.md"]  # the source tree's, with CR LF ends
SUMMED = {"oskavel.exe", *DOCUMENTS}
TEXT_FILES = [*DOCUMENTS, "SHA256SUMS"]
EXPECTED = SUMMED | {"SHA256SUMS"}


def line_end_problem(data):
    """What is wrong with a file that must end each line, the last one too,
    with CR LF; None when nothing is."""
    crlf = data.count(b"\r\n")
    lone = data.count(b"\n") + data.count(b"\r") - 2 * crlf
    if lone:
        return f"{lone} lone LF or CR beside {crlf} CR LF"
    if not data.endswith(b"\r\n"):
        return "its last line has no CR LF"
    return None


def as_shipped(data):
    return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def check(cpack, build_dir, zip_name, tested_exe, readme, work):
    done = subprocess.run(
        [cpack, "--config", str(build_dir / "CPackConfig.cmake"), "-B", str(work)],
        cwd=work,
        capture_output=True,
        text=True,
    )
    if done.returncode != 0:
        sys.stdout.write(done.stdout + done.stderr)
        return [f"cpack exited with {done.returncode}"]
    package = work / zip_name
    if not package.is_file():
        made = sorted(p.name for p in work.glob("*.zip"))
        return [f"no {zip_name}; cpack made {made}"]

    problems = []
    unpacked = work / "unpacked"
    with zipfile.ZipFile(package) as archive:
        names = set(archive.namelist())
        if names != EXPECTED:
            problems.append(f"zip holds {sorted(names)}, expected {sorted(EXPECTED)}")
        archive.extractall(unpacked)
    if "oskavel.exe" in names:
        if (unpacked / "oskavel.exe").read_bytes() != tested_exe.read_bytes():
            problems.append(f"the zip's oskavel.exe is not the tested {tested_exe}")
    for name in DOCUMENTS:
        if name in names and (unpacked / name).read_bytes() != as_shipped(
            (readme.parent / name).read_bytes()
        ):
            problems.append(f"the zip's {name} is not the project's with CR LF line ends")
    for name in TEXT_FILES:
        problem = line_end_problem((unpacked / name).read_bytes()) if name in names else None
        if problem:
            problems.append(f"the zip's {name}: {problem}")
    if "SHA256SUMS" in names:
        lines = (unpacked / "SHA256SUMS").read_text().splitlines()
        listed = {line.split("  ", 1)[-1] for line in lines}
        if listed != SUMMED or len(lines) != len(SUMMED):
            problems.append(
                f"SHA256SUMS lists {lines}, expected one line for each of {sorted(SUMMED)}"
            )
        verify = subprocess.run(
            ["sha256sum", "--strict", "-c", "SHA256SUMS"],
            cwd=unpacked,
            capture_output=True,
            text=True,
        )
        print(verify.stdout.rstrip())
        if verify.returncode != 0:
            problems.append(f"sha256sum -c failed: {verify.stderr.strip()}")
    print(f"{zip_name}: {sorted(names)}")
    return problems


def main():
    cpack = sys.argv[1]
    build_dir, tested_exe, readme = (
        pathlib.Path(p).resolve() for p in (sys.argv[2], sys.argv[4], sys.argv[5])
    )
    zip_name = sys.argv[3]
    work = pathlib.Path(tempfile.mkdtemp(prefix="oskavel-package-"))
    try:
        problems = check(cpack, build_dir, zip_name, tested_exe, readme, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return Failures(problems).report()


if __name__ == "__main__":
    sys.exit(main())
