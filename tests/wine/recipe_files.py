"""The batch recipes as they ship: one `.cmd` file each in the source's
`recipes` folder, with CR LF line ends."""
import pathlib
import shutil

FOLDER = pathlib.Path(__file__).resolve().parent.parent.parent / "recipes"


def recipe_files(folder=FOLDER):
    """{name: batch file text, LF line ends} for every `NAME.cmd` in FOLDER."""
    return {
        path.stem: path.read_bytes().decode("ascii").replace("\r\n", "\n")
        for path in sorted(pathlib.Path(folder).glob("*.cmd"))
    }


def copy_recipes(names, into, folder=FOLDER):
    """Copies the recipes NAMES into the folder INTO byte for byte, under
    their own names, `NAME.cmd`, as an admin deploys them from the zip."""
    for name in names:
        shutil.copyfile(pathlib.Path(folder) / f"{name}.cmd", pathlib.Path(into) / f"{name}.cmd")
