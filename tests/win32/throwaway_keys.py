"""A certificate authority and a code-signing certificate made for one test
run with openssl, in the run's own folder, so that the signing step can be
tried as a publisher would use it without any key living in the project;
and beside them certificates and keys that Windows would refuse, each
flawed in one way."""
import contextlib
import http.server
import pathlib
import subprocess
import threading
from dataclasses import dataclass, field

from support.unsigned_download import environment

PASSWORD = "throwaway password"
SCRIPTS = pathlib.Path(__file__).resolve().parents[2] / "scripts"
SIGN_EXE = SCRIPTS / "sign-exe.sh"

# What a publisher's code-signing certificate carries: for signing only,
# and for code.
SIGNER_EXTENSIONS = """basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
"""
# A time-stamping authority's certificate, and what `openssl ts` needs to
# answer as one.
TSA_EXTENSIONS = """basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = critical, timeStamping
"""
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
# Code signing named, nothing else: no key usage and no constraints allow
# every use, and no authority's role.
PLAIN_EXTENSIONS = """extendedKeyUsage = codeSigning
"""
# `openssl ca`, which unlike `openssl x509` sets any start and end date.
CA_CONFIG = """[ ca ]
default_ca = throwaway
[ throwaway ]
database = ca.index
new_certs_dir = .
serial = ca.serial
default_md = sha256
policy = anything
[ anything ]
commonName = supplied
"""
TSA_CONFIG = """[ tsa ]
default_tsa = throwaway
[ throwaway ]
serial = tsa.serial
signer_cert = tsa.pem
signer_key = tsa.key
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256
ess_cert_id_alg = sha256
"""


@dataclass
class Keys:
    ca: pathlib.Path  # the authority's certificate, which verification trusts
    other_ca: pathlib.Path  # an authority that issued nothing here
    cert: pathlib.Path  # the signer's certificate, PEM
    key: pathlib.Path  # its key, PEM, no password
    locked_key: pathlib.Path  # the same key under PASSWORD
    chain: pathlib.Path  # `ca` and `cert` in one PEM file
    wrong_chain: pathlib.Path  # `other_ca` and `cert` in one PEM file
    der: pathlib.Path  # `cert` in DER
    pkcs12: pathlib.Path  # both, with the authority's, under PASSWORD
    password_file: pathlib.Path
    folder: pathlib.Path  # also the time-stamping authority's, issued by `ca`
    # (what is wrong, certificate, key, password or None, words of the
    # signing step's reason): what Windows would refuse, each issued by `ca`
    # and flawed in that one way alone
    flawed: list = field(default_factory=list)
    # (certificate, key) of a code-signing certificate with neither a key
    # usage nor basic constraints, which Windows takes
    plain: tuple = ()


def openssl(words, *more, cwd):
    """Runs openssl with the blank-separated `words`, then `more` as they are."""
    args = [*words.split(), *more]
    done = subprocess.run(["openssl", *args], cwd=cwd, capture_output=True, text=True)
    if done.returncode != 0:
        raise SystemExit(f"FAIL openssl {' '.join(args)}: {done.stderr.strip()}")


def authority(folder, name, subject):
    openssl(
        f"req -x509 -newkey rsa:2048 -nodes -days 2 -keyout {name}.key -out {name}.pem",
        *("-subj", f"/CN={subject}", "-addext", "basicConstraints=critical,CA:TRUE"),
        *("-addext", "keyUsage=critical,keyCertSign,cRLSign"),
        cwd=folder,
    )
    return folder / f"{name}.pem"


def make(folder):
    """Makes the authorities, the signer's certificate and its key in
    `folder`; returns where they are."""
    folder = pathlib.Path(folder)
    ca = authority(folder, "ca", "Throwaway test authority")
    other_ca = authority(folder, "other-ca", "Unrelated test authority")
    (folder / "signer.cnf").write_text(SIGNER_EXTENSIONS)
    (folder / "password").write_text(PASSWORD + "\n")
    (folder / "tsa.cnf").write_text(TSA_EXTENSIONS)
    (folder / "tsa.config").write_text(TSA_CONFIG)
    (folder / "tsa.serial").write_text("01\n")
    for name, subject in (("signer", "Throwaway Oskavel publisher"), ("tsa", "Throwaway TSA")):
        openssl(
            f"req -newkey rsa:2048 -nodes -keyout {name}.key -out {name}.csr",
            *("-subj", f"/CN={subject}"),
            cwd=folder,
        )
        openssl(
            f"x509 -req -in {name}.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2"
            f" -extfile {name}.cnf -out {name}.pem",
            cwd=folder,
        )
    openssl(
        "pkcs12 -export -in signer.pem -inkey signer.key -certfile ca.pem"
        " -passout file:password -out signer.p12",
        cwd=folder,
    )
    keys = Keys(
        ca=ca,
        other_ca=other_ca,
        cert=folder / "signer.pem",
        key=folder / "signer.key",
        locked_key=folder / "signer-locked.key",
        chain=folder / "chain.pem",
        wrong_chain=folder / "wrong-chain.pem",
        der=folder / "signer.der",
        pkcs12=folder / "signer.p12",
        password_file=folder / "password",
        folder=folder,
    )
    keys.flawed = flawed_certificates(folder)
    (folder / "plain.cnf").write_text(PLAIN_EXTENSIONS)
    keys.plain = issue(folder, "plain", "plain.cnf", "-days 2")
    # The signer's certificate after its authority's in one file, and alone
    # in DER: other shapes a publisher's certificate comes in.
    keys.chain.write_text(ca.read_text() + keys.cert.read_text())
    keys.wrong_chain.write_text(other_ca.read_text() + keys.cert.read_text())
    openssl("x509 -in signer.pem -outform DER -out signer.der", cwd=folder)
    return keys


def issue(
    folder, name, extensions, dates, key="rsa:2048", digest="sha256", key_bits=None, pss=False
):
    """A certificate `name`.pem for a new key `name`.key of the kind `key`
    (`key_bits` long where the kind does not say), issued by the authority
    with the `openssl ca` date options `dates`, signed with `digest`, as a
    PSS signature with `pss`."""
    size = ("-pkeyopt", f"rsa_keygen_bits:{key_bits}") if key_bits else ()
    openssl(
        f"req -newkey {key} -nodes -keyout {name}.key -out {name}.csr -subj /CN={name}",
        *size,
        cwd=folder,
    )
    openssl(
        f"ca -batch -notext -config ca.config -cert ca.pem -keyfile ca.key -in {name}.csr"
        f" -out {name}.pem -extfile {extensions} -md {digest} {dates}",
        *(("-sigopt", "rsa_padding_mode:pss") if pss else ()),
        cwd=folder,
    )
    return folder / f"{name}.pem", folder / f"{name}.key"


def flawed_certificates(folder):
    (folder / "ca.config").write_text(CA_CONFIG)
    (folder / "ca.index").write_text("")
    (folder / "ca.serial").write_text("1000\n")
    (folder / "tls.cnf").write_text(TLS_EXTENSIONS)
    (folder / "no-signature.cnf").write_text(NO_SIGNATURE_EXTENSIONS)
    (folder / "authority.cnf").write_text(AUTHORITY_EXTENSIONS)
    (folder / "certificate-signing.cnf").write_text(CERTIFICATE_SIGNING_EXTENSIONS)
    expired = issue(
        folder, "expired", "signer.cnf", "-startdate 20200101000000Z -enddate 20200201000000Z"
    )
    future = issue(
        folder, "future", "signer.cnf", "-startdate 20990101000000Z -enddate 20990201000000Z"
    )
    tls = issue(folder, "tls", "tls.cnf", "-days 2")
    no_signature = issue(folder, "no-signature", "no-signature.cnf", "-days 2")
    authority_signer = issue(folder, "authority-signer", "authority.cnf", "-days 2")
    certificate_signer = issue(folder, "certificate-signer", "certificate-signing.cnf", "-days 2")
    short_key = issue(folder, "short-key", "signer.cnf", "-days 2", key="rsa:1024")
    sha1 = issue(folder, "sha1", "signer.cnf", "-days 2", digest="sha1")
    md5 = issue(folder, "md5", "signer.cnf", "-days 2", digest="md5")
    # RSA-PSS: a key that makes PSS signatures only, and the PSS signature,
    # whose hash openssl names apart from the algorithm.
    short_pss_key = issue(
        folder, "short-pss-key", "signer.cnf", "-days 2", key="rsa-pss", key_bits=1024
    )
    pss_sha1 = issue(folder, "pss-sha1", "signer.cnf", "-days 2", digest="sha1", pss=True)
    # The publisher's own key, under a password.
    openssl("pkey -in signer.key -aes256 -passout file:password -out signer-locked.key", cwd=folder)
    signer, locked = folder / "signer.pem", folder / "signer-locked.key"
    return [
        ("an expired certificate", *expired, None, "expired on"),
        ("a certificate not valid yet", *future, None, "not valid yet"),
        ("a certificate for TLS servers only", *tls, None, "not for signing code"),
        (
            "a certificate whose key usage lacks digital signatures",
            *no_signature,
            None,
            "not for digital signatures (its key usage: Key Encipherment)",
        ),
        (
            "a certificate authority's certificate (CA:TRUE)",
            *authority_signer,
            None,
            "a certificate authority's (basic constraints: CA:TRUE; key usage: Digital Signature)",
        ),
        (
            "a certificate whose key signs certificates (keyCertSign)",
            *certificate_signer,
            None,
            "key usage: Digital Signature, Certificate Sign), not a publisher's",
        ),
        ("a 1,024-bit RSA key", *short_key, None, "an RSA key of 1024 bits"),
        ("a certificate signed with SHA-1", *sha1, None, "signed with SHA-1"),
        ("a certificate signed with MD5", *md5, None, "signed with MD5"),
        ("a 1,024-bit RSA-PSS key", *short_pss_key, None, "an RSA key of 1024 bits"),
        ("a certificate signed with RSA-PSS over SHA-1", *pss_sha1, None, "signed with SHA-1"),
        ("a key that is not the certificate's", signer, tls[1], None, "does not belong"),
        ("a key under a password, given the wrong one", signer, locked, "wrong", "wrong password"),
    ]


@contextlib.contextmanager
def time_stamp_server(keys):
    """An RFC 3161 time-stamp server on this machine, answering with `openssl
    ts` as the authority in `keys`; yields its URL."""

    class Answer(http.server.BaseHTTPRequestHandler):
        def do_POST(self):
            query = self.rfile.read(int(self.headers["Content-Length"]))
            done = subprocess.run(
                ["openssl", "ts", "-reply", "-config", "tsa.config", "-queryfile", "/dev/stdin"]
                + ["-out", "/dev/stdout"],
                input=query,
                cwd=keys.folder,
                capture_output=True,
            )
            self.send_response(200 if done.returncode == 0 else 500)
            self.send_header("Content-Type", "application/timestamp-reply")
            self.send_header("Content-Length", str(len(done.stdout)))
            self.end_headers()
            self.wfile.write(done.stdout)

        def log_message(self, *args):
            pass  # the test says what it found

    server = http.server.HTTPServer(("127.0.0.1", 0), Answer)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}/"
    finally:
        server.shutdown()
        server.server_close()


def sign(exe, args=(), env=None):
    """Runs the signing step on `exe` in place, with the environment `env`
    or else one that names no key; returns the finished run."""
    return subprocess.run(
        [str(SIGN_EXE), *map(str, args), str(exe)],
        capture_output=True,
        text=True,
        env=env if env is not None else environment(),
    )


def verify(exe, ca):
    """osslsigncode's verdict on `exe` against the authority `ca`: (passed,
    what it said)."""
    done = subprocess.run(
        ["osslsigncode", "verify", "-CAfile", str(ca), "-TSA-CAfile", str(ca), "-in", str(exe)],
        capture_output=True,
        text=True,
    )
    return done.returncode == 0, done.stdout + done.stderr


def remove_signature(signed, unsigned):
    done = subprocess.run(
        ["osslsigncode", "remove-signature", "-in", str(signed), "-out", str(unsigned)],
        capture_output=True,
        text=True,
    )
    if done.returncode != 0:
        raise SystemExit(f"FAIL osslsigncode remove-signature {signed}: {done.stdout}{done.stderr}")
