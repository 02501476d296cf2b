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
