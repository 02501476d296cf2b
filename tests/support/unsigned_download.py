"""The unsigned, reproducible download of a build, made as a user receives
it, whatever key the developer running the tests has set for signing a
release."""
import os
import shutil
import subprocess
import sys


def environment(**settings):
    """This process's environment without any signing key, and with
    `settings`."""
    env = {key: value for key, value in os.environ.items() if not key.startswith("OSKAVEL_SIGN_")}
    env.update({key: str(value) for key, value in settings.items()})
    return env


def run_cpack(cpack, build_dir, folder, env, umask=-1):
    """cpack's run for the build in `build_dir`, packing into `folder` with
    the environment `env` (a signing test's holds a key) and, when given,
    the builder's umask."""
    return subprocess.run(
        [cpack, "--config", str(build_dir / "CPackConfig.cmake"), "-B", str(folder)],
        cwd=folder,
        capture_output=True,
        text=True,
        env=env,
        umask=umask,
    )


def make(cpack, build_dir, version, work):
    """cpack's zip and source archive of the build in `build_dir`, alone in
    the empty folder `work`: ((zip, source archive), None), or (None, what
    went wrong) after showing what cpack said."""
    done = run_cpack(cpack, build_dir, work, environment())
    shutil.rmtree(work / "_CPack_Packages", ignore_errors=True)
    if done.returncode != 0:
        sys.stdout.write(done.stdout + done.stderr)
        return None, f"cpack exited with {done.returncode}"
    names = [f"oskavel-{version}-win32.zip", f"oskavel-{version}-src.tar.gz"]
    made = sorted(p.name for p in work.iterdir())
    if made != sorted(names):
        return None, f"cpack made {made}, expected {names}"
    return (work / names[0], work / names[1]), None
