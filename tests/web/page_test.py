#!/usr/bin/python3
"""The routing table page in a real browser.

Starts the server command given (its faces log "web: listening on ADDRESS:PORT" and
"videohub: listening on ADDRESS:PORT"), then one headless Chromium, driven through the DevTools
protocol, and checks: the rows of the page against the expected rows, the filter, a take by a
Videohub client seen within a second, the line lost and back, and a take by a signed-in operator
from the keyboard. Screenshots at 1280 and 390 pixels go to --screenshots.
"""

import argparse
import base64
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

import websocket


class Failure(Exception):
    pass


def stop_group(process):
    """Ends a process started in a group of its own, and every process of that group."""
    if process.poll() is None:
        os.killpg(process.pid, signal.SIGTERM)
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()


class Server:
    """The server under test in its own process group; its output lines kept."""

    def __init__(self, command):
        self.lines = []
        self.condition = threading.Condition()
        self.process = subprocess.Popen(command, shell=True, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, text=True, start_new_session=True)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            with self.condition:
                self.lines.append(line.rstrip("\n"))
                self.condition.notify_all()

    def wait_for(self, pattern, timeout=10.0, after=0):
        """The first match of pattern in a line from index after on."""
        deadline = time.monotonic() + timeout
        with self.condition:
            while True:
                for line in self.lines[after:]:
                    found = re.search(pattern, line)
                    if found:
                        return found
                left = deadline - time.monotonic()
                if left <= 0 or self.process.poll() is not None:
                    raise Failure("the server did not say %r; it said:\n%s" % (pattern, "\n".join(self.lines)))
                self.condition.wait(left)

    def command(self, text):
        self.process.stdin.write(text + "\n")
        self.process.stdin.flush()

    def stop(self):
        stop_group(self.process)


class Browser:
    """One headless Chromium and one page of it, spoken to through the DevTools protocol."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="vorn6-chromium-")
        chromium = shutil.which("chromium") or shutil.which("chromium-browser")
        if not chromium:
            raise Failure("no chromium on PATH")
        flags = ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + self.profile, "--remote-debugging-port=0", "about:blank"]
        if os.geteuid() == 0:
            flags.insert(0, "--no-sandbox")
        self.process = subprocess.Popen([chromium] + flags, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                        text=True, start_new_session=True)
        port = None
        deadline = time.monotonic() + 30
        while port is None and time.monotonic() < deadline:
            line = self.process.stderr.readline()
            if not line and self.process.poll() is not None:
                break
            found = re.search(r"DevTools listening on ws://127\.0\.0\.1:(\d+)/", line)
            if found:
                port = int(found.group(1))
        if port is None:
            raise Failure("chromium did not start its DevTools")
        threading.Thread(target=lambda: self.process.stderr.read(), daemon=True).start()
        with urllib.request.urlopen("http://127.0.0.1:%d/json" % port, timeout=10) as answer:
            pages = [target for target in json.load(answer) if target["type"] == "page"]
        self.socket = websocket.create_connection(pages[0]["webSocketDebuggerUrl"], timeout=30,
                                                  suppress_origin=True)
        self.next_id = 0

    def call(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise Failure("%s: %s" % (method, message["error"]))
                return message.get("result", {})

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise Failure("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def wait_until(self, expression, timeout=5.0):
        """Seconds until the expression was true, evaluated every 20 ms (false while it throws, as
        before the page has loaded)."""
        start = time.monotonic()
        guarded = "(() => { try { return %s; } catch (error) { return false; } })()" % expression
        while True:
            if self.evaluate(guarded):
                return time.monotonic() - start
            if time.monotonic() - start > timeout:
                raise Failure("not true within %.1f s: %s" % (timeout, expression))
            time.sleep(0.02)

    def width(self, pixels, mobile):
        self.call("Emulation.setDeviceMetricsOverride", width=pixels, height=900 if not mobile else 844,
                  deviceScaleFactor=1, mobile=mobile)

    def key(self, key, code, keycode, text=None):
        for kind in ("keyDown", "keyUp"):
            event = {"type": kind, "key": key, "code": code, "windowsVirtualKeyCode": keycode}
            if text and kind == "keyDown":
                event["text"] = text
            self.call("Input.dispatchKeyEvent", **event)

    def type(self, text):
        self.call("Input.insertText", text=text)

    def screenshot(self, path):
        height = self.evaluate("document.documentElement.scrollHeight")
        data = self.call("Page.captureScreenshot", format="png", captureBeyondViewport=True,
                         clip={"x": 0, "y": 0, "width": self.evaluate("document.documentElement.clientWidth"),
                               "height": height, "scale": 1})["data"]
        with open(path, "wb") as file:
            file.write(base64.b64decode(data))

    def stop(self):
        try:
            self.socket.close()
        finally:
            stop_group(self.process)
            shutil.rmtree(self.profile, ignore_errors=True)


ROWS = """[...document.querySelectorAll('#route-rows tr')].filter(r => !r.hidden)
    .map(r => [...r.cells].slice(0, 3).map(c => c.textContent).join('\\t'))"""


def row_text(number):
    return "document.querySelector('#route-rows tr[data-output=\"%d\"]').cells[2].textContent" % number


def check(condition, what):
    if not condition:
        raise Failure(what)
    print("ok: " + what, flush=True)


def run(arguments, server, browser):
    expected = [line.rstrip("\n") for line in open(arguments.expect_rows, encoding="utf-8") if line.strip()]
    web_port = int(server.wait_for(r"web: listening on [^ ]*:(\d+)").group(1))
    videohub_port = int(server.wait_for(r"videohub: listening on [^ ]*:(\d+)").group(1))
    url = "http://127.0.0.1:%d/" % web_port

    browser.width(1280, False)
    browser.call("Page.enable")
    browser.call("Page.navigate", url=url)
    browser.wait_until("document.getElementById('line-state').textContent === 'online'", timeout=20)
    browser.wait_until("document.querySelectorAll('#route-rows tr').length === %d" % len(expected))
    rows = browser.evaluate(ROWS)
    if rows != expected:
        raise Failure("rows differ:\n" + "\n".join("page: %r\nwant: %r" % pair for pair in zip(rows, expected)
                                                  if pair[0] != pair[1]) + "\n(%d rows on the page)" % len(rows))
    check(True, "the page shows the %d rows of the table, text for text" % len(rows))
    check(browser.evaluate("document.getElementById('system-name').textContent") == arguments.system,
          "the system's name is at the top")
    browser.screenshot(os.path.join(arguments.screenshots, "page-1280.png"))

    # The filter, typed.
    browser.evaluate("document.getElementById('filter').focus()")
    browser.type(arguments.filter)
    wanted = [row for row in expected
              if arguments.filter.lower() in row.split("\t")[0].lower()
              or arguments.filter.lower() in row.split("\t")[2].lower()]
    browser.wait_until("(%s).length === %d" % (ROWS, len(wanted)))
    check(browser.evaluate(ROWS) == wanted, "the filter %r narrows to %d rows" % (arguments.filter, len(wanted)))
    browser.screenshot(os.path.join(arguments.screenshots, "page-1280-filtered.png"))
    browser.evaluate("const f = document.getElementById('filter'); f.value = ''; "
                     "f.dispatchEvent(new Event('input'))")
    browser.wait_until("(%s).length === %d" % (ROWS, len(expected)))

    # A take by a Videohub client, seen on the page without a reload.
    output, input_port, words = arguments.videohub_take
    take = subprocess.Popen([arguments.videohub_client, str(videohub_port), "%s %s" % (output, input_port)],
                            stdout=subprocess.PIPE, text=True)
    if take.stdout.readline().strip() != "ACK":
        raise Failure("the Videohub take was not acknowledged")
    seconds = browser.wait_until("%s === %s" % (row_text(int(output) + 1), json.dumps(words)), timeout=1.0)
    take.communicate(timeout=10)
    check(take.returncode == 0, "a Videohub take shows on the page %.0f ms after its ACK" % (seconds * 1000))
    check(browser.evaluate("document.querySelector('#route-rows tr[data-output=\"%d\"]')"
                           ".classList.contains('changed')" % (int(output) + 1)), "the changed row is marked")
    browser.screenshot(os.path.join(arguments.screenshots, "page-1280-changed.png"))

    # The line lost and back.
    line = "document.getElementById('line-state').textContent"
    if arguments.lose_line:
        subprocess.run(arguments.lose_line, shell=True, check=True)
    else:
        server.command("lose")
    check(browser.wait_until("%s === 'lost'" % line, timeout=10) < 10, "the line lost shows on the page")
    browser.screenshot(os.path.join(arguments.screenshots, "page-1280-lost.png"))
    if arguments.restore_line:
        subprocess.run(arguments.restore_line, shell=True, check=True)
    else:
        server.command("restore")
    check(browser.wait_until("%s === 'online'" % line, timeout=10) < 10, "the line back shows on the page")
    # Back, the rows show what the server read from the device again, none "not read".
    with urllib.request.urlopen(url + "api/v1/state", timeout=10) as answer:
        state = json.load(answer)
    words = [output["route"]["words"] for output in state["outputs"]]
    browser.wait_until("JSON.stringify((%s).map(r => r.split('\\t')[2])) === %s" % (ROWS, json.dumps(json.dumps(words, separators=(",", ":")))))
    check("not read" not in words, "the rows after the line back are the device's, read again")

    # A signed-in operator takes a route with the keyboard alone.
    browser.evaluate("document.getElementById('sign-in-name').focus()")
    browser.type(arguments.operator)
    browser.key("Tab", "Tab", 9)
    browser.type(arguments.password)
    browser.key("Enter", "Enter", 13, "\r")
    browser.wait_until("!document.getElementById('signed-in').hidden")
    check(browser.evaluate("document.getElementById('operator-name').textContent") == arguments.operator,
          "the operator is signed in")
    check(browser.evaluate("document.cookie") == "", "the session cookie is not readable by the page's script")
    output_row, input_name, take_words, take_seen = arguments.page_take
    mark = len(server.lines)
    browser.evaluate("document.querySelector('#route-rows tr[data-output=\"%s\"] button').focus()" % output_row)
    browser.key("Enter", "Enter", 13, "\r")
    browser.wait_until("document.getElementById('take-dialog').open")
    check(browser.evaluate("document.activeElement.id") == "take-input", "the dialog's input list has the focus")
    browser.evaluate("const s = document.getElementById('take-input'); s.selectedIndex = [...s.options]"
                     ".findIndex(o => o.text.startsWith(%s))" % json.dumps(input_name))
    browser.key("Tab", "Tab", 9)
    check(browser.evaluate("document.activeElement.id") == "take-confirm", "Tab reaches the Take button")
    browser.screenshot(os.path.join(arguments.screenshots, "page-1280-take.png"))
    browser.key("Enter", "Enter", 13, "\r")
    browser.wait_until("%s === %s" % (row_text(int(output_row)), json.dumps(take_words)), timeout=5)
    server.wait_for(take_seen, after=mark)
    check(True, "the signed-in take reached the line as %r and shows on the page" % take_seen)

    browser.width(390, True)
    browser.wait_until("document.documentElement.clientWidth === 390")
    check(browser.evaluate("document.documentElement.scrollWidth") <= 390, "nothing is wider than 390 px")
    browser.screenshot(os.path.join(arguments.screenshots, "page-390.png"))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--server", required=True, help="the command that starts the server")
    parser.add_argument("--expect-rows", required=True, help="the rows, one a line: NAME TAB UNIT:CHANNEL TAB ROUTE")
    parser.add_argument("--system", required=True, help="the system's name")
    parser.add_argument("--videohub-client", required=True, help="the tests' Videohub take command")
    parser.add_argument("--videohub-take", nargs=3, metavar=("OUTPUT", "INPUT", "WORDS"), required=True,
                        help="ports of a Videohub take and the route it shows")
    parser.add_argument("--page-take", nargs=4, metavar=("OUTPUT_ROW", "INPUT_NAME", "WORDS", "SEEN"),
                        required=True, help="a take on the page, the route it shows, and what the server says")
    parser.add_argument("--filter", required=True)
    parser.add_argument("--operator", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--lose-line", help="a shell command that loses the line (else 'lose' on stdin)")
    parser.add_argument("--restore-line", help="a shell command that brings it back (else 'restore' on stdin)")
    parser.add_argument("--screenshots", default=".")
    arguments = parser.parse_args()
    os.makedirs(arguments.screenshots, exist_ok=True)

    server = Server(arguments.server)
    browser = None
    try:
        browser = Browser()
        run(arguments, server, browser)
    except Failure as failure:
        print("FAIL: %s" % failure, file=sys.stderr)
        print("server said:\n" + "\n".join(server.lines), file=sys.stderr)
        return 1
    finally:
        if browser:
            browser.stop()
        server.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
