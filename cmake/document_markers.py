"""The marks that the user documents carry, in one place. A mark is an HTML
comment on a line of its own, outside code blocks: a Markdown viewer hides
it, Notepad would show it, so the download's copies leave every mark out
(shipped_document.py). The tests find what they hold to the program by the
same marks: a table or block right below its mark, or between a mark and its
end mark."""
import re

OPEN, CLOSE = "<!--", "-->"
FENCE = "```"


def mark(words):
    return f"{OPEN} {words} {CLOSE}"


# The download's copy leaves out everything from this mark to its end mark:
# what only a reader of the source needs (how to build and test it).
SOURCE_ONLY = (mark("source only: not in the download"), mark("end of source only"))
# A code block showing `C:\> oskavel ARGS` and what oskavel-sim prints over
# tests/sim/cases/NAME.case.
EXAMPLE = re.compile(
    re.escape(OPEN)
    + r" example: oskavel-sim over tests/sim/cases/([\w-]+)\.case "
    + re.escape(CLOSE)
    + r"\n```\n(.*?)```",
    re.DOTALL,
)
# A code block of lines that stand, in this order and together, in a recipe file.
RECIPE_LINES = re.compile(
    re.escape(OPEN)
    + r" lines of recipes/([\w-]+\.cmd) "
    + re.escape(CLOSE)
    + r"\n```bat\n(.*?)```",
    re.DOTALL,
)


# A shell block that a release check runs as written: the rebuild from the
# download, and the comparison of a signed download with the rebuild.
def shell_block(words):
    return re.compile(re.escape(mark(words)) + r"\n```sh\n(.*?)```", re.DOTALL)


REBUILD_COMMANDS = shell_block("rebuild: commands")
SIGNATURE_CHECK = shell_block("signature: check")
FIELD_WORDS = (
    mark("field words: checked by tests/docs/field_words.py"),
    mark("end of field words"),
)
EDITIONS = (
    mark("editions: checked against oskavel-sim by tests/docs/editions.py"),
    mark("end of editions"),
)
TODAY_EDITIONS = (
    mark("today's editions: checked by tests/docs/editions.py"),
    mark("end of today's editions"),
)
RECIPE_ANSWERS = mark("recipe answers: checked by tests/wine/recipe_lines.py")
THIRTEEN_WORDS = mark("thirteen words: checked by tests/wine/recipe_lines.py")
STOP_MESSAGES = (
    mark("stop messages: checked by tests/docs/stop_messages.py"),
    mark("end of stop messages"),
)


def between(text, marks):
    """The text between a mark and its end mark, or None."""
    begin, end = marks
    start = text.find(begin)
    stop = text.find(end, start + len(begin)) if start >= 0 else -1
    return text[start + len(begin) : stop] if stop >= 0 else None


def table_below(text, marker):
    """The rows of the Markdown table right below the mark, as lists of
    cells, its header row first and its rule left out; None without the mark."""
    start = text.find(marker)
    if start < 0:
        return None
    rows = []
    for line in text[start + len(marker) :].lstrip("\n").splitlines():
        if not line.startswith("|"):
            break
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if not set("".join(cells)) <= set("-: "):
            rows.append(cells)
    return rows


# The fleet guide's lists that the table program's host tests hold to the
# program (tests/table/guide_lists_test.cpp): the CSV header block, the
# computer-name characters, and the reasons a file is left out.
TABLE_HEADER = mark("table header: checked by tests/table/guide_lists_test.cpp")
COMPUTER_NAME_CHARACTERS = mark(
    "computer name characters: checked by tests/table/guide_lists_test.cpp"
)
REASONS_LEFT_OUT = (
    mark("reasons left out: checked by tests/table/guide_lists_test.cpp"),
    mark("end of reasons left out"),
)
