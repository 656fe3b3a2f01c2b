#!/usr/bin/env python3
"""Runs the examples of README.md and compares what they print.

Usage: check_readme.py BUILD_DIR [README]

The README runs twice: with the tools of BUILD_DIR installed into a fresh
prefix whose bin/ comes first on the PATH, as they would be after "make
install", and with BUILD_DIR/bin itself first on the PATH. Each time every
```console block of the README runs in order, in one empty working
directory and one shell, as a reader following the README would run them:
a line "$ command" (continued by "> " lines after a trailing backslash) is
a command, the lines after it up to the next command are what it prints.
Blocks of any other kind are shown, not run.

Output is compared as a terminal shows it: a carriage return goes back to
the start of the line, and trailing blanks do not count. glimpane draws on
the terminal itself, so each glimpane command runs in an 80 by 25 tmux pane;
what it prints is the screen once the window is drawn (without its empty
rows), after which Esc closes the viewer.
"""

import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile

MARK = "\x1ekbtools-readme-{}\x1e"

# Shadows glimpane in the README's shell: the real program in a tmux pane.
GLIMPANE_IN_TMUX = r'''
glimpane() {
  local sock="kbtools-readme-$$" cmd row screen=""
  cmd=$(printf '%q ' "$(type -P glimpane)" "$@")
  tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 -c "$PWD" \
    "env LC_ALL=C.UTF-8 TERM=xterm $cmd; sleep 30"
  for _ in $(seq 200); do
    screen=$(tmux -L "$sock" capture-pane -p)
    case "$screen" in *╝*) break ;; esac
    sleep 0.05
  done
  tmux -L "$sock" send-keys Escape
  tmux -L "$sock" kill-server
  printf '%s\n' "$screen" | sed -e '/./,$!d' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'
}
'''


def console_blocks(readme):
    """Yields (line number, [(command, expected lines)]) per console block."""
    lines = readme.split("\n")
    i = 0
    while i < len(lines):
        if lines[i].strip() != "```console":
            i += 1
            continue
        start = i + 1
        i += 1
        body = []
        while i < len(lines) and lines[i].strip() != "```":
            body.append(lines[i])
            i += 1
        i += 1
        steps = []
        j = 0
        while j < len(body):
            line = body[j]
            if not line.startswith("$ "):
                raise SystemExit(f"README line {start + j + 1}: output before any command")
            command = line[2:]
            while command.endswith("\\") and j + 1 < len(body) and body[j + 1].startswith("> "):
                j += 1
                command += "\n" + body[j][2:]
            j += 1
            expected = []
            while j < len(body) and not body[j].startswith("$ "):
                expected.append(body[j])
                j += 1
            steps.append((start, command, expected))
        yield start, steps


def as_shown(text):
    """The lines of text as a terminal shows them."""
    shown = []
    for line in text.split("\n"):
        cells = []
        for piece_number, piece in enumerate(line.split("\r")):
            if piece_number > 0 and piece == "":
                continue
            if piece_number > 0:
                cells[: len(piece)] = list(piece)
            else:
                cells = list(piece)
        shown.append("".join(cells).rstrip(" "))
    while shown and shown[-1] == "":
        shown.pop()
    return shown


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    build = os.path.abspath(sys.argv[1])
    readme_path = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "README.md")
    with open(readme_path, encoding="utf-8") as f:
        readme = f.read()

    for tool in ("cmake", "tmux", "bash"):
        if shutil.which(tool) is None:
            raise SystemExit(f"check_readme.py: {tool} is not installed")

    steps = [step for _, block in console_blocks(readme) for step in block]
    if not steps:
        raise SystemExit("check_readme.py: the README has no console examples")

    with tempfile.TemporaryDirectory(prefix="kbtools-readme-") as top:
        prefix = os.path.join(top, "usr")
        install = subprocess.run(["cmake", "--install", build, "--prefix", prefix],
                                 capture_output=True, text=True)
        if install.returncode != 0:
            sys.stdout.write(install.stdout + install.stderr)
            raise SystemExit("check_readme.py: the install failed")
        failures = 0
        for where, bin_dir in (("installed", os.path.join(prefix, "bin")),
                               ("build tree", os.path.join(build, "bin"))):
            work = os.path.join(top, "work-" + where.replace(" ", "-"))
            os.mkdir(work)
            failures += run_steps(steps, where, bin_dir, work)
        if failures:
            return 1
        print(f"{len(steps)} README commands run, with the installed tools and from the "
              "build tree: all print what the README shows")
        return 0


def run_steps(steps, where, bin_dir, work):
    """Runs the README's commands with bin_dir first on the PATH; returns the
    number of commands that printed otherwise."""
    script = [GLIMPANE_IN_TMUX]
    for number, (_, command, _) in enumerate(steps):
        script.append(command)
        # The mark keeps the command's status for an "echo $?" after it.
        script.append(f"kbtools_status=$?; printf '{MARK.format(number)}'; "
                      "(exit $kbtools_status)")
    env = dict(os.environ)
    env["PATH"] = bin_dir + os.pathsep + env["PATH"]
    env["LC_ALL"] = "C.UTF-8"
    env.pop("CDPATH", None)
    run = subprocess.run(["bash", "-c", "\n".join(script)], cwd=work, env=env,
                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, timeout=600)
    output = run.stdout.decode("utf-8", errors="replace")

    failures = 0
    rest = output
    for number, (line, command, expected) in enumerate(steps):
        mark = MARK.format(number)
        if mark not in rest:
            print(f"{where}: README block at line {line}: `{command}` did not finish; output:")
            print(rest)
            return failures + 1
        actual, rest = rest.split(mark, 1)
        want = as_shown("\n".join(expected))
        got = as_shown(actual)
        if want != got:
            failures += 1
            print(f"{where}: README block at line {line}: `{command}` printed otherwise:")
            for diff_line in difflib.unified_diff(want, got, "README", "actual", lineterm=""):
                print("  " + diff_line)
    return failures


if __name__ == "__main__":
    sys.exit(main())
