"""The ledger paint (a full book, every cell filled, at scale 1) with its copy to the
window, against the plain copy of its image: bench_ledger's BM_DrawLedger, which
times the copy anew in each repetition."""
import json
import os
import subprocess

from ratios.common import report


def run(ctx):
    bench = os.path.join(os.path.dirname(ctx.quillion), "bench_ledger")
    out = subprocess.run([bench, "--benchmark_filter=BM_DrawLedger$", "--benchmark_format=json",
                          f"--benchmark_repetitions={ctx.rounds}"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=True).stdout
    runs = [b for b in json.loads(out)["benchmarks"] if b.get("run_type") == "iteration"]
    report("ledger paint", [b["times_the_copy"] for b in runs], 3, "paint",
           [b["paint_us"] / 1e6 for b in runs], "copy", [b["copy_us"] / 1e6 for b in runs], "us", 1e6)
