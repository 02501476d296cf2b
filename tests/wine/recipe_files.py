"""The batch recipes as they ship: one `.cmd` file each in the source's
`recipes` folder, with CR LF line ends."""
import pathlib

FOLDER = pathlib.Path(__file__).resolve().parent.parent.parent / "recipes"


def recipe_files(folder=FOLDER):
    """{name: batch file text, LF line ends} for every `NAME.cmd` in FOLDER."""
    return {
        path.stem: path.read_bytes().decode("ascii").replace("\r\n", "\n")
        for path in sorted(pathlib.Path(folder).glob("*.cmd"))
    }
