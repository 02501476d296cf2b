#!/usr/bin/python3
"""Two clean builds of the shipped exe and of its download, the zip and the
source archive beside it, in two fresh folders under different paths and at
different times, must give the same bytes, and neither the source path nor a
build path may show inside the exe: what users download can then be rebuilt
and checked, and it tells nothing about the machine that built it. The zip
is made as the README says, by `cpack -G ZIP` in the build folder, and its
entries carry the commit's time.

usage: reproducible.py CMAKE CPACK SOURCE_DIR TOOLCHAIN_FILE [BUILD_TYPE]"""
import hashlib
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

from support import unsigned_download
from support.failures import Failures


# Zip times have a resolution of two seconds: the second zip is made at
# least this much later than the first, so that a leaked clock shows.
ZIP_CLOCK_STEP = 2
# The builders differ in what else could leak into a zip: the file modes
# their umask gives, and the zone that local times are told in.
BUILDERS = [{"umask": 0o022, "TZ": "UTC0"}, {"umask": 0o077, "TZ": "EST+5"}]


def run(step, builder, cwd=None):
    done = subprocess.run(
        step,
        cwd=cwd,
        capture_output=True,
        text=True,
        umask=builder["umask"],
        env=unsigned_download.environment(TZ=builder["TZ"]),
    )
    if done.returncode != 0:
        sys.stdout.write(done.stdout + done.stderr)
        raise SystemExit(f"FAIL {' '.join(step)} exited with {done.returncode}")


def build(cmake, source, toolchain, build_type, folder, builder):
    configure = [
        cmake,
        "-S",
        source,
        "-B",
        str(folder),
        f"-DCMAKE_TOOLCHAIN_FILE={toolchain}",
        "-DOSKAVEL_WINE_TESTS=OFF",
    ]
    if build_type:
        configure.append(f"-DCMAKE_BUILD_TYPE={build_type}")
    run(configure, builder)
    run(
        [cmake, "--build", str(folder), "--target", "oskavel", "-j", str(os.cpu_count() or 2)],
        builder,
    )
    return (folder / "oskavel.exe").read_bytes()


def package(cpack, folder, builder):
    """The zip and the source archive that `cpack -G ZIP` makes in the build
    folder."""
    run([cpack, "-G", "ZIP"], builder, cwd=folder)
    made = [sorted(folder.glob(pattern)) for pattern in ("*-win32.zip", "*-src.tar.gz")]
    if [len(files) for files in made] != [1, 1]:
        raise SystemExit(
            f"FAIL cpack -G ZIP in {folder} made {[p.name for f in made for p in f]}, "
            "not one zip and one source archive"
        )
    return made[0][0], made[1][0]


def entry_fields(info):
    return {
        "time": info.date_time,
        "mode": oct(info.external_attr >> 16),
        "system": info.create_system,
        "compression": info.compress_type,
        "flags": info.flag_bits,
        "extra": info.extra.hex(),
        "comment": info.comment,
    }


def zip_difference(first, second):
    """The first entry in which two zips differ and how, or None when their
    entries, order and headers all agree."""
    with zipfile.ZipFile(first) as a, zipfile.ZipFile(second) as b:
        entries_a, entries_b = a.infolist(), b.infolist()
        for index, (x, y) in enumerate(zip(entries_a, entries_b)):
            if x.filename != y.filename:
                return f"entry {index + 1} is {x.filename} in one zip and {y.filename} in the other"
            fields_x, fields_y = entry_fields(x), entry_fields(y)
            differing = [
                f"{key} {fields_x[key]} / {fields_y[key]}"
                for key in fields_x
                if fields_x[key] != fields_y[key]
            ]
            if a.read(x) != b.read(y):
                differing.append("content")
            if differing:
                return f"entry {x.filename} differs: {'; '.join(differing)}"
        if len(entries_a) != len(entries_b):
            return (
                f"{len(entries_a)} and {len(entries_b)} entries: "
                f"{[e.filename for e in entries_a]} / {[e.filename for e in entries_b]}"
            )
        if a.comment != b.comment:
            return f"zip comments differ: {a.comment!r} / {b.comment!r}"
    return None


def release_moment(source):
    """The moment the entries must carry: SOURCE_DATE_EPOCH, else the last
    commit's time, as a zip stores it (UTC, two-second steps)."""
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if epoch is None:
        done = subprocess.run(
            ["git", "-C", str(source), "log", "-1", "--format=%ct"], capture_output=True, text=True
        )
        if done.returncode != 0:
            raise SystemExit(f"FAIL no commit time in {source}: {done.stderr.strip()}")
        epoch = done.stdout
    stamp = time.gmtime(int(epoch))
    return stamp[:5] + (stamp.tm_sec // 2 * 2,)


def path_forms(path):
    """The ways a path could be stored: as the compiler saw it, with Windows
    separators, and in UTF-16 as a wide literal would hold it."""
    forms = set()
    for text in (str(path), str(path).replace("/", "\\")):
        forms.add(text.encode())
        forms.add(text.encode("utf-16-le"))
    return forms


def first_difference(a, b):
    for offset, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return offset
    return min(len(a), len(b))


def check_zips(fail, zips, moment):
    first, second = (z.read_bytes() for z in zips)
    if first != second:
        fail.add(
            f"zips differ: {len(first)} and {len(second)} bytes, first difference at offset "
            f"{first_difference(first, second):#x}; "
            f"{zip_difference(*zips) or 'every entry agrees, the headers do not'}"
        )
    with zipfile.ZipFile(zips[0]) as archive:
        stamped = {info.filename: info.date_time for info in archive.infolist()}
    fail.check(
        all(stamp == moment for stamp in stamped.values()),
        f"entries are not stamped with the commit's time {moment}: {stamped}",
    )


def main():
    cmake, cpack, source, toolchain = sys.argv[1:5]
    build_type = sys.argv[5] if len(sys.argv) > 5 else ""
    source = pathlib.Path(source).resolve()
    root = pathlib.Path(tempfile.mkdtemp(prefix="oskavel-repro-"))
    try:
        # Different names and depths, so an embedded path changes the bytes
        # and even the length of the file.
        folders = [root / "a", root / "second-build" / "deeper"]
        images, zips, archives = [], [], []
        for folder, builder in zip(folders, BUILDERS):
            images.append(build(cmake, str(source), toolchain, build_type, folder, builder))
            if zips:
                time.sleep(max(0.0, packed + ZIP_CLOCK_STEP - time.time()))
            packed = time.time()
            made_zip, made_archive = package(cpack, folder, builder)
            zips.append(made_zip)
            archives.append(made_archive)
        fail = Failures()
        fail.check(
            images[0] == images[1],
            f"builds differ: {len(images[0])} and {len(images[1])} bytes, "
            f"first difference at offset {first_difference(*images):#x}",
        )
        for folder, image in zip(folders, images):
            for path in (source, folder, root):
                fail.check(
                    not any(form in image for form in path_forms(path)),
                    f"{folder / 'oskavel.exe'} holds the path {path}",
                )
        check_zips(fail, zips, release_moment(source))
        first, second = (archive.read_bytes() for archive in archives)
        fail.check(
            first == second,
            f"source archives differ: {len(first)} and {len(second)} bytes, first difference at "
            f"offset {first_difference(first, second):#x}",
        )
        exes = [f / "oskavel.exe" for f in folders]
        for name, files in (("exe", exes), ("zip", zips), ("source archive", archives)):
            sums = " / ".join(hashlib.sha256(f.read_bytes()).hexdigest() for f in files)
            print(f"two builds' {name}: {files[0].stat().st_size} bytes, sha256 {sums}")
        return fail.report()
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
