#!/usr/bin/env python3
"""Launch benchmark: the real program under Xvfb against devserver, with a fresh home each run.

For each run and each catalogue that devserver sends (the bundle's small one and the full sample), it
measures from process start:
  - the first window mapped (a MapNotify of a top-level window on the display, seen by xev),
  - the main content shown (the "main content shown" debug line of the category tarvo.main),
  - resident memory 10 s after start (VmRSS, with its anonymous and file-backed parts),
  - whether Qt WebEngine was loaded or started by then (it must not be at launch),
and, with the full catalogue, processor time over an idle stretch with the window shown (the
quick-connect screen, whose connect animation loops), then with it taken off the screen (unmapped, as
minimising does). Beside each run it launches the floor, a minimal Qt window of the same size on the
same display (tarvo-bench-floor-window), and measures its resident memory at 10 s and its idle
processor time the same way. Idle times are printed per 20 s. Prints median and spread
(lowest-highest) over the runs, and the budgets.

Usage: launch_bench.py [--build DIR] [--runs N] [--idle SECONDS] [--display :N] [--ports P,S]
Needs Xvfb, xev and dbus-daemon. Uses only its own display, ports and temporary folders; everything
it starts it stops.
"""
import argparse
import ctypes
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MAIN_CONTENT_LINE = "main content shown"
TICKS = os.sysconf("SC_CLK_TCK")


class LineReader:
    """Reads a pipe in a thread, stamping each line with the monotonic time it arrived."""

    def __init__(self, stream):
        self.lines = []
        self.cond = threading.Condition()
        self.thread = threading.Thread(target=self._read, args=(stream,), daemon=True)
        self.thread.start()

    def _read(self, stream):
        for raw in iter(stream.readline, b""):
            with self.cond:
                self.lines.append((time.monotonic(), raw.decode(errors="replace").rstrip("\n")))
                self.cond.notify_all()

    def wait_for(self, pattern, deadline):
        regex = re.compile(pattern)
        with self.cond:
            while True:
                for stamp, line in self.lines:
                    if regex.search(line):
                        return stamp, line
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    return None
                self.cond.wait(remaining)


def hide_window(display, window):
    """Takes the window off the screen as minimising would (no window manager runs here to do it)."""
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XUnmapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        return False
    x11.XUnmapWindow(dpy, window)
    x11.XFlush(dpy)
    x11.XCloseDisplay(dpy)
    return True


def cpu_ms(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000.0 / TICKS  # utime + stime


def memory(pid):
    values = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "RssAnon", "RssFile", "RssShmem"):
                values[key] = int(rest.split()[0]) / 1024.0
    return values


def webengine_started(pid):
    with open("/proc/%d/maps" % pid) as f:
        loaded = "WebEngine" in f.read()
    children = subprocess.run(["ps", "-o", "comm=", "--ppid", str(pid)], capture_output=True, text=True).stdout
    return loaded or "QtWebEngine" in children


def wait_listening(process, out_path, timeout=20):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if process.poll() is not None:
            return False
        with open(out_path) as f:
            if "listening" in f.read():
                return True
        time.sleep(0.05)
    return False


def stop(process, timeout=10):
    if process and process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def bundle_copy(build, work, ports):
    """The built bundle, hard-linked, with an Info.plist that names this benchmark's ports."""
    source = os.path.join(build, "Tarvo.app")
    target = os.path.join(work, "Tarvo.app")
    subprocess.run(["cp", "-al", source, target], check=True)
    plist = os.path.join(target, "Contents", "Info.plist")
    with open(plist) as f:
        text = f.read()
    os.unlink(plist)  # a link to the build's file: write a file of its own
    text = text.replace("127.0.0.1:8787", "127.0.0.1:%d" % ports[0]).replace("127.0.0.1:8788",
                                                                            "127.0.0.1:%d" % ports[1])
    with open(plist, "w") as f:
        f.write(text)
    return os.path.join(target, "Contents", "MacOS", "Tarvo")


def one_launch(args, program, catalogue, work, env, measure_idle):
    result = {}
    home = tempfile.mkdtemp(dir=work)
    log = os.path.join(home, "devserver.jsonl")
    out = os.path.join(home, "devserver.out")
    with open(out, "w") as devout:
        devserver = subprocess.Popen(
            [os.path.join(args.build, "devserver", "tarvo-devserver"), "--port", str(args.ports[0]),
             "--secondary-port", str(args.ports[1]), "--log", log, "--catalogue", catalogue],
            stdout=devout, stderr=subprocess.STDOUT)
    xev = tarvo = None
    try:
        if not wait_listening(devserver, out):
            raise RuntimeError("devserver did not start: " + open(out).read())
        xev = subprocess.Popen(["xev", "-display", args.display, "-root", "-event", "substructure"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        xev_lines = LineReader(xev.stdout)
        time.sleep(0.3)  # xev has selected its events
        run_env = dict(env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                       XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"),
                       QT_LOGGING_RULES="tarvo.main.debug=true")
        start = time.monotonic()
        tarvo = subprocess.Popen([program], env=run_env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        output = LineReader(tarvo.stdout)
        mapped = xev_lines.wait_for(r"^MapNotify event", start + 10)
        window = None
        if mapped:
            result["first_window"] = (mapped[0] - start) * 1000
            # The window's id is on the line after the event's name.
            after = xev_lines.wait_for(r"^\s+event 0x[0-9a-f]+, window 0x", start + 10)
            index = xev_lines.lines.index(mapped)
            for _, line in xev_lines.lines[index + 1:index + 2]:
                found = re.search(r"event 0x[0-9a-f]+, window (0x[0-9a-f]+)", line)
                window = int(found.group(1), 16) if found and after else None
        shown = output.wait_for(re.escape(MAIN_CONTENT_LINE), start + 10)
        if shown:
            result["main_content"] = (shown[0] - start) * 1000
        time.sleep(max(0.0, start + 10 - time.monotonic()))
        if tarvo.poll() is not None:
            raise RuntimeError("Tarvo ended early:\n" + "\n".join(l for _, l in output.lines[-20:]))
        result.update(memory(tarvo.pid))
        result["webengine"] = webengine_started(tarvo.pid)
        store = os.path.join(home, "data")
        result["store_bytes"] = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(store) for f in fs)
        with open(log) as f:
            result["catalogue_requested"] = "applications/data" in f.read()
        if measure_idle and args.idle > 0:
            before = cpu_ms(tarvo.pid)
            time.sleep(args.idle)
            result["idle_shown"] = cpu_ms(tarvo.pid) - before
            if window is not None and hide_window(args.display, window):
                unmapped = xev_lines.wait_for(r"^UnmapNotify event", time.monotonic() + 5)
                result["hidden"] = unmapped is not None
                time.sleep(1)  # the hiding itself is not idle time
                before = cpu_ms(tarvo.pid)
                time.sleep(args.idle)
                result["idle_hidden"] = cpu_ms(tarvo.pid) - before
                result["alive_hidden"] = tarvo.poll() is None
                if not result["alive_hidden"]:
                    result["idle_hidden"] = None  # nothing to measure: the program ended
    finally:
        stop(tarvo)
        stop(xev)
        stop(devserver)
        shutil.rmtree(home, ignore_errors=True)
    return result


def floor_launch(args, env):
    """The minimal Qt window: resident memory at 10 s and processor time over the idle stretch."""
    result = {}
    program = os.path.join(args.build, "bench", "tarvo-bench-floor-window")
    start = time.monotonic()
    floor = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(max(0.0, start + 10 - time.monotonic()))
        if floor.poll() is not None:
            raise RuntimeError("the floor window ended early")
        result.update(memory(floor.pid))
        if args.idle > 0:
            before = cpu_ms(floor.pid)
            time.sleep(args.idle)
            result["idle_shown"] = cpu_ms(floor.pid) - before
    finally:
        stop(floor)
    return result


def per_20s(value, seconds):
    return None if value is None else value * 20.0 / seconds


def summary(values):
    values = [v for v in values if v is not None]
    if not values:
        return "n/a"
    return "%8.1f  (%.1f-%.1f, n=%d)" % (statistics.median(values), min(values), max(values), len(values))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--idle", type=float, default=20.0, help="seconds of each idle stretch")
    parser.add_argument("--display", default=":64")
    parser.add_argument("--ports", default="18640,18641")
    parser.add_argument("--tiny", default=os.path.join(ROOT, "resources", "Tarvo.json"))
    parser.add_argument("--full", default=os.path.join(ROOT, "build", "devserver", "catalogue", "catalogue-full.json"))
    args = parser.parse_args()
    args.ports = [int(p) for p in args.ports.split(",")]
    args.build = os.path.abspath(args.build)

    work = tempfile.mkdtemp(prefix="tarvo-launch-bench-")
    started = []
    try:
        env = dict(os.environ, DISPLAY=args.display)
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("QT_QPA_PLATFORM", None)
        if subprocess.run(["xdpyinfo", "-display", args.display], capture_output=True).returncode != 0:
            xvfb = subprocess.Popen(["Xvfb", args.display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                                    stderr=subprocess.DEVNULL)
            started.append(xvfb)
            time.sleep(1)
        bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                             capture_output=True, text=True, check=True).stdout.split()
        env["DBUS_SESSION_BUS_ADDRESS"] = bus[0]
        bus_pid = int(bus[1])
        program = bundle_copy(args.build, work, args.ports)

        results = {"tiny": [], "full": [], "floor": []}
        for run in range(args.runs):
            result = floor_launch(args, env)
            results["floor"].append(result)
            print("run %d floor: %s" % (run + 1, ", ".join(
                "%s=%s" % (k, ("%.1f" % v) if isinstance(v, float) else v) for k, v in sorted(result.items()))),
                flush=True)
            for name, path in (("tiny", args.tiny), ("full", args.full)):
                result = one_launch(args, program, path, work, env, measure_idle=(name == "full"))
                results[name].append(result)
                print("run %d %-4s: %s" % (run + 1, name, ", ".join(
                    "%s=%s" % (k, ("%.1f" % v) if isinstance(v, float) else v) for k, v in sorted(result.items()))),
                    flush=True)
        os.kill(bus_pid, signal.SIGTERM)
    finally:
        for process in started:
            stop(process)
        shutil.rmtree(work, ignore_errors=True)

    print("\nmedian (lowest-highest) over %d runs; times from process start" % args.runs)
    for name in ("tiny", "full"):
        rows = results[name]
        print("%s catalogue (%s):" % (name, args.tiny if name == "tiny" else args.full))
        print("  first window mapped, ms          %s" % summary([r.get("first_window") for r in rows]))
        print("  main content shown, ms           %s" % summary([r.get("main_content") for r in rows]))
        print("  resident memory at 10 s, MB      %s" % summary([r.get("VmRSS") for r in rows]))
        print("    of which anonymous, MB         %s" % summary([r.get("RssAnon") for r in rows]))
        print("  store files, KB                  %s" % summary([r.get("store_bytes", 0) / 1024.0 for r in rows]))
        print("  Qt WebEngine loaded at 10 s      %s" % ("yes" if any(r.get("webengine") for r in rows) else "no"))
    full = results["full"]
    floor = results["floor"]
    print("floor (a minimal Qt window of the same size):")
    print("  resident memory at 10 s, MB      %s" % summary([r.get("VmRSS") for r in floor]))
    if args.idle > 0:
        print("idle processor time per 20 s (measured over %.0f s), ms:" % args.idle)
        print("  window shown, full catalogue     %s" % summary([per_20s(r.get("idle_shown"), args.idle) for r in full]))
        print("  window shown, floor              %s" % summary([per_20s(r.get("idle_shown"), args.idle) for r in floor]))
        print("  window hidden (unmapped)         %s" % summary([per_20s(r.get("idle_hidden"), args.idle) for r in full]))
    tiny_rss = statistics.median(r["VmRSS"] for r in results["tiny"])
    full_rss = statistics.median(r["VmRSS"] for r in full)
    floor_rss = statistics.median(r["VmRSS"] for r in floor)
    print("resident memory 10 s after start: tiny %.1f MB, full %.1f MB, the full catalogue costs %.1f MB"
          % (tiny_rss, full_rss, full_rss - tiny_rss))
    print("resident memory beside the floor: floor %.1f MB, tiny %.2fx, full %.2fx"
          % (floor_rss, tiny_rss / floor_rss, full_rss / floor_rss))
    budgets = [
        ("first window <= 250 ms", statistics.median(r.get("first_window", 1e9) for r in full) <= 250),
        ("main content <= 2100 ms", statistics.median(r.get("main_content", 1e9) for r in full) <= 2100),
        ("resident memory <= 100 MB", full_rss <= 100),
        ("resident memory <= 2.0x the floor's", full_rss <= 2.0 * floor_rss),
        ("full catalogue <= 10 MB over the tiny one", full_rss - tiny_rss <= 10),
        ("Qt WebEngine not started at launch", not any(r.get("webengine") for rows in results.values() for r in rows)),
    ]
    if args.idle > 0:
        budgets.append(("no processor time while hidden (< 1 ms/s)",
                        statistics.median(r.get("idle_hidden", 1e9) for r in full) < args.idle))
        budgets.append(("shown idle <= 300 ms per 20 s",
                        statistics.median(per_20s(r.get("idle_shown", 1e9), args.idle) for r in full) <= 300))
    print("budgets:")
    for name, met in budgets:
        print("  %-45s %s" % (name, "met" if met else "NOT met"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
