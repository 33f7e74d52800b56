#!/usr/bin/env python3
"""Checks that .ci/run runs the README's quick-start test command as the README writes it, so
the command users copy is the one continuous integration proves."""

import sys
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]


def quick_start_commands(readme):
    """The command lines of the README's quick start (those that start with tools/setup)."""
    commands, inside = [], False
    for line in readme.splitlines():
        if line.startswith("## "):
            inside = line.startswith("## Quick start")
        elif inside and line.startswith("tools/setup "):
            commands.append(line.strip())
    return commands


def main():
    commands = quick_start_commands((SOURCE / "README.md").read_text())
    if len(commands) != 2:
        print(f"README.md: the quick start holds {len(commands)} commands, not 2", file=sys.stderr)
        return 1
    ci = (SOURCE / ".ci" / "run").read_text().splitlines()
    test_command = commands[1]
    if test_command not in (line.strip() for line in ci):
        print(f".ci/run does not run the README's test command:\n  {test_command}", file=sys.stderr)
        return 1
    print("the README's test command is the one .ci/run runs")
    return 0


if __name__ == "__main__":
    sys.exit(main())
