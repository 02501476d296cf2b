"""A build output appears whole or not at all: it is written under a
temporary name beside its place and moved there only once complete, so a
packing step that fails midway leaves the earlier file, never a cut one."""
import os
import tempfile


def replace_whole(path, write, mode):
    """Calls write(temporary_name), gives that file `mode` and moves it to
    `path`; when anything fails, `path` stays as it was."""
    handle, name = tempfile.mkstemp(dir=path.parent, prefix=path.name, suffix=".tmp")
    os.close(handle)
    try:
        write(name)
        # mkstemp makes the file readable to its owner alone.
        os.chmod(name, mode)
        os.replace(name, path)
    finally:
        if os.path.exists(name):
            os.remove(name)
