"""Stand-ins for what a script under test calls: small scripts that note
their calls in one trace file, and the run of the script under test, which
sees none of the developer's Wine or Oskavel settings."""
import os
import subprocess


def write_script(path, text):
    path.write_text(text)
    path.chmod(0o755)
    return path


def write_windows_program(path):
    """The head of a Windows program, all that ./run.sh looks at: the MZ
    header, pointing at the PE signature."""
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(b"MZ" + bytes(58) + (64).to_bytes(4, "little") + b"PE\0\0")
    return path


class TracedFolder:
    """A folder for stand-ins, and the trace file they write their calls to."""

    def __init__(self, folder):
        self.folder = folder
        self.trace = folder / "trace"

    def recorder(self, path, extra=""):
        """A script that only notes its name, arguments and Wine settings."""
        line = f"{path.name} $* WINEPREFIX=${{WINEPREFIX:-}} WINEARCH=${{WINEARCH:-}}"
        return write_script(path, f'#!/usr/bin/env bash\necho "{line}" >>"{self.trace}"\n{extra}')

    def calls(self):
        """The calls noted since the last look, one line each."""
        calls = self.trace.read_text().splitlines() if self.trace.exists() else []
        self.trace.unlink(missing_ok=True)
        return calls

    def run(self, command, env):
        """Runs `command` in the folder with `env` over this process's
        environment; a value of None leaves that variable unset."""
        base = {
            key: value
            for key, value in os.environ.items()
            if not key.startswith(("WINE", "OSKAVEL_"))
        }
        base.update(env)
        return subprocess.run(
            command,
            env={key: value for key, value in base.items() if value is not None},
            capture_output=True,
            text=True,
            timeout=60,
            cwd=self.folder,
        )
