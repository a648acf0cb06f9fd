#!/usr/bin/env python3
"""A man page's options against the program's --help, by name.

Every option --help lists is described in the page's OPTIONS, and the page
describes none that --help does not list; every key --help names (Alt+Enter,
F11, Escape ...) is named in the page. Names, not lines, so that wording
may differ and options can be added as long as both say so.

    man_and_help.py PROGRAM PAGE.scd
"""
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])(--?[A-Za-z][\w-]*)")
# A key as the help names one: a modifier chord, a function key, Escape.
KEY = re.compile(r"\b(?:(?:Alt|Ctrl|Shift)\+\w+|F\d{1,2}|Escape|Esc)\b")


def help_options(text):
    """The options of --help's list: the names at the start of its lines."""
    names = set()
    for line in text.splitlines():
        head = re.match(r"^ {1,4}(-[^ ,]+(?:, -[^ ,]+)?)", line)
        if head:
            names.update(OPTION.findall(head.group(1)))
    return names


def page_options(source):
    """The options the page's OPTIONS section describes: its *--name* heads."""
    section = re.search(r"^# OPTIONS\n(.*?)(?=^# )", source, re.M | re.S)
    if not section:
        sys.exit("no OPTIONS section in the page")
    names = set()
    for line in section.group(1).splitlines():
        if line.startswith("*-"):
            names.update(OPTION.findall(re.sub(r"_[^_]*_", "", line)))
    return names


def main():
    program, page = sys.argv[1:3]
    run = subprocess.run([program, "--help"], capture_output=True, text=True, timeout=60)
    if run.returncode != 0:
        sys.exit(f"{program} --help: exit code {run.returncode}")
    with open(page, encoding="utf-8") as f:
        source = f.read()
    listed, described = help_options(run.stdout), page_options(source)
    problems = []
    if not listed:
        problems.append("--help lists no option")
    problems += [f"{name}: in --help, not in the page's OPTIONS" for name in sorted(listed - described)]
    problems += [f"{name}: in the page's OPTIONS, not in --help" for name in sorted(described - listed)]
    page_text = source.replace("*", "")
    problems += [f"key {key}: in --help, not in the page" for key in sorted(set(KEY.findall(run.stdout)))
                 if not re.search(r"\b" + re.escape(key) + r"\b", page_text)]
    for p in problems:
        print(f"{page}: {p}")
    if problems:
        return 1
    print(f"{page}: {len(listed)} options, as --help lists them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
