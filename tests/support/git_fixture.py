"""Small git repositories for the tests of the release's source steps: one
author and one commit time, so that what the steps derive from a commit is
the same on every run."""
import os
import subprocess

COMMIT_TIME = 1797000000


def git(folder, *args):
    """Runs git in FOLDER as a fixed author at COMMIT_TIME; fails loudly."""
    environment = dict(
        os.environ,
        GIT_AUTHOR_NAME="a",
        GIT_AUTHOR_EMAIL="a@example.org",
        GIT_COMMITTER_NAME="a",
        GIT_COMMITTER_EMAIL="a@example.org",
        GIT_COMMITTER_DATE=f"@{COMMIT_TIME} +0000",
        GIT_AUTHOR_DATE=f"@{COMMIT_TIME} +0000",
    )
    subprocess.run(["git", "-C", str(folder), *args], check=True, env=environment)


def make_repository(folder):
    """A repository of one commit at COMMIT_TIME, holding tracked.txt; returns
    the commit's id."""
    folder.mkdir()
    (folder / "tracked.txt").write_text("one\n")
    for step in (["init", "-q"], ["add", "tracked.txt"], ["commit", "-q", "-m", "one"]):
        git(folder, *step)
    return subprocess.run(
        ["git", "-C", str(folder), "rev-parse", "HEAD"], capture_output=True, text=True, check=True
    ).stdout.strip()
