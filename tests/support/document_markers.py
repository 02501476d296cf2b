"""The marks of the user documents, from their one home beside the shipping
step (cmake/document_markers.py): the tests find what they hold to the
program by the same marks that the download's copies lose."""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "cmake"))

from document_markers import *  # noqa: E402,F401,F403  (the one home, re-exported)
