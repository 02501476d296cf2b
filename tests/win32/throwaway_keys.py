"""A certificate authority and a code-signing certificate made for one test
run with openssl, in the run's own folder, so that the signing step can be
tried as a publisher would use it without any key living in the project."""
import contextlib
import http.server
import pathlib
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
    pkcs12: pathlib.Path  # both, with the authority's, under PASSWORD
    password_file: pathlib.Path
    folder: pathlib.Path  # also the time-stamping authority's, issued by `ca`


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
    return Keys(
        ca=ca,
        other_ca=other_ca,
        cert=folder / "signer.pem",
        key=folder / "signer.key",
        pkcs12=folder / "signer.p12",
        password_file=folder / "password",
        folder=folder,
    )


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
