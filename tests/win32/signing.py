#!/usr/bin/python3
"""The signing step, tried with a certificate authority and a code-signing
certificate that this run makes and throws away: each way of giving the key
signs the exe so that it verifies against that authority and no other, with
and without a time stamp, one changed byte breaks the signature, and taking
the signature off gives back the unsigned exe byte for byte (the README's
check of a signed download against a rebuild is signature_check.py's). A
signing setting without a key, a key given wrongly or a signature that does
not verify once made stops the step with its reason, naming only files
that are there, and the exe untouched; no signing setting at all leaves it
unsigned, saying so. Which certificates and keys the step refuses is
tests/scripts/signing_rules_test.py's, without the build. The zip that cpack
makes with a key holds the signed exe and SHA256SUMS its digest; with a
refused key (a DSA one among them) cpack makes no zip and no SHA256SUMS and
removes an earlier run's zip; every zip is 0644, even under umask 077.

usage: signing.py CPACK BUILD_DIR ZIP_NAME TESTED_EXE"""
import hashlib
import pathlib
import shutil
import subprocess
import sys
import tempfile
import zipfile

import pefile

import throwaway_keys
from support import unsigned_download
from support.failures import Failures

SIGNED_LINE = "sign-exe.sh: signed oskavel.exe"
UNSIGNED_LINE = "sign-exe.sh: oskavel.exe left unsigned: no key given"
# Nothing that listens: a time-stamp server that cannot be reached.
DEAD_SERVER = "http://127.0.0.1:9/"


def ways_of_giving_the_key(keys, time_stamp_url):
    """(what, arguments, environment) for each way a publisher gives a key."""
    password = throwaway_keys.PASSWORD
    return [
        (
            "a PKCS#12 file and a password file as arguments",
            ["--pkcs12", keys.pkcs12, "--password-file", keys.password_file],
            {},
        ),
        (
            "a PKCS#12 file and its password in the environment",
            [],
            {"OSKAVEL_SIGN_PKCS12": keys.pkcs12, "OSKAVEL_SIGN_PASSWORD": password},
        ),
        (
            "a certificate and its key in the environment",
            [],
            {
                "OSKAVEL_SIGN_CERT": keys.cert,
                "OSKAVEL_SIGN_KEY": keys.key,
                "OSKAVEL_SIGN_CA": keys.ca,
            },
        ),
        (
            "a certificate after its authority's in one file, and its key",
            ["--cert", keys.chain, "--key", keys.key],
            {},
        ),
        (
            "a certificate naming no key usage nor constraints, and its key",
            ["--cert", keys.plain[0], "--key", keys.plain[1], "--ca", keys.ca],
            {},
        ),
        (
            "a DER certificate and its key",
            ["--cert", keys.der, "--key", keys.key, "--ca", keys.ca],
            {},
        ),
        (
            "a certificate and its key under a password as arguments",
            ["--cert", keys.cert, "--key", keys.locked_key, "--ca", keys.ca]
            + ["--password-file", keys.password_file],
            {},
        ),
        (
            "a PKCS#12 file, its password and a time-stamp server in the environment",
            [],
            {
                "OSKAVEL_SIGN_PKCS12": keys.pkcs12,
                "OSKAVEL_SIGN_PASSWORD": password,
                "OSKAVEL_SIGN_TIMESTAMP_URL": time_stamp_url,
            },
        ),
    ]


def dsa_certificate(keys):
    """(certificate, key) of a code-signing certificate from the authority
    for a DSA key, which the step refuses."""
    key = throwaway_keys.new_key(keys.folder, "dsa", "DSA", "dsa_paramgen_bits:1024")
    return throwaway_keys.issue(keys.folder, "dsa", "signer.cnf", "-days 2", key), key


def settings_without_a_key(keys, time_stamp_url):
    """(what, arguments, environment, words of the reason) for each signing
    setting given alone: each means a key was meant, and forgotten."""
    return [
        (
            "a password file without a key",
            ["--password-file", keys.password_file],
            {},
            "a password file given, but no key",
        ),
        (
            "a password in the environment without a key",
            [],
            {"OSKAVEL_SIGN_PASSWORD": throwaway_keys.PASSWORD},
            "OSKAVEL_SIGN_PASSWORD given, but no key",
        ),
        (
            "a time-stamp server without a key",
            [],
            {"OSKAVEL_SIGN_TIMESTAMP_URL": time_stamp_url},
            "a time-stamp server given, but no key",
        ),
        (
            "an authority without a key",
            ["--ca", keys.ca],
            {},
            "an authority to verify against given, but no key",
        ),
        (
            "an authority for the time stamp and a password file without a key",
            [],
            {
                "OSKAVEL_SIGN_TIMESTAMP_CA": keys.ca,
                "OSKAVEL_SIGN_PASSWORD_FILE": keys.password_file,
            },
            "a password file, an authority for the time stamp given, but no key",
        ),
    ]


def missing_files_named(said, given):
    """The absolute paths in the message `said` that name nothing and are
    not among the `given` ones: a file the step made and removed means
    nothing to the publisher."""
    words = (word.strip("()[]:,;'\"") for word in said.split())
    return [
        word
        for word in words
        if word.startswith("/") and word not in given and not pathlib.Path(word).exists()
    ]


def wrong_ways(keys, time_stamp_url):
    """(what, arguments, environment, words of the reason) that must stop
    the step: a signing setting without a key, the key given wrongly, or a
    signature that does not verify once made."""
    p12 = {"OSKAVEL_SIGN_PKCS12": keys.pkcs12, "OSKAVEL_SIGN_PASSWORD_FILE": keys.password_file}
    pair = {"OSKAVEL_SIGN_CERT": keys.cert, "OSKAVEL_SIGN_KEY": keys.key}
    return [
        *settings_without_a_key(keys, time_stamp_url),
        ("a certificate without its key", [], {"OSKAVEL_SIGN_CERT": keys.cert}, "needs its key"),
        ("a key without its certificate", ["--key", keys.key], {}, "needs its key"),
        ("a PKCS#12 file and a certificate", ["--cert", keys.cert], p12, "not both"),
        (
            "a PKCS#12 file that is not there",
            ["--pkcs12", keys.pkcs12.with_suffix(".none")],
            {},
            "cannot read",
        ),
        (
            "a PKCS#12 file, given the wrong password",
            [],
            {"OSKAVEL_SIGN_PKCS12": keys.pkcs12, "OSKAVEL_SIGN_PASSWORD": "wrong"},
            "wrong password",
        ),
        ("a certificate with no authority named", [], pair, "--ca FILE"),
        (
            "a certificate after an authority that did not issue it, and its key",
            ["--cert", keys.wrong_chain, "--key", keys.key],
            {},
            f"does not verify against the chain given in {keys.wrong_chain}",
        ),
        (
            "a signature checked against an authority that did not issue it",
            ["--ca", keys.other_ca],
            p12,
            "does not verify against",
        ),
        (
            "a time stamp checked against an authority that did not issue it",
            ["--timestamp", time_stamp_url, "--timestamp-ca", keys.other_ca],
            p12,
            "time stamp",
        ),
        ("a time-stamp server that cannot be reached", ["--timestamp", DEAD_SERVER], p12, ""),
    ]


def check_signing(fail, exe, keys, work):
    """Signs a copy of `exe` each way and refuses each wrong way; returns
    one signed copy."""
    with throwaway_keys.time_stamp_server(keys) as url:
        check_refusals(fail, exe, keys, url, work)
        return sign_each_way(fail, exe, keys, url, work)


def sign_each_way(fail, exe, keys, time_stamp_url, work):
    unsigned = exe.read_bytes()
    signed = None
    for index, (what, args, settings) in enumerate(ways_of_giving_the_key(keys, time_stamp_url)):
        copy = work / f"way{index}" / "oskavel.exe"
        copy.parent.mkdir()
        shutil.copy(exe, copy)
        done = throwaway_keys.sign(copy, args, unsigned_download.environment(**settings))
        if not fail.check(
            done.returncode == 0 and SIGNED_LINE in done.stdout,
            f"{what}: sign-exe.sh exited with {done.returncode}: {done.stdout}{done.stderr}",
        ):
            continue
        passed, said = throwaway_keys.verify(copy, keys.ca)
        fail.check(passed, f"{what}: the signed exe does not verify against its authority: {said}")
        time_stamped = "Timestamp Server Signature verification: ok" in said
        fail.check(
            time_stamped == ("OSKAVEL_SIGN_TIMESTAMP_URL" in settings),
            f"{what}: the signature is {'' if time_stamped else 'not '}time-stamped",
        )
        passed, said = throwaway_keys.verify(copy, keys.other_ca)
        fail.check(not passed, f"{what}: the signed exe verifies against an unrelated authority")
        stripped = copy.with_name("stripped.exe")
        throwaway_keys.remove_signature(copy, stripped)
        fail.check(
            stripped.read_bytes() == unsigned,
            f"{what}: without its signature the exe is not the unsigned one byte for byte",
        )
        signed = signed or copy
    return signed


def middle(section):
    return section.PointerToRawData + section.SizeOfRawData // 2


def der_items(data, start, end):
    """(tag, first byte of the value, end of the value) of each DER item
    from `start` to `end` in `data`."""
    while start < end:
        tag, length = data[start], data[start + 1]
        start += 2
        if length & 0x80:
            size = length & 0x7F
            length = int.from_bytes(data[start : start + size], "big")
            start += size
        yield tag, start, start + length
        start += length


def der_inside(data, item):
    """The items inside the constructed DER item `item`."""
    return list(der_items(data, item[1], item[2]))


def der_value(data, item):
    return data[item[1] : item[2]]


def signed_parts(data, start):
    """(what, first byte, end) of the parts of the Authenticode signature at
    `start` in `data` that every verifier must find intact: the exe's
    digest, the signed attributes, the signature value and the signer's
    certificate. Not the other certificates that travel with it: a verifier
    takes the authority from its own trusted list, so a byte changed in
    their copy may well go unnoticed."""
    content_info = next(der_items(data, start, len(data)))
    signed_data = der_inside(data, der_inside(data, content_info)[1])[0]
    _, _, content, certificates, *_, signer_infos = der_inside(data, signed_data)
    indirect_data = der_inside(data, der_inside(data, content)[1])[0]
    exe_digest = der_inside(data, der_inside(data, indirect_data)[1])[1]
    signer_info = der_inside(data, signer_infos)[0]
    _, issuer_and_serial, _, attributes, _, signature, *_ = der_inside(data, signer_info)
    serial = der_value(data, der_inside(data, issuer_and_serial)[1])
    # A certificate's serial follows its version in what its issuer signs.
    signer_certificate = next(
        signed
        for signed in (der_inside(data, each)[0] for each in der_inside(data, certificates))
        if der_value(data, der_inside(data, signed)[1]) == serial
    )
    return [
        ("the exe's digest that the signature holds", *exe_digest[1:]),
        ("the signed attributes", *attributes[1:]),
        ("the signature value", *signature[1:]),
        ("the signer's certificate", *signer_certificate[1:]),
    ]


def places_to_change(exe):
    """(what, file offset) of one byte in each part that the signature covers
    and of one in each part of the signature that must stay intact."""
    pe = pefile.PE(str(exe), fast_load=True)
    sections = {section.Name.rstrip(b"\0").decode(): section for section in pe.sections}
    table = pe.OPTIONAL_HEADER.DATA_DIRECTORY[
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_SECURITY"]
    ]
    # The table's first entry: an 8-byte header, then the DER signature.
    parts = signed_parts(exe.read_bytes(), table.VirtualAddress + 8)
    return [
        ("a byte of code", middle(sections[".text"])),
        ("a byte of the resources", middle(sections[".rsrc"])),
        *((f"a byte of {what}", (first + end) // 2) for what, first, end in parts),
    ]


def check_changed_bytes(fail, signed, keys, work):
    for what, offset in places_to_change(signed):
        changed = bytearray(signed.read_bytes())
        changed[offset] ^= 0xFF
        copy = work / "changed.exe"
        copy.write_bytes(changed)
        passed, _ = throwaway_keys.verify(copy, keys.ca)
        fail.check(not passed, f"with {what} changed (offset {offset:#x}) the signature verifies")
        print(f"with {what} changed (offset {offset:#x}): {'verifies' if passed else 'refused'}")


def check_refusals(fail, exe, keys, time_stamp_url, work):
    unsigned = exe.read_bytes()
    copy = work / "refused" / "oskavel.exe"
    copy.parent.mkdir()
    for what, args, settings, reason in wrong_ways(keys, time_stamp_url):
        shutil.copy(exe, copy)
        done = throwaway_keys.sign(copy, args, unsigned_download.environment(**settings))
        fail.check(
            done.returncode == 1
            and "oskavel.exe not signed" in done.stderr
            and reason in done.stderr,
            f"{what}: sign-exe.sh exited with {done.returncode}, saying {done.stderr!r}, "
            f"not the reason {reason!r}",
        )
        fail.check(copy.read_bytes() == unsigned, f"{what}: the exe was changed")
        gone = missing_files_named(done.stderr, {*map(str, args), *map(str, settings.values())})
        fail.check(not gone, f"{what}: the reason names files that are not there: {gone}")
        fail.check(
            sorted(p.name for p in copy.parent.iterdir()) == ["oskavel.exe"],
            f"{what}: left {sorted(p.name for p in copy.parent.iterdir())}",
        )
        said = done.stderr.strip().splitlines() or ["(nothing)"]
        print(f"{what}: status {done.returncode}, {said[0]}")
    shutil.copy(exe, copy)
    done = throwaway_keys.sign(copy, [], unsigned_download.environment())
    fail.check(
        done.returncode == 0 and UNSIGNED_LINE in done.stdout and copy.read_bytes() == unsigned,
        f"without a key: status {done.returncode}, {done.stdout!r}, exe changed: "
        f"{copy.read_bytes() != unsigned}",
    )


def package(cpack, build_dir, zip_name, folder, env, umask=0o022):
    """cpack's run for the build in `folder`, as a publisher with the usual
    umask makes it unless another is given; returns (the run, the zip or
    None)."""
    folder.mkdir()
    done = unsigned_download.run_cpack(cpack, build_dir, folder, env, umask=umask)
    made = folder / zip_name
    return done, made if made.is_file() else None


def check_signed_package(fail, cpack, build_dir, zip_name, exe, keys, work):
    env = unsigned_download.environment(
        OSKAVEL_SIGN_PKCS12=keys.pkcs12, OSKAVEL_SIGN_PASSWORD_FILE=keys.password_file
    )
    done, made = package(cpack, build_dir, zip_name, work / "signed-package", env)
    if not fail.check(
        done.returncode == 0 and made and SIGNED_LINE in done.stdout,
        f"cpack with a key exited with {done.returncode}, made {made}: {done.stdout}{done.stderr}",
    ):
        return
    unpacked = work / "signed-package" / "unpacked"
    with zipfile.ZipFile(made) as archive:
        archive.extractall(unpacked)
    sums = (unpacked / "SHA256SUMS").read_text()
    # The table program is signed by the same step, with the same key.
    for tested in [exe, exe.parent / "oskavel-table.exe"]:
        shipped = unpacked / tested.name
        passed, said = throwaway_keys.verify(shipped, keys.ca)
        fail.check(passed, f"the zip's {tested.name} is not signed by the given key: {said}")
        stripped = work / "signed-package" / f"stripped-{tested.name}"
        throwaway_keys.remove_signature(shipped, stripped)
        fail.check(
            stripped.read_bytes() == tested.read_bytes(),
            f"the zip's {tested.name} without its signature is not the tested exe",
        )
        digest = hashlib.sha256(shipped.read_bytes()).hexdigest()
        fail.check(
            f"{digest}  {tested.name}" in sums.splitlines(),
            f"SHA256SUMS does not list the signed {tested.name}'s digest {digest}: {sums!r}",
        )
    verify = subprocess.run(
        ["sha256sum", "--strict", "-c", "SHA256SUMS"], cwd=unpacked, capture_output=True, text=True
    )
    fail.check(verify.returncode == 0, f"sha256sum -c in the signed zip: {verify.stdout}")
    mode = made.stat().st_mode & 0o777
    fail.check(mode == 0o644, f"the signed zip has mode {mode:#o}, not 0o644")
    print(f"signed zip: oskavel.exe {digest}, mode {mode:#o}")


def check_other_packages(fail, cpack, build_dir, zip_name, keys, work):
    """No signing setting: an unsigned zip, saying so, readable by everyone
    whatever the builder's umask. A setting without a key, a key given
    wrongly or a certificate that the step refuses: no zip at all, not even
    one left by an earlier run, and no SHA256SUMS."""
    done, made = package(
        cpack,
        build_dir,
        zip_name,
        work / "unsigned-package",
        unsigned_download.environment(),
        umask=0o077,
    )
    if fail.check(
        done.returncode == 0 and made and UNSIGNED_LINE in done.stdout,
        f"cpack without a key exited with {done.returncode}, made {made}: {done.stdout}",
    ):
        mode = made.stat().st_mode & 0o777
        fail.check(mode == 0o644, f"the unsigned zip packed under umask 077 has mode {mode:#o}")
    dsa = dsa_certificate(keys)
    refused = [
        (
            "a PKCS#12 file, given the wrong password",
            {"OSKAVEL_SIGN_PKCS12": keys.pkcs12, "OSKAVEL_SIGN_PASSWORD": "wrong"},
        ),
        (
            "a certificate for a DSA key",
            {"OSKAVEL_SIGN_CERT": dsa[0], "OSKAVEL_SIGN_KEY": dsa[1], "OSKAVEL_SIGN_CA": keys.ca},
        ),
        ("a password without a key", {"OSKAVEL_SIGN_PASSWORD": throwaway_keys.PASSWORD}),
        ("a password file without a key", {"OSKAVEL_SIGN_PASSWORD_FILE": keys.password_file}),
        ("an authority without a key", {"OSKAVEL_SIGN_CA": keys.ca}),
        ("a time-stamp server without a key", {"OSKAVEL_SIGN_TIMESTAMP_URL": DEAD_SERVER}),
    ]
    for index, (what, env) in enumerate(refused):
        folder = work / f"refused-package-{index}"
        folder.mkdir()
        (folder / zip_name).write_text("an earlier run's zip")
        done = unsigned_download.run_cpack(
            cpack, build_dir, folder, unsigned_download.environment(**env), umask=0o022
        )
        left = sorted(str(p.relative_to(folder)) for p in folder.rglob("*") if p.suffix == ".zip")
        left += sorted(str(p.relative_to(folder)) for p in folder.rglob("SHA256SUMS"))
        fail.check(
            done.returncode != 0 and "oskavel.exe not signed" in done.stderr and not left,
            f"cpack with {what} exited with {done.returncode} and left {left}: "
            f"{done.stdout[-500:]}{done.stderr[-500:]}",
        )
        said = [line for line in done.stderr.splitlines() if "not signed" in line] or ["(nothing)"]
        print(f"cpack with {what}: status {done.returncode}, {said[0]}")


def main():
    cpack = sys.argv[1]
    build_dir, exe = (pathlib.Path(p).resolve() for p in (sys.argv[2], sys.argv[4]))
    zip_name = sys.argv[3]
    work = pathlib.Path(tempfile.mkdtemp(prefix="oskavel-signing-"))
    try:
        keys = throwaway_keys.make(work)
        fail = Failures()
        signed = check_signing(fail, exe, keys, work)
        if signed:
            check_changed_bytes(fail, signed, keys, work)
        check_signed_package(fail, cpack, build_dir, zip_name, exe, keys, work)
        check_other_packages(fail, cpack, build_dir, zip_name, keys, work)
        return fail.report(passed="signed, verified, refused and packed as expected")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
