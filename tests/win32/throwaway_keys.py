"""A certificate authority and a code-signing certificate made for one test
run with openssl, in the run's own folder, so that the signing step can be
tried as a publisher would use it without any key living in the project;
and the means to issue more from that authority, each flawed in one way
or of another kind of key."""
import contextlib
import http.server
import pathlib
import shutil
import subprocess
import threading
from dataclasses import dataclass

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
    (folder / "ca.config").write_text(CA_CONFIG)
    (folder / "ca.index").write_text("")
    (folder / "ca.serial").write_text("1000\n")
    # Making RSA keys is most of the time this takes: the signer's key
    # serves every certificate of the run that needs no key of its own.
    key = new_key(folder, "signer", "RSA", "rsa_keygen_bits:2048")
    shutil.copy(key, folder / "tsa.key")
    for name, subject in (("signer", "Throwaway Oskavel publisher"), ("tsa", "Throwaway TSA")):
        openssl(f"req -new -key {name}.key -out {name}.csr", "-subj", f"/CN={subject}", cwd=folder)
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
    # The publisher's own key, under a password.
    openssl("pkey -in signer.key -aes256 -passout file:password -out signer-locked.key", cwd=folder)
    keys = Keys(
        ca=ca,
        other_ca=other_ca,
        cert=folder / "signer.pem",
        key=key,
        locked_key=folder / "signer-locked.key",
        chain=folder / "chain.pem",
        wrong_chain=folder / "wrong-chain.pem",
        der=folder / "signer.der",
        pkcs12=folder / "signer.p12",
        password_file=folder / "password",
        folder=folder,
    )
    (folder / "plain.cnf").write_text(PLAIN_EXTENSIONS)
    keys.plain = (issue(folder, "plain", "plain.cnf", "-days 2", key), key)
    # The signer's certificate after its authority's in one file, and alone
    # in DER: other shapes a publisher's certificate comes in.
    keys.chain.write_text(ca.read_text() + keys.cert.read_text())
    keys.wrong_chain.write_text(other_ca.read_text() + keys.cert.read_text())
    openssl("x509 -in signer.pem -outform DER -out signer.der", cwd=folder)
    return keys


def new_key(folder, name, algorithm, *options):
    """A new private key `name`.key made by `openssl genpkey -algorithm
    algorithm` with the -pkeyopt `options`; a DSA key takes its
    parameters from the options first."""
    pkeyopts = [word for option in options for word in ("-pkeyopt", option)]
    if algorithm == "DSA":
        openssl(f"genpkey -genparam -algorithm DSA -out {name}.params", *pkeyopts, cwd=folder)
        openssl(f"genpkey -paramfile {name}.params -out {name}.key", cwd=folder)
    else:
        openssl(f"genpkey -algorithm {algorithm} -out {name}.key", *pkeyopts, cwd=folder)
    return folder / f"{name}.key"


def issue(folder, name, extensions, dates, key, digest="sha256", pss=False):
    """A certificate `name`.pem for the existing private key `key`, issued
    by the authority made by make() with the `openssl ca` date options
    `dates` and the extensions in the file `extensions`, signed with
    `digest`, as a PSS signature with `pss`."""
    openssl(f"req -new -key {key} -out {name}.csr -subj /CN={name}", cwd=folder)
    openssl(
        f"ca -batch -notext -config ca.config -cert ca.pem -keyfile ca.key -in {name}.csr"
        f" -out {name}.pem -extfile {extensions} -md {digest} {dates}",
        *(("-sigopt", "rsa_padding_mode:pss") if pss else ()),
        cwd=folder,
    )
    return folder / f"{name}.pem"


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
