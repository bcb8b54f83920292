#!/usr/bin/python3
"""Figures of the web page of a running "vorn6 serve" (started by bench_page) in one headless
Chromium, driven through the DevTools protocol as the page test drives it.

Every time is taken inside the page: a script given to every document before its own watches
the rows (a MutationObserver) and notes performance.now() after the frame that shows them (the
next animation frame, then the task after it).
- Navigation to the whole table drawn: the server's page, against the same page, script and
  style loaded from files with the state and session documents inlined (fetch and the events
  WebSocket answered from the document itself); loads interleaved. The server marks its files
  "no-cache" and gives no validator, so every load fetches them again.
- A take's ACK at one Videohub client to its row changed in the page, and to the frame that
  shows it drawn, against the same take's push at another Videohub client; the page's clock set
  against this one's before every take (the reading with the shortest round trip of three).
"""

import argparse
import json
import os
import select
import socket
import statistics
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from page_test import Browser, Failure  # noqa: E402  (the page test's browser, shared)

WATCH = r"""
(() => {
  const expected = %d;
  const bench = { drawn: null, changed: {} };
  window.vorn6Bench = bench;
  const afterPaint = (record) => requestAnimationFrame(() => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => record(performance.now());
    channel.port2.postMessage(null);
  });
  let waiting = false;
  new MutationObserver((records) => {
    const body = document.getElementById("route-rows");
    if (!waiting && body && body.rows.length === expected) {
      waiting = true;
      afterPaint((time) => { bench.drawn = time; });
    }
    for (const record of records) {
      const cell = record.target;
      if (bench.drawn !== null && cell.nodeType === 1 && cell.classList.contains("route")) {
        const change = { dom: performance.now(), drawn: null };
        bench.changed[cell.parentElement.dataset.output] = change;
        afterPaint((time) => { change.drawn = time; });
      }
    }
  }).observe(document, { childList: true, subtree: true });
})();
"""

# Before the page's own script in the file: its requests answered from the documents inlined.
INLINED = """<script>
"use strict";
(() => {
  const documents = { "/api/v1/state": %s, "/api/v1/session": %s };
  window.fetch = async (path) => {
    const text = documents[path];
    return { ok: text !== undefined, status: text !== undefined ? 200 : 404, json: async () => JSON.parse(text) };
  };
  window.WebSocket = class {
    constructor() {
      this.listeners = {};
      setTimeout(() => (this.listeners.open || []).forEach((listener) => listener()));
    }
    addEventListener(type, listener) {
      (this.listeners[type] = this.listeners[type] || []).push(listener);
    }
  };
})();
</script>
"""


def figure(name, value, baseline_name, baseline, unit, max_ratio):
    print("FIGURE\t%s\t%.6g\t%s\t%.6g\t%s\t%.6g" % (name, value, baseline_name, baseline, unit, max_ratio),
          flush=True)


def note(text):
    print(text, file=sys.stderr, flush=True)


def fetch(url):
    with urllib.request.urlopen(url, timeout=10) as answer:
        return answer.read().decode("utf-8")


def script_literal(text):
    """A JSON document as a string literal that cannot end the script element it stands in."""
    return json.dumps(text).replace("</", "<\\/")


def write_file_page(url, folder):
    """The served page, script and style as files, the state and session inlined; its file URL."""
    page = fetch(url)
    inlined = INLINED % (script_literal(fetch(url + "api/v1/state")), script_literal(fetch(url + "api/v1/session")))
    for served, local in (('href="/vorn6.css"', 'href="vorn6.css"'),
                          ('<script src="/vorn6.js"', inlined + '<script src="vorn6.js"')):
        if served not in page:
            raise Failure("the page has no %s" % served)
        page = page.replace(served, local)
    for name in ("vorn6.js", "vorn6.css"):
        with open(os.path.join(folder, name), "w", encoding="utf-8") as file:
            file.write(fetch(url + name))
    path = os.path.join(folder, "index.html")
    with open(path, "w", encoding="utf-8") as file:
        file.write(page)
    return "file://" + path


def load_time(browser, url, run):
    """Milliseconds from the navigation to the whole table drawn, as the page's clock saw them."""
    mark = "?run=%d" % run
    browser.call("Page.navigate", url=url + mark)
    browser.wait_until("location.search === %s && window.vorn6Bench.drawn !== null" % json.dumps(mark),
                       timeout=30)
    return browser.evaluate("window.vorn6Bench.drawn")


def page_loads(browser, url, file_url, runs, outputs):
    served, from_file = [], []
    # One load of each first: the browser's own first-time work counts for neither.
    load_time(browser, url, 0)
    load_time(browser, file_url, 0)
    for run in range(1, runs + 1):
        order = [(url, served), (file_url, from_file)]
        for page_url, times in order if run % 2 else reversed(order):
            times.append(load_time(browser, page_url, run))
    note("page loads, ms: served %s; from the file %s" % (
        " ".join("%.1f" % t for t in served), " ".join("%.1f" % t for t in from_file)))
    figure("Page of %d outputs, navigation to the table drawn" % outputs, statistics.median(served),
           "same page from a file, state inlined", statistics.median(from_file), "ms", 1.5)


class VideohubClient:
    """A Videohub connection whose blocks are stamped with the time their last byte arrived."""

    def __init__(self, port):
        self.socket = socket.create_connection(("127.0.0.1", port), timeout=10)
        self.socket.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.pending = b""
        self.blocks = []

    def read(self, timeout):
        if select.select([self.socket], [], [], timeout)[0]:
            data = self.socket.recv(65536)
            if not data:
                raise Failure("the server closed a Videohub connection")
            arrived = time.time()
            self.pending += data
            while b"\n\n" in self.pending:
                block, self.pending = self.pending.split(b"\n\n", 1)
                self.blocks.append((arrived, block.decode("utf-8") + "\n\n"))

    def wait_for(self, wanted, others=(), timeout=10.0):
        """The time of the first block from here on that equals wanted; the others read meanwhile."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for index, (arrived, block) in enumerate(self.blocks):
                if block == wanted:
                    del self.blocks[:index + 1]
                    return arrived
            for client in (self,) + tuple(others):
                client.read(0.005)
        raise Failure("no %r came" % wanted)


def page_clock_offset(browser):
    """The page's wall clock less this one's, in seconds, from the quickest of three readings."""
    readings = []
    for _ in range(3):
        before = time.time()
        page = browser.evaluate("performance.timeOrigin + performance.now()") / 1000.0
        after = time.time()
        readings.append((after - before, page - (before + after) / 2))
    return min(readings)[1]


def takes(browser, url, videohub_port, samples):
    load_time(browser, url, 1 << 20)
    state = json.loads(fetch(url + "api/v1/state"))
    plain = [o["number"] for o in state["outputs"] if o["route"]["kind"] == "input"]
    if not plain:
        raise Failure("no output holds a route of one input")
    row = plain[0]
    taker, watcher = VideohubClient(videohub_port), VideohubClient(videohub_port)
    taker.wait_for("END PRELUDE:\n\n")
    watcher.wait_for("END PRELUDE:\n\n", (taker,))
    pushed, drawn, changed = [], [], []
    for sample in range(samples):
        # Two inputs in turn, so that every take changes the route.
        block = "VIDEO OUTPUT ROUTING:\n%d %d\n\n" % (row - 1, 1 + sample % 2)
        browser.evaluate("delete window.vorn6Bench.changed[%d]" % row)
        offset = page_clock_offset(browser)
        taker.socket.sendall(block.encode())
        acked = taker.wait_for("ACK\n\n", (watcher,))
        pushed.append(watcher.wait_for(block, (taker,)) - acked)
        taker.wait_for(block)
        browser.wait_until("window.vorn6Bench.changed[%d].drawn !== null" % row)
        change = browser.evaluate("window.vorn6Bench.changed[%d]" % row)
        origin = browser.evaluate("performance.timeOrigin")
        drawn.append((origin + change["drawn"]) / 1000.0 - offset - acked)
        changed.append((origin + change["dom"]) / 1000.0 - offset - acked)
    ms = 1000.0
    note("takes onto row %d, ms after the ACK: push %s; row changed %s; row drawn %s" % (
        row, " ".join("%.1f" % (t * ms) for t in pushed), " ".join("%.1f" % (t * ms) for t in changed),
        " ".join("%.1f" % (t * ms) for t in drawn)))
    figure("Take's ACK to its row changed in the page", statistics.median(changed) * ms,
           "its push at another Videohub client", statistics.median(pushed) * ms, "ms", 1.5)
    figure("Take's ACK to its row changed and drawn in the page", statistics.median(drawn) * ms,
           "its push at another Videohub client", statistics.median(pushed) * ms, "ms", 1.5)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--url", required=True, help="the page of the running server")
    parser.add_argument("--videohub-port", type=int, required=True)
    parser.add_argument("--outputs", type=int, required=True, help="the rows the table has")
    parser.add_argument("--repeat", type=int, default=1, help="runs of each figure's sample set")
    arguments = parser.parse_args()
    browser = None
    try:
        folder = tempfile.mkdtemp(prefix="vorn6-bench-page-")
        file_url = write_file_page(arguments.url, folder)
        browser = Browser()
        browser.width(1280, False)
        browser.call("Page.enable")
        browser.call("Page.addScriptToEvaluateOnNewDocument", source=WATCH % arguments.outputs)
        page_loads(browser, arguments.url, file_url, 10 * arguments.repeat, arguments.outputs)
        takes(browser, arguments.url, arguments.videohub_port, 20 * arguments.repeat)
    except Failure as failure:
        note("page_timing: %s" % failure)
        return 1
    finally:
        if browser:
            browser.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
