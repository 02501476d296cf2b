#!/usr/bin/python3
"""End to end under Wine: for each Windows platform of scripts/platforms.txt,
make the prefix pretend it, check that Wine answers as the platform promises,
learn what Wine's own queries answer (version_probe.exe), run the real
program in report and summary mode (and once in help and usage mode), and
check its output

  * against oskavel-sim replaying the same answers, byte for byte (a 64-bit
    process's addresses are wider than the simulator's, so those lines are
    checked against the probe alone),
  * against what the platform is: the probe's version numbers and product
    type shown, the sections that a process of this width has on a Windows
    of that width, the architecture lines as the report prints them, and
  * against the developers' guide: the summary line that its platform table
    (docs/wine.md) shows.

The program's own rules for the summary words (which record wins, which
table gives a word) are not written again here: the simulator runs the very
code that prints them, and the table's lines are literal goldens.

usage: e2e.py --bin DIR --sim SIM --prefix PREFIX --bits 32|64 [--help-and-usage]
             [--platform-table GUIDE] [--lines FILE] PLATFORM...
"""
import pathlib
import re
import sys

import platforms
import wine_env

from sim.simulator import simulate

ADDRESS_LABELS = (
    "  Processor Mask:",
    "  Mininum App Address (Hex):",
    "  Maximum App Address (Hex):",
)
PURPOSE = {0: "UNK", 1: "WKS", 2: "SDC", 3: "SVR"}  # VER_NT_* to the table's purpose words
X86, AMD64 = 0, 9  # Windows' PROCESSOR_ARCHITECTURE_* numbers
# The report's architecture lines, as the program prints them.
ARCHITECTURE_LINE = {
    X86: "  Processor Architecture (OS):      0 (0x0000, x86).",
    AMD64: "  Processor Architecture (OS):      9 (0x0009, AMD64).",
}


def number(answers, key, default=0):
    return int(answers.get(key, str(default)), 0)


def last_record(a):
    """Which record the kernel's version is in: the kernel's own when it answered."""
    if "RtlGetVersion.status" in a and number(a, "RtlGetVersion.status") == 0:
        return "RtlGetVersion"
    if number(a, "GetVersionExW.result", 0):
        return "GetVersionExW"
    return None


def purpose_word(a, record):
    """The table's purpose word for a record's wProductType."""
    return PURPOSE.get(number(a, record + ".wProductType"), "UNK")


def emulated(platform, bits):
    """A 32-bit program on 64-bit Windows runs under emulation (WOW64)."""
    return platform.windows == 64 and bits == 32


def sim_scenario(a, program, bits):
    lines = [f'program = "{program.replace(chr(92), chr(92) * 2)}"']
    for key, value in a.items():
        if bits == 64 and value.startswith("0x") and int(value, 16) > 0xFFFFFFFF:
            value = "0"  # wider than a 32-bit address; checked against the probe
        lines.append(f"{key} = {value}")
    return "\n".join(lines) + "\n"


def is_address_line(line):
    return line.startswith(ADDRESS_LABELS)


def check_report(fail, a, output, bits, platform):
    name = platform.name
    text = output.decode("latin-1")
    lines = text.split("\r\n")
    fail.check("\n" not in text.replace("\r\n", ""), f"{name}: a line end without CR")
    for source, header in (
        ("GetVersionExW", "GetVersionEx() ..."),
        ("RtlGetVersion", "RtlGetVersion() ..."),
    ):
        fail.check(header in lines, f"{name}: {header} header")
        version = "{}.{}.{}".format(
            number(a, source + ".dwMajorVersion"),
            number(a, source + ".dwMinorVersion"),
            number(a, source + ".dwBuildNumber"),
        )
        fail.check(
            f"  Windows version:                  {version}" in lines,
            f"{name}: {source} version line {version}",
        )
    if platform.major >= 6:
        product = number(a, "GetProductInfo.type")
        fail.check(
            any(
                l.startswith(("  Product type:", "  Unknown product type:"))
                and f" {product} (0x{product:08X}" in l
                for l in lines
            ),
            f"{name}: product-type line for {product}",
        )
    else:
        fail.check(
            "  Not defined on Windows earlier than Vista." in lines, f"{name}: below-Vista line"
        )
    # The process's own view, and under emulation the machine's native one.
    views = [("GetSystemInfo", AMD64 if bits == 64 else X86)]
    if emulated(platform, bits):
        views.append(("GetNativeSystemInfo", AMD64))
    arch_lines = [l for l in lines if l.startswith("  Processor Architecture (OS):")]
    expected_arch_lines = [ARCHITECTURE_LINE[arch] for _, arch in views]
    fail.check(
        arch_lines == expected_arch_lines,
        f"{name}: architecture lines\n    got      {arch_lines}\n    expected {expected_arch_lines}",
    )
    last_header = [l for l in lines if l.endswith("() ...")][-1:]
    fail.check(
        last_header == [views[-1][0] + "() ..."],
        f"{name}: report ends with the {views[-1][0]} section",
    )
    if bits == 64:
        # The simulator's addresses are 32 bits wide, so these lines of the
        # 64-bit build are checked here alone: Wine's numbers, sixteen digits.
        address_lines = [l for l in lines if is_address_line(l)]
        expected_addresses = []
        for view, _ in views:
            mask = number(a, view + ".dwActiveProcessorMask")
            expected_addresses += [
                f"  Processor Mask:                   0x{mask:016X} ({bin(mask).count('1')} active).",
                f"  Mininum App Address (Hex):        {number(a, view + '.lpMinimumApplicationAddress'):016X}.",
                f"  Maximum App Address (Hex):        {number(a, view + '.lpMaximumApplicationAddress'):016X}.",
            ]
        fail.check(
            address_lines == expected_addresses,
            f"{name}: address lines\n    got      {address_lines}\n    expected {expected_addresses}",
        )


def compare_with_sim(fail, what, exe, sim, bits):
    if bits == 64:
        keep = lambda out: [
            l for l in out.split(b"\r\n") if not is_address_line(l.decode("latin-1"))
        ]
        same = keep(exe) == keep(sim)
    else:
        same = exe == sim
    fail.check(
        same,
        f"{what}: program and simulator differ\n    program:   {exe!r}\n    simulator: {sim!r}",
    )


def check_promise(fail, platform, a, bits):
    """Wine pretends the platform as the table promises, or nothing that
    follows is about that platform."""
    record = last_record(a)
    if not fail.check(record is not None, f"{platform.name}: no version record answered"):
        return
    got = (
        purpose_word(a, record),
        number(a, record + ".dwMajorVersion"),
        number(a, record + ".dwMinorVersion"),
    )
    promised = (platform.purpose, platform.major, platform.minor)
    if platform.build is not None:
        got += (number(a, record + ".dwBuildNumber"),)
        promised += (platform.build,)
    fail.check(
        got == promised, f"{platform.name}: Wine answers {got}, the platform promises {promised}"
    )
    # The machine: a 32-bit Windows runs on x86 and emulates nothing; on
    # 64-bit Windows a 32-bit program runs under emulation and its native
    # view is AMD64, a 64-bit program sees AMD64 itself.
    machine_view = "GetNativeSystemInfo" if emulated(platform, bits) else "GetSystemInfo"
    got = (number(a, "IsWow64Process.flag"), number(a, machine_view + ".wProcessorArchitecture"))
    promised = (int(emulated(platform, bits)), AMD64 if platform.windows == 64 else X86)
    fail.check(
        got == promised,
        f"{platform.name}: Wine answers (emulation flag, machine) {got}, "
        f"the {platform.windows}-bit Windows promises {promised}",
    )


def platform_table_lines(guide):
    """The summary lines that the guide's platform table shows: {platform:
    line}. The README's `C:\\> oskavel` examples are a real Windows's, not
    Wine's, and tests/docs/examples.py checks them against oskavel-sim."""
    text = pathlib.Path(guide).read_text()
    table = re.search(
        r"<!-- platform lines: checked by the Wine tests -->\n(.*?)<!-- end of platform lines -->",
        text,
        re.DOTALL,
    )
    if not table:
        sys.exit(
            f"{guide} has no platform table (<!-- platform lines: ... --> ... <!-- end of platform lines -->)"
        )
    return dict(re.findall(r"^\| `([\w-]+)` \|.*\| `([^`]+)` \|$", table.group(1), re.MULTILINE))


def run_platform(fail, options, platform, shown):
    prefix, bindir = options.prefix, pathlib.Path(options.bin)
    name = platform.name
    platforms.apply(prefix, options.bits, name)
    exe = str(bindir / "oskavel.exe")
    modes = [[], ["/batch"]] + ([["/?"], ["/x"]] if options.help_and_usage else [])
    (status, probe_out), *results = wine_env.run_at_once(
        prefix, [[str(bindir / "version_probe.exe")]] + [[exe, *args] for args in modes]
    )
    runs = [(args, *result) for args, result in zip(modes, results)]
    if not fail.check(status == 0, f"{name}: probe failed with {status}"):
        return
    answers = wine_env.parse_answers(probe_out.decode("ascii"))
    check_promise(fail, platform, answers, options.bits)
    program = wine_env.windows_path(exe)
    scenario = sim_scenario(answers, program, options.bits)
    summary_line = None
    for args, status, output in runs:
        what = f"{name} {' '.join(args) or '(report)'}"
        fail.check(status == 0, f"{what}: exit status {status}")
        simulated = simulate(options.sim, scenario, args)
        sim_status, sim_output = simulated.returncode, simulated.stdout
        fail.check(sim_status == status, f"{what}: simulator status {sim_status}")
        compare_with_sim(fail, what, output, sim_output, options.bits)
        if not args:
            check_report(fail, answers, output, options.bits, platform)
        elif args == ["/batch"]:
            text = output.decode("latin-1")
            summary_line = text.strip()
            fail.check(
                text.endswith("\r\n") and text.count("\r\n") == 1, f"{what}: exactly one line"
            )
        elif args == ["/x"]:
            fail.check(
                output == f"\r\nUsage: {program} [/batch | /help]\r\n".encode("latin-1"),
                f"{what}: usage line {output!r}",
            )
    if shown is not None:
        fail.check(
            shown.get(name) == summary_line,
            f"{name}: the platform table of {options.platform_table} shows {shown.get(name)!r}, "
            f"the program prints {summary_line!r}",
        )
    print(f"{name}: {summary_line or '(no line)'}")
    if options.lines:
        with open(options.lines, "a") as lines:
            lines.write(
                f"{options.bits}-bit exe on {platform.windows}-bit {name:14} {summary_line or '(no line)'}\n"
            )


def main():
    parser = wine_env.argument_parser()
    parser.add_argument("--sim", required=True)
    parser.add_argument(
        "--help-and-usage", action="store_true", help="also run the help and usage lines"
    )
    parser.add_argument(
        "--platform-table", help="check the summary line that this guide's platform table shows"
    )
    parser.add_argument("--lines", help="append each platform's summary line to this file")
    parser.add_argument("platforms", nargs="+")
    options = parser.parse_args()
    wine_env.require_bits(options.bits)
    platforms.require_runnable(options.platforms)
    shown = platform_table_lines(options.platform_table) if options.platform_table else None
    fail = wine_env.Failures()
    for name in options.platforms:
        run_platform(fail, options, platforms.describe(name), shown)
    return fail.report()


if __name__ == "__main__":
    sys.exit(main())
