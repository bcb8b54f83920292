#!/usr/bin/python3
"""The table read as a short pyserial script would do it: "RawMap n" CR LF, read up to
the ".", for n = 1, 2, ... until the answer's route has output unit 0 (or 2 s pass with
no answer). Prints the entries read and the seconds spent, the device already open."""
import re
import sys
import time

import serial


def read_answer(port):
    answer = b""
    deadline = time.monotonic() + 2.0
    while b"." not in answer:
        if time.monotonic() > deadline:
            return None
        answer += port.read(max(1, port.in_waiting))
    return answer


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: rawmap_client.py DEVICE")
    with serial.Serial(sys.argv[1], 9600, timeout=2) as port:
        port.reset_input_buffer()
        entries = 0
        start = time.monotonic()
        for n in range(1, 10000):
            port.write(b"RawMap %d\r\n" % n)
            answer = read_answer(port)
            if answer is None:
                break
            route = re.search(rb"\n\s*\[(-?\d+)", answer)
            if not route or int(route.group(1)) == 0:
                break
            entries += 1
        seconds = time.monotonic() - start
    print("entries %d seconds %.6f" % (entries, seconds))


if __name__ == "__main__":
    main()
