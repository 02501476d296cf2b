#!/usr/bin/python3
"""The signing step's rules for a certificate and its key, without building
or packing anything: a throwaway authority issues certificates that differ
from a publisher's good one in one way each, and `sign-exe.sh --check-only`
must refuse each that Windows would refuse, or that is too weak to stand for
the publisher (DSA at any size, an EC curve other than P-256, P-384 or
P-521, RSA under 2,048 bits, an issuer's signature over SHA-1, MD5 or
SHA-224, a certificate that ends within a day of an untime-stamped
signature, ...), with its reason, and take each that it accepts. Each key
it takes then really signs a tiny PE that this test writes, and the
signature verifies against the authority; a DSA key does not sign it.

usage: signing_rules_test.py"""
import concurrent.futures
import datetime
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile

from support.failures import Failures
from support.unsigned_download import environment
from win32 import throwaway_keys

# A server's certificate: everything a code-signing one has but the purpose.
TLS_EXTENSIONS = """basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
"""
# Code signing named, but a key that may not make signatures.
NO_SIGNATURE_EXTENSIONS = """basicConstraints = critical, CA:FALSE
keyUsage = critical, keyEncipherment
extendedKeyUsage = codeSigning
"""
# An authority's certificate by its constraints, that would sign code too
# (its key usage, for the one flaw, that of a publisher's).
AUTHORITY_EXTENSIONS = """basicConstraints = critical, CA:TRUE
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
"""
# Not an authority by its constraints, but its key signs certificates.
CERTIFICATE_SIGNING_EXTENSIONS = """basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, keyCertSign
extendedKeyUsage = codeSigning
"""
EXTENSIONS = {
    "tls.cnf": TLS_EXTENSIONS,
    "no-signature.cnf": NO_SIGNATURE_EXTENSIONS,
    "authority.cnf": AUTHORITY_EXTENSIONS,
    "certificate-signing.cnf": CERTIFICATE_SIGNING_EXTENSIONS,
}

# name: (openssl genpkey algorithm, its options); each made once a run.
KEYS = {
    "rsa-1024": ("RSA", "rsa_keygen_bits:1024"),
    "rsa-pss-1024": ("RSA-PSS", "rsa_keygen_bits:1024"),
    "rsa-pss-2048": ("RSA-PSS", "rsa_keygen_bits:2048"),
    "dsa-1024": ("DSA", "dsa_paramgen_bits:1024"),
    "dsa-2048": ("DSA", "dsa_paramgen_bits:2048"),
    "p-192": ("EC", "ec_paramgen_curve:P-192"),
    "secp256k1": ("EC", "ec_paramgen_curve:secp256k1"),
    "brainpool": ("EC", "ec_paramgen_curve:brainpoolP256r1"),
    "ed25519": ("ED25519",),
    "p-256": ("EC", "ec_paramgen_curve:P-256"),
    "p-384": ("EC", "ec_paramgen_curve:P-384"),
    "p-521": ("EC", "ec_paramgen_curve:P-521"),
}
TAKEN = (
    "code signing takes an RSA key of 2048 bits or more, or an ECDSA key on P-256, P-384 or P-521"
)
WITHIN_A_DAY = "within a day, and the signature would stop verifying then"

# (what, how it is issued, words of the reason or None where it is taken).
# How it is issued: the key ("signer" for the publisher's own RSA key), the
# extensions, the dates ("-days 2" unless given: hours from now, as
# (start, end)), the issuer's digest and whether its signature is PSS.
CASES = [
    ("an RSA key of 2048 bits", {}, None),
    ("an ECDSA key on P-256", {"key": "p-256"}, None),
    ("an ECDSA key on P-384, signed over SHA-384", {"key": "p-384", "digest": "sha384"}, None),
    ("an ECDSA key on P-521, signed over SHA-512", {"key": "p-521", "digest": "sha512"}, None),
    ("a certificate signed with RSA-PSS over SHA-256", {"pss": True}, None),
    ("a certificate that ends in 25 hours", {"hours": (-1, 25)}, None),
    ("a DSA key of 1024 bits", {"key": "dsa-1024"}, "a DSA key of 1024 bits, which code signing"),
    ("a DSA key of 2048 bits", {"key": "dsa-2048"}, "a DSA key of 2048 bits, which code signing"),
    ("an EC key on P-192", {"key": "p-192"}, f"an EC key on prime192v1: {TAKEN}"),
    ("an EC key on secp256k1", {"key": "secp256k1"}, f"an EC key on secp256k1: {TAKEN}"),
    ("an EC key on brainpoolP256r1", {"key": "brainpool"}, "an EC key on brainpoolP256r1"),
    ("an Ed25519 key", {"key": "ed25519"}, f"key of the kind ED25519: {TAKEN}"),
    ("an RSA key of 1024 bits", {"key": "rsa-1024"}, "an RSA key of 1024 bits"),
    ("an RSA-PSS key of 1024 bits", {"key": "rsa-pss-1024"}, "an RSA key of 1024 bits"),
    ("an RSA-PSS key of 2048 bits", {"key": "rsa-pss-2048"}, "has an RSA-PSS key, which makes"),
    ("a certificate signed with SHA-1", {"digest": "sha1"}, "signed with SHA-1"),
    ("a certificate signed with MD5", {"digest": "md5"}, "signed with MD5"),
    ("a certificate signed with RSA-PSS over SHA-1", {"digest": "sha1", "pss": True}, "SHA-1"),
    ("a certificate signed with SHA-224", {"digest": "sha224"}, "over SHA-256, SHA-384 or SHA-512"),
    ("a certificate valid for ten minutes", {"hours": (-1 / 60, 1 / 6)}, WITHIN_A_DAY),
    ("a certificate that ends in 23 hours", {"hours": (-1, 23)}, WITHIN_A_DAY),
    ("an expired certificate", {"hours": (-48, -24)}, "expired on"),
    ("a certificate not valid yet", {"hours": (24, 48)}, "not valid yet"),
    ("a certificate for TLS servers only", {"extensions": "tls.cnf"}, "not for signing code"),
    (
        "a certificate whose key usage lacks digital signatures",
        {"extensions": "no-signature.cnf"},
        "not for digital signatures (its key usage: Key Encipherment)",
    ),
    (
        "a certificate authority's certificate (CA:TRUE)",
        {"extensions": "authority.cnf"},
        "a certificate authority's (basic constraints: CA:TRUE; key usage: Digital Signature)",
    ),
    (
        "a certificate whose key signs certificates (keyCertSign)",
        {"extensions": "certificate-signing.cnf"},
        "key usage: Digital Signature, Certificate Sign), not a publisher's",
    ),
]


def tiny_pe():
    """The smallest shape of a 32-bit Windows program that signing takes: a
    DOS header pointing at the PE header, one section holding a `ret`, and
    room in the headers' data directories for the certificate table."""
    dos = bytearray(64)
    dos[0:2] = b"MZ"
    struct.pack_into("<I", dos, 60, len(dos))
    coff = struct.pack("<4sHHIIIHH", b"PE\0\0", 0x14C, 1, 0, 0, 0, 224, 0x0102)
    optional = bytearray(224)
    struct.pack_into(
        "<HBBIIIIIIIIIHHHHHHIIIIHHIIIIII",
        optional,
        0,
        *(0x10B, 1, 0, 0x200, 0, 0, 0x1000, 0x1000, 0x2000, 0x400000, 0x1000, 0x200),
        *(4, 0, 0, 0, 4, 0, 0, 0x2000, 0x200, 0, 3, 0),
        *(0x100000, 0x1000, 0x100000, 0x1000, 0, 16),
    )
    section = struct.pack("<8sIIIIIIHHI", b".text", 1, 0x1000, 0x200, 0x200, 0, 0, 0, 0, 0x60000020)
    headers = bytes(dos) + coff + bytes(optional) + section
    return headers.ljust(0x200, b"\0") + b"\xc3".ljust(0x200, b"\0")


def dates(hours):
    """The `openssl ca` date options for `hours` (start, end) from now."""
    if hours is None:
        return "-days 2"
    now = datetime.datetime.now(datetime.timezone.utc)
    start, end = (
        (now + datetime.timedelta(hours=each)).strftime("%Y%m%d%H%M%SZ") for each in hours
    )
    return f"-startdate {start} -enddate {end}"


def certificates(folder, keys, pool):
    """(what, certificate, key, reason) for each case, issued in `folder`."""
    for name, text in EXTENSIONS.items():
        (folder / name).write_text(text)
    made = dict(
        zip(
            KEYS,
            pool.map(lambda item: throwaway_keys.new_key(folder, item[0], *item[1]), KEYS.items()),
        )
    )
    made["signer"] = keys.key
    # One after the other: the authority keeps its serial numbers in a file.
    for index, (what, how, reason) in enumerate(CASES):
        key = made[how.get("key", "signer")]
        cert = throwaway_keys.issue(
            folder,
            f"case-{index}",
            how.get("extensions", "signer.cnf"),
            dates(how.get("hours")),
            key,
            digest=how.get("digest", "sha256"),
            pss=how.get("pss", False),
        )
        yield what, ["--cert", cert, "--key", key, "--ca", keys.ca], reason


def scratch(keys):
    """Where the checks without an exe make their scratch folders, which
    they must leave empty."""
    return keys.folder / "scratch"


def check(args, keys):
    """sign-exe.sh --check-only with `args` and no exe."""
    return subprocess.run(
        [str(throwaway_keys.SIGN_EXE), "--check-only", *map(str, args)],
        capture_output=True,
        text=True,
        env=environment(TMPDIR=scratch(keys)),
    )


def check_case(case, exe, keys):
    """(what went wrong or None, what happened) for the case (index, what,
    arguments, reason): the arguments must be refused by the check alone for
    the reason, or, with no reason, sign a copy of the tiny PE `exe` so that
    it verifies (the same checks come first)."""
    index, what, args, reason = case
    if reason:
        done = check(args, keys)
        said = (done.stdout + done.stderr).strip()
        refused = done.returncode == 1 and done.stderr.startswith("sign-exe.sh: would not sign: ")
        # A reason names the files the publisher gave, never the step's own
        # scratch copies, gone once it ends.
        named = {word.strip("()[]:,;'\"") for word in said.split() if "/" in word}
        scratch_files = sorted(named - {str(arg) for arg in args} - {""})
        return (
            None
            if refused and reason in done.stderr and not scratch_files
            else f"{what}: status {done.returncode}, saying {said!r}, not the reason {reason!r}"
            f" naming only given files",
            f"{what}: status {done.returncode}, {said}",
        )
    copy = exe.with_name(f"case-{index}.exe")
    shutil.copy(exe, copy)
    done = throwaway_keys.sign(copy, args)
    passed, verified = throwaway_keys.verify(copy, keys.ca)
    return (
        None
        if done.returncode == 0 and passed
        else f"{what}: signing exited with {done.returncode} ({done.stdout}{done.stderr}) and "
        f"the signature {'verifies' if passed else 'does not verify: ' + verified}",
        f"{what}: signed, and the signature verifies",
    )


def check_only_takes(fail, keys):
    """--check-only takes the publisher's good certificate, saying so."""
    done = check(["--cert", keys.cert, "--key", keys.key, "--ca", keys.ca], keys)
    fail.check(
        done.returncode == 0
        and "sign-exe.sh: would sign: the certificate (CN=Throwaway Oskavel publisher)"
        in done.stdout,
        f"--check-only with a good certificate: status {done.returncode}, "
        f"saying {done.stdout}{done.stderr}",
    )


def dsa_pkcs12(folder, keys):
    """The arguments that give a DSA key and its certificate in a PKCS#12
    file."""
    dsa = throwaway_keys.issue(folder, "dsa-p12", "signer.cnf", "-days 2", folder / "dsa-1024.key")
    throwaway_keys.openssl(
        f"pkcs12 -export -in {dsa} -inkey dsa-1024.key -passout file:password -out dsa.p12",
        cwd=folder,
    )
    return ["--pkcs12", folder / "dsa.p12", "--password-file", keys.password_file]


def other_cases(folder, keys, dsa):
    """(what, arguments, reason) beside the table's certificates: the
    rules for a PKCS#12 file (`dsa`, the arguments of a DSA key in one), a
    time stamp, and keys given wrongly."""
    short = throwaway_keys.issue(folder, "short", "signer.cnf", dates((-1 / 60, 1 / 6)), keys.key)
    wrong = folder / "wrong-password"
    wrong.write_text("not the password\n")
    return [
        (
            "a DSA key in a PKCS#12 file",
            dsa,
            "has a DSA key of 1024 bits",
        ),
        (
            "a certificate valid for ten minutes, with a time stamp",
            # The time-stamp server's address is known only once it runs.
            ["--cert", short, "--key", keys.key, "--ca", keys.ca, "--timestamp"],
            None,
        ),
        (
            "a key that is not the certificate's",
            ["--cert", keys.cert, "--key", folder / "p-256.key", "--ca", keys.ca],
            "does not belong",
        ),
        (
            "a key under a password, given the wrong one",
            ["--cert", keys.cert, "--key", keys.locked_key, "--ca", keys.ca]
            + ["--password-file", wrong],
            "wrong password",
        ),
    ]


def check_dsa_does_not_sign(fail, args, exe):
    """Not only the check: the signing run itself refuses a DSA key, and
    leaves the exe as it was."""
    copy = exe.with_name("dsa.exe")
    shutil.copy(exe, copy)
    done = throwaway_keys.sign(copy, args)
    fail.check(
        done.returncode == 1
        and "sign-exe.sh: dsa.exe not signed: " in done.stderr
        and "DSA key" in done.stderr
        and copy.read_bytes() == exe.read_bytes(),
        f"signing with a DSA key: status {done.returncode}, saying {done.stderr!r}",
    )
    left = sorted(p.name for p in copy.parent.iterdir() if p.name.startswith("dsa.exe"))
    fail.check(left == ["dsa.exe"], f"signing with a DSA key left {left}")


def main():
    fail = Failures()
    work = pathlib.Path(tempfile.mkdtemp(prefix="oskavel-signing-rules-"))
    try:
        (work / "keys").mkdir()
        keys = throwaway_keys.make(work / "keys")
        scratch(keys).mkdir()
        exes = work / "exes"
        exes.mkdir()
        exe = exes / "tiny.exe"
        exe.write_bytes(tiny_pe())
        check_only_takes(fail, keys)
        # Each case is a few runs of openssl: two at a time on two cores.
        with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
            cases = list(certificates(keys.folder, keys, pool))
            dsa = [*dsa_pkcs12(keys.folder, keys), "--ca", keys.ca]
            cases += other_cases(keys.folder, keys, dsa)
            with throwaway_keys.time_stamp_server(keys) as url:
                cases = [
                    (index, what, [*args, url] if args[-1] == "--timestamp" else args, reason)
                    for index, (what, args, reason) in enumerate(cases)
                ]
                for problem, said in pool.map(lambda case: check_case(case, exe, keys), cases):
                    print(said)
                    if problem:
                        fail.add(problem)
        check_dsa_does_not_sign(fail, dsa, exe)
        left = sorted(p.name for p in scratch(keys).iterdir())
        fail.check(not left, f"the checks without an exe left {left} in their scratch folder")
        return fail.report(passed="each certificate and key refused or taken as expected")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
