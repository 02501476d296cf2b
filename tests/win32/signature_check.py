#!/usr/bin/python3
"""The trust guide's check of a signed download against one's own rebuild: put
the download's signature on the rebuilt exe and compare every byte. It runs
as written, in the folders the rebuild commands leave, on downloads made
here with a throwaway key: the genuine one passes, and one with bytes
hidden in its certificate table fails, although osslsigncode still calls
its signature valid and taking the signature off gives back the rebuilt exe
(the comparison the check replaces, shown for the record).

usage: signature_check.py GUIDE TESTED_EXE"""
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile

import pefile

import throwaway_keys
from support import unsigned_download
from support.document_markers import SIGNATURE_CHECK
from support.failures import Failures

SECURITY = pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_SECURITY"]
HIDDEN = b"\xa5" * 136


def hidden_in_certificate_table(signed, altered):
    """`signed` with HIDDEN added at the end of its certificate, the
    certificate's and the table's sizes raised to match, and the header's
    checksum made right again: what someone would ship who wanted extra
    bytes to pass unseen."""
    data = bytearray(signed.read_bytes())
    pe = pefile.PE(data=bytes(data), fast_load=True)
    table = pe.OPTIONAL_HEADER.DATA_DIRECTORY[SECURITY]
    (length,) = struct.unpack_from("<I", data, table.VirtualAddress)
    end = table.VirtualAddress + length
    data[end:end] = HIDDEN
    struct.pack_into("<I", data, table.VirtualAddress, length + len(HIDDEN))
    struct.pack_into("<I", data, table.get_file_offset() + 4, table.Size + len(HIDDEN))
    pe = pefile.PE(data=bytes(data), fast_load=True)
    pe.OPTIONAL_HEADER.CheckSum = pe.generate_checksum()
    altered.write_bytes(pe.write())


def changed_code(signed, altered):
    """`signed` with one byte of its code changed."""
    data = bytearray(signed.read_bytes())
    pe = pefile.PE(data=bytes(data), fast_load=True)
    text = next(s for s in pe.sections if s.Name.rstrip(b"\0") == b".text")
    data[text.PointerToRawData + text.SizeOfRawData // 2] ^= 0xFF
    altered.write_bytes(data)


def run_check(commands, download, rebuilt, folder):
    """The check, run in the source folder of a rebuild laid out as the
    rebuild commands leave it: ../download/oskavel.exe, build/oskavel.exe."""
    (folder / "download").mkdir(parents=True)
    (folder / "source" / "build").mkdir(parents=True)
    shutil.copy(download, folder / "download" / "oskavel.exe")
    shutil.copy(rebuilt, folder / "source" / "build" / "oskavel.exe")
    return subprocess.run(
        ["bash", "-euo", "pipefail", "-c", commands],
        cwd=folder / "source",
        capture_output=True,
        text=True,
        env=unsigned_download.environment(),
    )


def without_signature(exe, folder):
    stripped = folder / "stripped.exe"
    throwaway_keys.remove_signature(exe, stripped)
    return stripped.read_bytes()


def main():
    if len(sys.argv) != 3:
        print(__doc__.rstrip(), file=sys.stderr)
        return 2
    guide, tested = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]).resolve()
    found = SIGNATURE_CHECK.findall(guide.read_text(encoding="utf-8"))
    if len(found) != 1:
        return Failures([f"{guide} has {len(found)} signature checks, not one"]).report()
    fail = Failures()
    work = pathlib.Path(tempfile.mkdtemp(prefix="oskavel-signature-check-"))
    try:
        (work / "keys").mkdir()
        keys = throwaway_keys.make(work / "keys")
        signed = work / "signed" / "oskavel.exe"
        signed.parent.mkdir()
        shutil.copy(tested, signed)
        done = throwaway_keys.sign(
            signed, ["--pkcs12", keys.pkcs12, "--password-file", keys.password_file]
        )
        if done.returncode != 0:
            return Failures([f"sign-exe.sh exited with {done.returncode}: {done.stderr}"]).report()
        hidden, changed = work / "hidden.exe", work / "changed.exe"
        hidden_in_certificate_table(signed, hidden)
        changed_code(signed, changed)
        # (what the download is, its file, whether the check must pass)
        cases = [
            ("the signed download", signed, True),
            (
                f"the download with {len(HIDDEN)} bytes hidden in its certificate table",
                hidden,
                False,
            ),
            ("the download with a byte of code changed", changed, False),
        ]
        for index, (what, download, passes) in enumerate(cases):
            done = run_check(found[0], download, tested, work / f"check{index}")
            said = done.stdout.strip().splitlines() or done.stderr.strip().splitlines() or [""]
            fail.check(
                (done.returncode == 0) == passes,
                f"{what}: the check ended with {done.returncode}: {done.stdout}{done.stderr}",
            )
            verified, _ = throwaway_keys.verify(download, keys.ca)
            stripped = without_signature(download, work / f"check{index}")
            print(
                f"{what}: the check ends with {done.returncode} ({said[-1]}); "
                f"osslsigncode verify: {'ok' if verified else 'failed'}; without its signature "
                f"{'the same as' if stripped == tested.read_bytes() else 'unlike'} the rebuild"
            )
        return fail.report(passed="the signature check tells the download from altered copies")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
