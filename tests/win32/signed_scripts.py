#!/usr/bin/python3
"""The PowerShell module and scripts of a zip that cpack makes with a key
(a throwaway authority and certificate of this run): each is signed so that
it verifies against that authority, its signature taken off gives back the
source's file byte for byte, it stays UTF-8 with a BOM and CR LF line ends,
parses in the form Windows PowerShell 5.1 reads (check-51.ps1) and imports,
and SHA256SUMS holds the signed file's digest.

usage: signed_scripts.py CPACK BUILD_DIR ZIP_NAME SOURCE_DIR PWSH_SH"""
import hashlib
import pathlib
import shutil
import subprocess
import sys
import tempfile
import zipfile

import throwaway_keys
from support import unsigned_download
from support.failures import Failures

SUFFIXES = (".ps1", ".psm1", ".psd1")
# osslsigncode puts a blank line between the script and the block.
BEGIN = b"# SIG # Begin signature block\r\n"
END = b"# SIG # End signature block\r\n"


def check_file(fail, name, signed, source, keys, sums, work):
    data = signed.read_bytes()
    passed, said = throwaway_keys.verify(signed, keys.ca)
    fail.check(passed, f"{name} does not verify against the key's authority: {said}")
    fail.check(data.startswith(b"\xef\xbb\xbf"), f"{name} lost its BOM")
    fail.check(
        data.count(b"\n") == data.count(b"\r\n") and data.count(b"\r") == data.count(b"\r\n"),
        f"{name} has a line end other than CR LF",
    )
    original = source.read_bytes()
    fail.check(
        data.startswith(original)
        and data[len(original) :].startswith(b"\r\n" + BEGIN)
        and data.count(BEGIN) == 1
        and data.endswith(END),
        f"{name}: not the source's file followed by one signature block",
    )
    unsigned = work / "unsigned" / signed.name
    unsigned.parent.mkdir(exist_ok=True)
    throwaway_keys.remove_signature(signed, unsigned)
    fail.check(
        unsigned.read_bytes() == original,
        f"{name} without its signature is not the source's file byte for byte",
    )
    digest = hashlib.sha256(data).hexdigest()
    fail.check(f"{digest}  {name}" in sums, f"SHA256SUMS does not give {name} the signed digest")


def check_powershell_reads(fail, pwsh, unpacked, source):
    """check-51.ps1 over the signed files, and the signed module imported."""
    checker = source / "tests" / "powershell" / "check-51.ps1"
    module = unpacked / "powershell" / "Oskavel" / "Oskavel.psd1"
    done = subprocess.run(
        [
            pwsh,
            "-Command",
            f"& '{checker}' '{unpacked / 'powershell'}'; if ($LASTEXITCODE -ne 0) {{ exit 1 }}; "
            f"Import-Module -Name '{module}'; (Get-Command -Module Oskavel).Name -join ' '",
        ],
        capture_output=True,
        text=True,
        timeout=300,
    )
    sys.stdout.write(done.stdout)
    fail.check(done.returncode == 0, f"PowerShell refused the signed files: {done.stderr}")
    fail.check(
        "Get-OskavelVersion Import-OskavelTable" in done.stdout,
        "the signed module does not export its commands",
    )


def osslsigncode_signs_scripts(source):
    """Whether this machine's osslsigncode knows PowerShell scripts, asked as
    the signing step asks it: Debian 12's 2.5 calls them an unrecognized file
    type, and the release then ships them unsigned, saying so."""
    said = subprocess.run(
        ["osslsigncode", "verify", "-in", str(source / "powershell/Oskavel/Oskavel.psd1")],
        capture_output=True,
        text=True,
    )
    return "Unrecognized file type" not in said.stdout + said.stderr


def main():
    cpack, build_dir, zip_name, source, pwsh = sys.argv[1:]
    build_dir, source = pathlib.Path(build_dir), pathlib.Path(source)
    if not osslsigncode_signs_scripts(source):
        print("SKIP: this machine's osslsigncode cannot sign PowerShell scripts")
        return 77
    fail = Failures()
    work = pathlib.Path(tempfile.mkdtemp(prefix="oskavel-signed-scripts-"))
    try:
        (work / "keys").mkdir()
        keys = throwaway_keys.make(work / "keys")
        env = unsigned_download.environment(
            OSKAVEL_SIGN_PKCS12=keys.pkcs12, OSKAVEL_SIGN_PASSWORD_FILE=keys.password_file
        )
        folder = work / "package"
        folder.mkdir()
        done = unsigned_download.run_cpack(cpack, build_dir, folder, env)
        made = folder / zip_name
        if done.returncode != 0 or not made.is_file():
            raise SystemExit(
                f"FAIL cpack with a key exited with {done.returncode}: {done.stdout}{done.stderr}"
            )
        unpacked = work / "unpacked"
        with zipfile.ZipFile(made) as archive:
            archive.extractall(unpacked)
        sums = (unpacked / "SHA256SUMS").read_text().replace("\r\n", "\n")
        names = sorted(
            str(path.relative_to(unpacked))
            for path in unpacked.rglob("*")
            if path.suffix in SUFFIXES
        )
        fail.check(len(names) >= 3, f"the zip holds {names}, not the module and its scripts")
        for name in names:
            check_file(fail, name, unpacked / name, source / name, keys, sums, work)
            print(f"{name}: signed, verified, the source's bytes before its signature block")
        check_powershell_reads(fail, pwsh, unpacked, source)
        return fail.report()
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
