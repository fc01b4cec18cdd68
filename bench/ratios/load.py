"""LoadBook of a full month against a plain read of the same file, in one process:
bench_book_file's BM_LoadBookOverPlainRead takes the two in turns in each of its
repetitions (nine: the benchmark fixes them, whatever --rounds says), so both
see the same machine."""
import json
import os
import subprocess

from ratios.common import report


def run(ctx):
    bench = os.path.join(os.path.dirname(ctx.quillion), "bench_book_file")
    out = subprocess.run([bench, "--benchmark_filter=BM_LoadBookOverPlainRead", "--benchmark_format=json"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=True).stdout
    runs = [b for b in json.loads(out)["benchmarks"] if b.get("run_type") == "iteration"]
    report("LoadBook of a full month", [b["ratio"] for b in runs], 3, "load",
           [b["load_us"] / 1e6 for b in runs], "read", [b["plain_us"] / 1e6 for b in runs], "us", 1e6)
