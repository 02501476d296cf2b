"""The batch recipes as they ship: one `.cmd` file each in the source's
`recipes` folder, with CR LF line ends, and beside them the list of Windows
names that oskavel-line.cmd reads."""
import pathlib
import shutil

FOLDER = pathlib.Path(__file__).resolve().parent.parent.parent / "recipes"
READER = "oskavel-line"
NAMES = "windows-names.txt"


def recipe_names(folder=FOLDER):
    """The NAME of every `NAME.cmd` in FOLDER, sorted: the tests copy the
    files themselves, as they ship, with copy_recipes."""
    return sorted(path.stem for path in pathlib.Path(folder).glob("*.cmd"))


def copy_recipes(names, into, folder=FOLDER):
    """Copies the recipes NAMES into the folder INTO byte for byte, under
    their own names, `NAME.cmd`, as an admin deploys them from the zip; with
    the reader, the list of names it reads."""
    for name in names:
        shutil.copyfile(pathlib.Path(folder) / f"{name}.cmd", pathlib.Path(into) / f"{name}.cmd")
    if READER in names:
        shutil.copyfile(pathlib.Path(folder) / NAMES, pathlib.Path(into) / NAMES)
