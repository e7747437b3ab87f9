#!/usr/bin/env python3
"""Runs window_bench once and sets every case beside the bare SDL window of the same renderer.

  bench/window/ratio.py WINDOW_BENCH [benchmark options, e.g. --benchmark_filter=...]

Run it under a display (see WindowBench.cpp). Prints, per case, the medians of its repetitions:
process CPU per frame, wall time per frame, and the CPU as a multiple of the bare window's.
"""
import json
import re
import subprocess
import sys


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    out = subprocess.run([sys.argv[1], "--benchmark_format=json", *sys.argv[2:]], check=True,
                         capture_output=True, text=True).stdout
    rows = [b for b in json.loads(out)["benchmarks"] if b.get("aggregate_name") == "median"]
    bare = {}
    for b in rows:
        if b["run_name"].startswith("BM_WindowBareSdl"):
            bare[re.search(r"accelerated:(\d)", b["run_name"]).group(1)] = b["cpu_time"]
    for b in rows:
        renderer = re.search(r"accelerated:(\d)", b["run_name"]).group(1)
        base = bare.get(renderer)
        ratio = f"{b['cpu_time'] / base:5.2f}x bare" if base else "  (no bare figure)"
        print(f"{b['run_name']:<70} {b.get('label', ''):<9} CPU {b['cpu_time']:7.3f} ms  wall {b['real_time']:7.3f} ms  {ratio}")


if __name__ == "__main__":
    main()
