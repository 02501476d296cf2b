"""What a test script found wrong, printed as FAIL lines at its end; the one
way the test scripts report and choose their exit status.

A script imports it as `from support.failures import Failures`: the test
scripts find their shared modules as packages of tests/, which CMake puts on
PYTHONPATH for every test (and a developer does for a script run by hand)."""


class Failures:
    def __init__(self, items=()):
        self.items = list(items)

    def add(self, what):
        self.items.append(what)

    def check(self, condition, what):
        """Notes `what` as a failure unless `condition` holds; returns it."""
        if not condition:
            self.add(what)
        return condition

    def report(self, checked=None, passed=None):
        """Prints the failures, and with the number of things `checked` a
        count of passed and failed, or the line `passed` when nothing failed;
        returns the script's exit status."""
        for item in self.items:
            print("FAIL " + item)
        if passed is not None and not self.items:
            print(passed)
        if checked is not None:
            print(f"{checked - len(self.items)} passed, {len(self.items)} failed")
        return 1 if self.items else 0
