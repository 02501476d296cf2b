"""A Wine prefix made once and kept between test runs: the template that
each Wine test takes a copy of, so that no test pays for a prefix's first
boot (half a minute and more where 32-bit programs run under qemu).

A template is made by scripts/make-prefix.sh and then never run in. It is
made anew when it is missing, half made, or stale: Wine or the scripts that
shape a prefix have changed since, or a file that copies share with it has
changed; and once in each run that names itself in OSKAVEL_TEMPLATE_RUN. Its record (RECORD) says what it was made from and which files its
copies share.

A copy shares the template's program images (the PE files under
drive_c/windows, over a gigabyte) as hard links and has a file of its own
for everything else: the registry, which every platform switch rewrites,
and every file a test writes. Wine writes a program image only when it
updates a prefix for a new Wine, which makes the template stale before any
copy is taken; should anything write one all the same, the template's next
check sees its size or time changed and makes it anew.

Makers and copiers take a lock beside the template (RECORD's folder's
`NAME.lock`): a copy is never taken from a template half made or half
removed, also when two build folders' tests share one template."""
import contextlib
import fcntl
import hashlib
import json
import os
import pathlib
import re
import shutil
import signal
import subprocess
import tempfile

SCRIPTS = pathlib.Path(__file__).resolve().parents[2] / "scripts"
WINESERVER = "/usr/lib/wine/wineserver"
MADE = "oskavel-prefix-made"  # make-prefix.sh's mark of a first boot ended well
RECORD = "oskavel-template.json"
# The template's own files that a copy does not take: its record, the log of
# its making, and Debian's note naming the folder of the template's Wine
# server (a copy's server gets a folder of its own).
NOT_COPIED = {RECORD, "oskavel-prefix.log", "wineserver"}
# What a made prefix depends on beyond its width: Wine's installed files
# (wine.inf drives a prefix's first boot and its updates) and the scripts
# that make and start it.
WINE_FILES = [
    "/usr/share/wine/wine.inf",
    "/usr/lib/wine/wine",
    "/usr/lib/wine/wine64",
    "/usr/lib/wine/wineserver32",
    "/usr/lib/wine/wineserver64",
]
SHAPING_SCRIPTS = ["make-prefix.sh", "wine.sh", "wine-env.sh"]
# How long a template's making may take: a first boot takes 10 to 20 s,
# far longer where 32-bit programs run under qemu.
MAKE_TIMEOUT = 600
# A run that wants the templates made fresh once, whoever needs them first
# (./test.sh names itself here), and kept for the rest of it.
FRESH_FOR_RUN = "OSKAVEL_TEMPLATE_RUN"


def file_state(path):
    """(size, modification time) of a file, or None when there is none."""
    try:
        status = os.stat(path)
    except FileNotFoundError:
        return None
    return [status.st_size, status.st_mtime_ns]


def stamp(windows):
    """What a template of a WINDOWS-bit Windows is made from: it is stale
    once any of this differs."""
    scripts = hashlib.sha256()
    for name in SHAPING_SCRIPTS:
        scripts.update((SCRIPTS / name).read_bytes())
    return {
        "windows": windows,
        "wine": {path: file_state(path) for path in WINE_FILES},
        "scripts": scripts.hexdigest(),
    }


def program_images(template):
    """The template's files under drive_c/windows that are PE images (an
    "MZ" head), relative to the template: the files its copies share."""
    images = []
    windows = pathlib.Path(template) / "drive_c" / "windows"
    for folder, _, files in os.walk(windows):
        for name in files:
            path = pathlib.Path(folder) / name
            if path.is_symlink() or not path.is_file():
                continue
            with open(path, "rb") as image:
                if image.read(2) == b"MZ":
                    images.append(str(path.relative_to(template)))
    return sorted(images)


def read_record(template):
    try:
        return json.loads((pathlib.Path(template) / RECORD).read_text())
    except (OSError, ValueError):
        return None


def why_stale(template, windows):
    """Why the template cannot be copied as it is, or None when it can."""
    template = pathlib.Path(template)
    record = read_record(template)
    if not (template / MADE).is_file() or record is None:
        return "not made"
    if record.get("stamp") != stamp(windows):
        return "made for another Wine, width or scripts"
    run = os.environ.get(FRESH_FOR_RUN)
    if run and record.get("run") != run:
        return "made fresh once in each run of ./test.sh"
    changed = changed_shared_files(template)
    if changed:
        return f"{len(changed)} shared files changed since it was made, {changed[0]} first"
    return None


def changed_shared_files(template):
    """The files that copies share with the template whose size or time is
    no longer what the record says: something wrote into one of them."""
    template = pathlib.Path(template)
    shared = (read_record(template) or {}).get("shared", {})
    return [path for path, state in shared.items() if file_state(template / path) != state]


@contextlib.contextmanager
def locked(template, how):
    """Holds the template's lock: fcntl.LOCK_EX to make it, LOCK_SH to copy."""
    template = pathlib.Path(template)
    template.parent.mkdir(parents=True, exist_ok=True)
    with open(template.parent / f"{template.name}.lock", "a") as lock:
        fcntl.flock(lock, how)
        try:
            yield
        finally:
            fcntl.flock(lock, fcntl.LOCK_UN)


def end_server(prefix, env):
    """Ends the prefix's Wine server and every Wine process in it, and waits
    until it has gone: nothing of it writes into the folder afterwards."""
    env = dict(env, WINEPREFIX=str(prefix))
    for flag in ("-k", "-w"):
        subprocess.run(
            [WINESERVER, flag],
            env=env,
            stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            timeout=60,
        )


def remove_server_folder(prefix):
    """Removes the folder that Debian's Wine made in the temporary folder for
    the prefix's server (the prefix's `wineserver` file names it), once the
    server has ended: one is left behind for every prefix otherwise, and
    every test makes a prefix."""
    try:
        name = (pathlib.Path(prefix) / "wineserver").read_text().strip()
    except OSError:
        return
    if re.fullmatch(r"wine-[A-Za-z0-9]+", name):
        shutil.rmtree(pathlib.Path(tempfile.gettempdir()) / name, ignore_errors=True)


def make(template, windows, env):
    """Makes the template unless it is current; returns (made, words): made
    is None when it was kept, True when made anew, False when making it
    failed, with make-prefix.sh's words."""
    with locked(template, fcntl.LOCK_EX):
        reason = why_stale(template, windows)
        if reason is None:
            return None, "kept from an earlier run"
        template = pathlib.Path(template)
        if template.exists():
            end_server(template, env)
            remove_server_folder(template)
            shutil.rmtree(template)
        make_env = dict(env, WINEPREFIX=str(template))
        if windows == 32:
            make_env["WINEARCH"] = "win32"
        # What the script says goes to a file: a pipe could be held open by
        # what lingers of Wine.
        with tempfile.TemporaryFile() as said:
            try:
                status = run_apart(
                    [str(SCRIPTS / "make-prefix.sh"), "--fresh", str(template)], make_env, said
                )
            except BaseException:
                abandon(template, env)
                raise
            said.seek(0)
            words = said.read().decode("utf-8", "replace")
        if status is None:
            abandon(template, env)
            return False, f"{words}make-prefix.sh did not end within {MAKE_TIMEOUT} s\n"
        if status != 0:
            return False, words
        shared = {path: file_state(template / path) for path in program_images(template)}
        record = {"stamp": stamp(windows), "run": os.environ.get(FRESH_FOR_RUN), "shared": shared}
        (template / RECORD).write_text(json.dumps(record, indent=1) + "\n")
        return True, f"made anew ({reason})"


def run_apart(command, env, said):
    """Runs the command in a process group of its own, its words into the
    file SAID; returns its status, or None when it did not end within
    MAKE_TIMEOUT. When it does not end, or this process is stopped while it
    runs, what it started (wineboot and the helpers Wine starts in the
    prefix) is killed with it: a make-prefix.sh killed alone would leave
    them writing into the template."""
    process = subprocess.Popen(
        command,
        env=env,
        stdin=subprocess.DEVNULL,
        stdout=said,
        stderr=subprocess.STDOUT,
        start_new_session=True,
    )
    try:
        return process.wait(timeout=MAKE_TIMEOUT)
    except BaseException as stopped:
        with contextlib.suppress(ProcessLookupError):
            os.killpg(process.pid, signal.SIGKILL)
        process.wait()
        if isinstance(stopped, subprocess.TimeoutExpired):
            return None
        raise


def abandon(template, env):
    """Ends the Wine server of a template whose making did not finish (it
    leaves its own session, so killing the maker's group misses it) and
    removes what was made of it: nothing half made is left to be copied."""
    end_server(template, env)
    remove_server_folder(template)
    shutil.rmtree(template, ignore_errors=True)


class NotMade(RuntimeError):
    """The template has no record of a making that ended well."""


def copy(template, destination):
    """Copies the made template to DESTINATION, which must not exist: the
    files of the template's record as hard links (copies where the two are
    on different filesystems), everything else as files of its own. Raises
    NotMade, having copied nothing, when the template is not made."""
    template, destination = pathlib.Path(template), pathlib.Path(destination)
    with locked(template, fcntl.LOCK_SH):
        record = read_record(template)
        if record is None or not (template / MADE).is_file():
            raise NotMade(f"the Wine prefix template {template} is not made")
        shared = set(record["shared"])
        destination.mkdir(parents=True)
        for folder, folders, files in os.walk(template):
            relative = pathlib.Path(folder).relative_to(template)
            for name in folders + files:
                if relative == pathlib.Path(".") and name in NOT_COPIED:
                    continue
                source, target = pathlib.Path(folder) / name, destination / relative / name
                if source.is_symlink():
                    os.symlink(os.readlink(source), target)
                elif source.is_dir():
                    target.mkdir()
                    shutil.copymode(source, target)
                elif str(relative / name) in shared:
                    try:
                        os.link(source, target)
                    except OSError:
                        shutil.copy2(source, target)
                else:
                    shutil.copy2(source, target)
