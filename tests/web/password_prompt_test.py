#!/usr/bin/python3
"""The password prompt on a real terminal (a pseudo-terminal): the prompt is shown, what is
typed is read but not echoed; without a terminal nothing is read."""

import os
import pty
import subprocess
import sys

from pty_text import read_until


def main():
    probe = sys.argv[1]
    pid, fd = pty.fork()
    if pid == 0:
        os.execv(probe, [probe])
    shown = read_until(fd, b"Password: ")
    os.write(fd, b"s3cret word\n")
    shown += read_until(fd, b"read: ")
    shown += read_until(fd, b"\n")
    os.waitpid(pid, 0)
    failures = []
    if b"Password: " not in shown:
        failures.append("no prompt")
    if b"s3cret" in shown:
        failures.append("the password was echoed")
    if ("read: " + b"s3cret word".hex()).encode() not in shown:
        failures.append("the password was not read")
    # Without a controlling terminal there is nothing to read from.
    alone = subprocess.run([probe], stdin=subprocess.DEVNULL, capture_output=True, start_new_session=True,
                           timeout=10)
    if alone.stdout != b"read: none\n":
        failures.append("without a terminal: %r" % alone.stdout)
    if failures:
        print("FAIL: %s; the terminal showed %r" % ("; ".join(failures), shown), file=sys.stderr)
        return 1
    print("ok: the prompt reads the password without echo, and nothing without a terminal")
    return 0


if __name__ == "__main__":
    sys.exit(main())
