#!/usr/bin/python3
"""vorn6 serve --add-operator on a real terminal (a pseudo-terminal), with no device and no
configuration: the password is asked twice without echo and the operator's line is written with
a salted PBKDF2 hash that Python's own PBKDF2 confirms; the file is its owner's alone; adding the
same name again replaces its line; passwords that differ, or no terminal, write nothing."""

import base64
import hashlib
import os
import pty
import stat
import subprocess
import sys
import tempfile

from pty_text import read_until


def add(vorn6, operators, name, first, second):
    """Runs the command on a terminal, answers both prompts; its exit status and what it showed."""
    pid, fd = pty.fork()
    if pid == 0:
        try:
            os.chdir(os.path.dirname(operators))
            os.execv(vorn6, [vorn6, "serve", "--web-operators", os.path.basename(operators), "--add-operator", name])
        finally:
            os._exit(127)
    shown = read_until(fd, b"Password for %s: " % name.encode())
    os.write(fd, first.encode() + b"\n")
    shown += read_until(fd, b"The same password again: ")
    os.write(fd, second.encode() + b"\n")
    shown += read_until(fd, b"\x00", seconds=30)
    _, status = os.waitpid(pid, 0)
    os.close(fd)
    return os.waitstatus_to_exitcode(status), shown


def operator_lines(path):
    with open(path, encoding="utf-8") as file:
        return [line for line in file.read().splitlines() if line and not line.startswith("#")]


def confirms(line, name, password):
    """Whether the line is NAME:pbkdf2-sha256:ITERATIONS:SALT:HASH for this password."""
    fields = line.split(":")
    if len(fields) != 5 or fields[0] != name or fields[1] != "pbkdf2-sha256":
        return False
    salt = base64.b64decode(fields[3])
    derived = hashlib.pbkdf2_hmac("sha256", password.encode(), salt, int(fields[2]), 32)
    return len(salt) >= 8 and base64.b64decode(fields[4]) == derived


def main():
    vorn6 = os.path.abspath(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory() as work:
        operators = os.path.join(work, "operators")
        status, shown = add(vorn6, operators, "Anna", "correct horse", "correct horse")
        if status != 0:
            failures.append("the first add exited %d: %r" % (status, shown))
        if b"correct horse" in shown:
            failures.append("the password was echoed: %r" % shown)
        if os.path.exists(operators):
            lines = operator_lines(operators)
            if len(lines) != 1 or not confirms(lines[0], "Anna", "correct horse"):
                failures.append("the file holds %r" % lines)
            if stat.S_IMODE(os.stat(operators).st_mode) != 0o600:
                failures.append("the file's mode is %o" % stat.S_IMODE(os.stat(operators).st_mode))
        else:
            failures.append("no operators file was written")

        add(vorn6, operators, "Ben", "battery staple", "battery staple")
        status, _ = add(vorn6, operators, "Anna", "new words", "new words")
        lines = operator_lines(operators)
        if status != 0 or len(lines) != 2 or not confirms(lines[0], "Anna", "new words") \
                or not confirms(lines[1], "Ben", "battery staple"):
            failures.append("adding Anna again (exit %d) left %r" % (status, lines))

        with open(operators, "rb") as file:
            before = file.read()
        status, shown = add(vorn6, operators, "Cleo", "one", "two")
        with open(operators, "rb") as file:
            after = file.read()
        if status != 1 or after != before or b"the two passwords differ" not in shown:
            failures.append("passwords that differ: exit %d, file changed %s, %r" % (status, after != before, shown))

        alone = subprocess.run([vorn6, "serve", "--web-operators", operators, "--add-operator", "Dan"],
                               stdin=subprocess.DEVNULL, capture_output=True, start_new_session=True, timeout=30)
        with open(operators, "rb") as file:
            after = file.read()
        if alone.returncode != 1 or after != before:
            failures.append("without a terminal: exit %d, %r" % (alone.returncode, alone.stderr))

        usage = subprocess.run([vorn6, "serve", "--add-operator", "Dan"], stdin=subprocess.DEVNULL,
                               capture_output=True, timeout=30)
        if usage.returncode != 2 or b"--add-operator needs --web-operators FILE" not in usage.stderr:
            failures.append("without --web-operators: exit %d, %r" % (usage.returncode, usage.stderr))
    if failures:
        print("FAIL: " + "\nFAIL: ".join(failures), file=sys.stderr)
        return 1
    print("ok: operators added, replaced and refused as they should be")
    return 0


if __name__ == "__main__":
    sys.exit(main())
