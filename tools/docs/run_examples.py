#!/usr/bin/env python3
"""Runs the code examples of Markdown pages and checks their printed output.

    tools/docs/run_examples.py --build build README.md docs/*.md

Fenced blocks by their language:
  console   shell commands after "$ " (a line ending in "\\" goes on), each followed by the
            output it prints (standard output and error together)
  pycon     Python sessions, ">>> " and "... " lines followed by their output, one namespace per
            page, as doctest runs them
  other     shown, not run; a block right after a line <!-- file: PATH --> must be the text of
            PATH in the source tree (the example CI builds, the script it runs)

Numbers in the output are compared by value, not by their digits: a relative difference up to
--rtol, or one unit of the expected number's last printed digit, passes; whole numbers without
a point or exponent must be equal. Other text is compared with runs of blanks taken as one. A
line "..." in an expected output stands for any lines. The commands run in a scratch folder per
page, which holds a copy of data/HELIUM.COF, with the build's helium, helium-props,
helium_example and /usr/bin/python3 (the build tree's module) first on PATH.

A failure names the page, the line of the example, the output line and which number of it
differs, with both values. --update writes the outputs of the console examples into the pages
instead (read the diff before committing it). Exit status: 0 all passed, 1 some failed, 2 bad
usage.
"""

import argparse
import doctest
import os
import re
import shutil
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]
FENCE = re.compile(r"^(?P<indent> *)(?P<fence>```+|~~~+)\s*(?P<info>[^`]*)$")
FILE_MARK = re.compile(r"^\s*<!--\s*file:\s*(?P<path>\S+)\s*-->\s*$")
NUMBER = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")
ELLIPSIS = "..."


@dataclass
class Block:
    page: Path
    line: int  # of the first line inside the fence, 1-based
    language: str
    text: str
    source_file: str | None = None


@dataclass
class Outcome:
    passed: int = 0
    failures: list = field(default_factory=list)


def blocks_of(page):
    """The fenced blocks of a Markdown page, with the line each starts on."""
    lines = page.read_text().splitlines()
    found, index, mark = [], 0, None
    while index < len(lines):
        line = lines[index]
        opening = FENCE.match(line)
        if not opening:
            marked = FILE_MARK.match(line)
            if marked:
                mark = marked.group("path")
            elif line.strip():
                mark = None
            index += 1
            continue
        indent, fence = len(opening.group("indent")), opening.group("fence")
        language = (opening.group("info").split() or [""])[0]
        body, index = [], index + 1
        start = index + 1
        while index < len(lines) and not re.match(rf"^ {{0,{indent + 3}}}{fence[0]}{{{len(fence)},}}\s*$",
                                                 lines[index]):
            body.append(lines[index][indent:] if lines[index][:indent].strip() == "" else lines[index])
            index += 1
        index += 1
        found.append(Block(page, start, language, "\n".join(body) + "\n", mark))
        mark = None
    return found


# ----- comparing an output with what the page says it prints --------------------------------


def _decimals_unit(token):
    """One unit of a number's last printed digit (None for a whole number written plainly)."""
    mantissa, _, exponent = token.lower().partition("e")
    if "." not in mantissa and not exponent:
        return None
    decimals = len(mantissa.split(".")[1]) if "." in mantissa else 0
    return 10.0 ** (int(exponent or 0) - decimals)


def _split(line):
    """A line as its text between numbers (blanks collapsed) and its numbers."""
    texts, numbers, last = [], [], 0
    for match in NUMBER.finditer(line):
        texts.append(" ".join(line[last:match.start()].split()))
        numbers.append(match.group())
        last = match.end()
    texts.append(" ".join(line[last:].split()))
    return texts, numbers


def _number_mismatch(expected, actual, rtol):
    """Why an actual number is not the expected one, or None."""
    want, got = float(expected), float(actual)
    unit = _decimals_unit(expected)
    if unit is None and _decimals_unit(actual) is None:
        return None if want == got else "whole numbers differ"
    tolerance = max(rtol * abs(want), unit or 0.0)
    difference = abs(got - want)
    if difference <= tolerance * (1 + 1e-12):
        return None
    relative = difference / abs(want) if want else float("inf")
    return f"differs by {difference:.3g} (relative {relative:.3g}; tolerance {tolerance:.3g})"


def line_problem(expected, actual, rtol):
    """Why one output line is not the expected one, or None."""
    want_texts, want_numbers = _split(expected)
    got_texts, got_numbers = _split(actual)
    if want_texts != got_texts or len(want_numbers) != len(got_numbers):
        return "the text differs"
    for position, (want, got) in enumerate(zip(want_numbers, got_numbers), 1):
        why = _number_mismatch(want, got, rtol)
        if why:
            return f"number {position} of the line: expected {want}, got {got}: {why}"
    return None


def _lines(text):
    lines = [line.rstrip() for line in text.splitlines()]
    while lines and not lines[-1]:
        lines.pop()
    while lines and not lines[0]:
        lines.pop(0)
    return lines


def output_problems(expected, actual, rtol):
    """The first difference of an output from the expected one, as text lines (empty: equal).
    "..." lines of the expected output match any run of lines."""
    want, got = _lines(expected), _lines(actual)
    pieces, current = [], []
    for line in want:
        if line.strip() == ELLIPSIS:
            pieces.append(current)
            current = []
        else:
            current.append(line)
    pieces.append(current)

    def matches_at(piece, at):
        if at + len(piece) > len(got):
            return False
        return all(line_problem(w, g, rtol) is None for w, g in zip(piece, got[at:]))

    def first_problem(piece, at):
        for offset, wanted in enumerate(piece):
            if at + offset >= len(got):
                return [f"output line {at + offset + 1}: expected {wanted!r}, the output ended"]
            why = line_problem(wanted, got[at + offset], rtol)
            if why:
                return [f"output line {at + offset + 1}: {why}", f"  expected: {wanted}",
                        f"  got:      {got[at + offset]}"]
        return []

    if len(pieces) == 1:
        problem = first_problem(pieces[0], 0)
        if not problem and len(got) > len(want):
            problem = [f"output line {len(want) + 1}: unexpected {got[len(want)]!r}"]
        return problem
    position = 0
    problem = first_problem(pieces[0], 0)
    if problem:
        return problem
    position = len(pieces[0])
    for piece in pieces[1:-1]:
        if not piece:
            continue
        found = next((at for at in range(position, len(got) - len(piece) + 1) if matches_at(piece, at)),
                     None)
        if found is None:
            return [f"no lines after output line {position} match {piece[0]!r}..."]
        position = found + len(piece)
    last = pieces[-1]
    if last:
        start = len(got) - len(last)
        if start < position:
            return [f"the output ends too soon for {last[0]!r}..."]
        return first_problem(last, start)
    return []


# ----- running the blocks --------------------------------------------------------------------


def console_examples(block):
    """(line, command, expected output) of a console block."""
    examples, lines = [], block.text.splitlines()
    index = 0
    while index < len(lines):
        line = lines[index]
        if not line.startswith("$ "):
            if line.strip():
                raise ValueError(f"{block.page}:{block.line + index}: output before any command")
            index += 1
            continue
        start = index
        command = line[2:]
        while command.endswith("\\") and index + 1 < len(lines):
            index += 1
            command = command[:-1] + "\n" + lines[index]
        index += 1
        output = []
        while index < len(lines) and not lines[index].startswith("$ "):
            output.append(lines[index])
            index += 1
        examples.append((block.line + start, command, "\n".join(output)))
    return examples


def scratch_folder(build, root):
    """A page's scratch folder: the coefficient file, and the programs first on PATH."""
    folder = Path(tempfile.mkdtemp(prefix="page-", dir=root))
    shutil.copyfile(SOURCE / "data" / "HELIUM.COF", folder / "HELIUM.COF")
    programs = Path(tempfile.mkdtemp(prefix="bin-", dir=root))
    for name, path in (("helium", build / "helium"), ("helium-props", build / "src/cli/helium-props"),
                       ("helium_example", build / "tests/docs/helium_example"),
                       ("python3", Path("/usr/bin/python3")), ("python", Path("/usr/bin/python3"))):
        if path.exists():
            (programs / name).symlink_to(path)
    return folder, programs


def environment(build, programs):
    env = {k: v for k, v in os.environ.items() if k not in ("HELIUM_COF", "PYTHONPATH")}
    env["PATH"] = f"{programs}:{env.get('PATH', '/usr/bin:/bin')}"
    env["PYTHONPATH"] = str(build / "python")
    env["MPLBACKEND"] = "Agg"
    env["LC_ALL"] = "C.UTF-8"
    return env


def _run_command(command, folder, env):
    return subprocess.run(["bash", "-o", "pipefail", "-c", command], cwd=folder, env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          timeout=300, check=False)


def updated_console_text(block, folder, env):
    """The block's text with each command followed by what it prints now."""
    text = []
    for _, command, _ in console_examples(block):
        text.append("$ " + command.replace("\n", "\\\n"))
        text.extend(_lines(_run_command(command, folder, env).stdout))
    return "\n".join(text) + "\n"


def run_console(block, folder, env, rtol, outcome):
    for line, command, expected in console_examples(block):
        done = _run_command(command, folder, env)
        problems = output_problems(expected, done.stdout, rtol)
        if problems:
            outcome.failures.append(
                [f"{block.page}:{line}: console example `{command.splitlines()[0]}`"
                 f" (exit status {done.returncode})"] + ["  " + p for p in problems])
        else:
            outcome.passed += 1


class _NumberChecker(doctest.OutputChecker):
    def __init__(self, rtol):
        super().__init__()
        self.rtol = rtol

    def check_output(self, want, got, optionflags):
        return not output_problems(want, got, self.rtol)

    def output_difference(self, example, got, optionflags):
        return "\n".join(output_problems(example.want, got, self.rtol))


class _Runner(doctest.DocTestRunner):
    def __init__(self, checker, block, outcome):
        super().__init__(checker=checker, optionflags=doctest.ELLIPSIS, verbose=False)
        self.block, self.outcome = block, outcome

    def _where(self, example):
        source = example.source.strip().splitlines()[0]
        return f"{self.block.page}:{self.block.line + example.lineno}: python example `{source}`"

    def report_success(self, out, test, example, got):
        self.outcome.passed += 1

    def report_failure(self, out, test, example, got):
        problems = output_problems(example.want, got, self._checker.rtol)
        self.outcome.failures.append([self._where(example)] + ["  " + p for p in problems])

    def report_unexpected_exception(self, out, test, example, exc_info):
        kind, value, _ = exc_info
        self.outcome.failures.append(
            [self._where(example), f"  raised {kind.__name__}: {value}"])


def run_pycon(block, namespace, rtol, outcome):
    parser = doctest.DocTestParser()
    test = parser.get_doctest(block.text, namespace, f"{block.page}:{block.line}", str(block.page), 0)
    runner = _Runner(_NumberChecker(rtol), block, outcome)
    runner.run(test, clear_globs=False, out=lambda text: None)
    namespace.update(test.globs)  # doctest runs a copy: the next block sees what this one made


def check_source_copy(block, outcome):
    path = SOURCE / block.source_file
    if not path.is_file():
        outcome.failures.append([f"{block.page}:{block.line}: the block names {block.source_file},"
                                 " which does not exist"])
    elif path.read_text() != block.text:
        outcome.failures.append([f"{block.page}:{block.line}: the block is not the text of"
                                 f" {block.source_file}: copy the file into the page again"])
    else:
        outcome.passed += 1


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("pages", nargs="+", type=Path)
    parser.add_argument("--build", type=Path, default=SOURCE / "build", help="the CMake build tree")
    parser.add_argument("--kinds", default="console,pycon,file",
                        help="which examples to run: console, pycon, file (comma-separated)")
    parser.add_argument("--rtol", type=float, default=1e-6)
    parser.add_argument("--update", action="store_true",
                        help="write the console examples' outputs into the pages")
    args = parser.parse_args(argv)
    kinds = set(args.kinds.split(","))
    build = args.build.resolve()
    outcome = Outcome()
    with tempfile.TemporaryDirectory(prefix="helium-docs-") as root:
        for page in args.pages:
            folder, programs = scratch_folder(build, root)
            env = environment(build, programs)
            namespace = {"__name__": "__main__"}
            if "pycon" in kinds:
                sys.path.insert(0, str(build / "python"))
                os.environ.pop("HELIUM_COF", None)
            here = os.getcwd()
            if args.update:
                lines = page.read_text().splitlines()
                for block in reversed(blocks_of(page)):
                    if block.language == "console":
                        body = len(block.text.splitlines())
                        lines[block.line - 1:block.line - 1 + body] = \
                            updated_console_text(block, folder, env).splitlines()
                page.write_text("\n".join(lines) + "\n")
                print(f"{page}: console outputs written")
                continue
            for block in blocks_of(page):
                if block.source_file and "file" in kinds:
                    check_source_copy(block, outcome)
                elif block.language == "console" and "console" in kinds:
                    run_console(block, folder, env, args.rtol, outcome)
                elif block.language == "pycon" and "pycon" in kinds:
                    os.chdir(folder)
                    try:
                        run_pycon(block, namespace, args.rtol, outcome)
                    finally:
                        os.chdir(here)
    for failure in outcome.failures:
        print("\n".join(failure), file=sys.stderr)
    print(f"examples: {outcome.passed} passed, {len(outcome.failures)} failed")
    if args.update:
        return 0
    if outcome.passed == 0 and not outcome.failures:
        print("no example was run", file=sys.stderr)
        return 1
    return 1 if outcome.failures else 0


if __name__ == "__main__":
    sys.exit(main())
