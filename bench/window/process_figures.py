#!/usr/bin/env python3
"""Whole-program figures of qel in a real window under Xvfb, for one build or two side by side.

  bench/window/process_figures.py BUILD [OTHER_BUILD] [--only start,cpu,headless,memory] [--play-seconds 300]

For each build (its app/qel): the time from start to the first frame in the window (10 runs,
from QEL_TIMING=1's log line), the CPU of the start menu at rest and of the play screen with a
candidate waiting for OK (20 s each), each with the renderer the program picks and with
SDL_RENDER_DRIVER=opengl and =software, the start-to-exit of a headless script
that only quits (10 runs), and the resident memory at the start menu and every 10 s while a
player clicks through games and help pages (xdotool) for --play-seconds. Two builds are run
turn about (A B A B ...), each in its own Xvfb, so that their figures come from one run.
"""
import argparse
import os
import random
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

CANDIDATE_SCRIPT = """frames 5
press BtnOnePlaer
frames 5
press BtnBoard25
press BtnNewGame
frames 30
press BtnDomino1
tap 270 480
frames 2
"""


class Xvfb:
    """An X server on a free display number, stopped on exit."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1920x2000x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


class Program:
    """One build's qel with its own X server and data folder."""

    def __init__(self, build):
        self.qel = os.path.join(build, "app", "qel")
        if not os.access(self.qel, os.X_OK):
            sys.exit(f"no program at {self.qel}")
        self.name = build
        self.home = tempfile.mkdtemp(prefix="qel-figures-")
        self.xvfb = Xvfb()
        self.script = os.path.join(self.home, "candidate.qel")
        with open(self.script, "w") as f:
            f.write(CANDIDATE_SCRIPT)
        self.quit_script = os.path.join(self.home, "quit.qel")
        with open(self.quit_script, "w") as f:
            f.write("quit\n")

    def env(self, renderer=None):
        e = dict(os.environ)
        e.update(HOME=self.home, XDG_DATA_HOME=os.path.join(self.home, "data"), DISPLAY=self.xvfb.display,
                 MESA_SHADER_CACHE_DISABLE="true", QEL_TIMING="1")
        e.pop("SDL_RENDER_DRIVER", None)
        if renderer:
            e["SDL_RENDER_DRIVER"] = renderer
        return e

    def start(self, args=(), renderer=None):
        """Starts qel in a window; returns (process, seconds from start to the first frame)."""
        t0 = time.time()
        p = subprocess.Popen([self.qel, *args], env=self.env(renderer), stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, text=True)
        found = {}

        def read():
            for line in p.stderr:
                m = re.search(r"first frame presented at ([0-9.]+)", line)
                if m and "t" not in found:
                    found["t"] = float(m.group(1))
        reader = threading.Thread(target=read, daemon=True)
        reader.start()
        deadline = time.time() + 60
        while "t" not in found and time.time() < deadline and p.poll() is None:
            time.sleep(0.002)
        if "t" not in found:
            stop(p)
            raise RuntimeError(f"{self.qel} showed no frame within 60 s")
        return p, found["t"] - t0

    def close(self):
        self.xvfb.stop()
        shutil.rmtree(self.home, ignore_errors=True)


def stop(p):
    if p.poll() is None:
        p.send_signal(signal.SIGTERM)
        try:
            p.wait(timeout=20)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def cpu_share(pid, seconds):
    c0, t0 = cpu_seconds(pid), time.time()
    time.sleep(seconds)
    return (cpu_seconds(pid) - c0) / (time.time() - t0)


def median(values):
    return statistics.median(values)


def start_times(programs, runs, renderer=None):
    times = {p.name: [] for p in programs}
    for _ in range(runs + 1):   # the first round warms the disk cache and is not counted
        for prog in programs:
            proc, dt = prog.start(renderer=renderer)
            stop(proc)
            times[prog.name].append(dt * 1000)
    return {name: t[1:] for name, t in times.items()}


def headless_exit_times(programs, runs):
    times = {p.name: [] for p in programs}
    for _ in range(runs + 1):
        for prog in programs:
            env = prog.env()
            env.pop("DISPLAY")
            t0 = time.perf_counter()
            subprocess.run([prog.qel, "--headless", "--script", prog.quit_script], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
            times[prog.name].append((time.perf_counter() - t0) * 1000)
    return {name: t[1:] for name, t in times.items()}


def idle_and_candidate_cpu(prog, renderer, seconds):
    out = {}
    proc, _ = prog.start(renderer=renderer)
    time.sleep(2)
    out["menu_rss_mb"] = rss_mb(proc.pid)
    out["menu_cpu"] = cpu_share(proc.pid, seconds)
    stop(proc)
    proc, _ = prog.start(["--script", prog.script], renderer=renderer)
    time.sleep(3)   # the script's frames run, then the window waits for OK
    out["candidate_cpu"] = cpu_share(proc.pid, seconds)
    stop(proc)
    return out


class Player:
    """Clicks like a player on a 540 x 960 window: games against the computer and the help pages."""

    def __init__(self, display, seed):
        self.display = display
        self.rng = random.Random(seed)
        self.window = subprocess.run(["xdotool", "search", "--sync", "--name", "^QEL$"], env=self.env(),
                                     capture_output=True, text=True, timeout=30).stdout.split()[0]

    def env(self):
        return dict(os.environ, DISPLAY=self.display)

    def click(self, x, y, pause=0.25):
        subprocess.run(["xdotool", "mousemove", "--window", self.window, str(x), str(y), "click", "1"],
                       env=self.env(), timeout=10)
        time.sleep(pause)

    def new_game(self):
        self.click(50, 75, 0.6)        # back
        self.click(270, 258, 0.6)      # one player (from the start menu)
        self.click(345, 295)           # 25 x 25
        self.click(270, 628, 1.5)      # new game

    def help_pages(self):
        self.click(50, 75, 0.6)        # back to the start menu
        self.click(270, 730, 0.8)      # help
        for _ in range(6):
            self.click(455, 905, 0.5)  # next page
        self.click(195, 905, 0.8)      # home

    def move(self):
        self.click(self.rng.choice([82, 217, 340, 450]), 765)
        self.click(self.rng.randrange(20, 520), self.rng.randrange(165, 665))
        self.click(370, 765, 1.2)      # OK, the computer answers
        self.click(270, 765, 0.3)      # new game, when the last one ended


def play_memory(prog, seconds, samples):
    proc, _ = prog.start()
    time.sleep(2)
    samples.append((0.0, rss_mb(proc.pid)))
    player = Player(prog.xvfb.display, 14)
    player.click(270, 258, 0.6)
    player.click(345, 295)
    player.click(270, 628, 1.5)
    t0 = time.time()
    next_sample, next_detour = t0 + 10, t0 + 60
    while time.time() - t0 < seconds and proc.poll() is None:
        player.move()
        now = time.time()
        if now >= next_detour:
            player.help_pages()
            player.new_game()
            next_detour += 60
        if now >= next_sample:
            samples.append((now - t0, rss_mb(proc.pid)))
            next_sample += 10
    samples.append((time.time() - t0, rss_mb(proc.pid)))
    stop(proc)


def describe(values):
    return f"median {median(values):.1f} (min {min(values):.1f}, max {max(values):.1f})"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("builds", nargs="+")
    ap.add_argument("--only", default="start,cpu,headless,memory")
    ap.add_argument("--runs", type=int, default=10)
    ap.add_argument("--cpu-seconds", type=float, default=20)
    ap.add_argument("--play-seconds", type=float, default=300)
    args = ap.parse_args()
    parts = set(args.only.split(","))
    programs = [Program(b) for b in args.builds]
    try:
        if "start" in parts:
            for renderer in (None, "opengl", "software"):
                for name, t in start_times(programs, args.runs, renderer).items():
                    print(f"{name} [{renderer or 'default'}]: start to first frame, ms: {describe(t)}", flush=True)
        if "headless" in parts:
            for name, t in headless_exit_times(programs, args.runs).items():
                print(f"{name}: headless script 'quit', start to exit, ms: {describe(t)}", flush=True)
        if "cpu" in parts:
            for renderer in (None, "opengl", "software"):
                for prog in programs:
                    f = idle_and_candidate_cpu(prog, renderer, args.cpu_seconds)
                    print(f"{prog.name} [{renderer or 'default'}]: start menu at rest {f['menu_cpu'] * 100:.2f} % of a core, "
                          f"{f['menu_rss_mb']:.1f} MB resident; play screen with a candidate "
                          f"{f['candidate_cpu'] * 100:.1f} % of a core", flush=True)
        if "memory" in parts:
            results = {p.name: [] for p in programs}
            threads = [threading.Thread(target=play_memory, args=(p, args.play_seconds, results[p.name]))
                       for p in programs]
            for t in threads:
                t.start()
            for t in threads:
                t.join()
            for name, samples in results.items():
                minute = {int(t // 60): mb for t, mb in samples}
                line = ", ".join(f"{t:.0f}s {mb:.1f}" for t, mb in samples)
                peak = max(mb for _, mb in samples)
                print(f"{name}: resident MB while playing: start menu {samples[0][1]:.1f}, peak {peak:.1f}, "
                      f"minute 1 {minute.get(1, float('nan')):.1f}, last {samples[-1][1]:.1f}\n  {line}", flush=True)
    finally:
        for p in programs:
            p.close()


if __name__ == "__main__":
    main()
