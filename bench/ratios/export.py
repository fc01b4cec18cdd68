"""quillion export of a lifetime of months: its peak memory in both encodings, and
its time against cat of the same files, each writing to a file."""
import os
import statistics

from ratios.common import make_months, pairs, peak_kilobytes, report, spread, wall

GOAL_MEGABYTES = 16
GOAL_RATIO = 5


def run(ctx):
    count = 1200 if ctx.small else 12000
    folder = ctx.path(f"months{count}")
    books = make_months(folder, count)
    files = sorted(os.path.join(books, n) for n in os.listdir(books) if n.endswith(".dat"))
    first, last = os.path.basename(files[0])[5:12], os.path.basename(files[-1])[5:12]
    span = ["--from", first.replace("_", "-"), "--to", last.replace("_", "-")]
    output = ctx.path("export.csv")

    def to_output(command):
        with open(output, "wb") as out:
            return wall(command, stdout=out)

    for encoding in ("utf-8", "cp932"):
        # To standard output, as a pipe or a shell's redirection gives it; -o FILE
        # adds only the temporary's fsync.
        command = [ctx.quillion, "export", *span, "--encoding", encoding, "--data", folder,
                   "--config", ctx.config]
        peaks = []
        for _ in range(3):
            with open(output, "wb") as out:
                peaks.append(peak_kilobytes(command, stdout=out) / 1024)
        met = "ok " if statistics.median(peaks) <= GOAL_MEGABYTES else "OVER"
        print(f"{f'export {count} months {encoding}: peak MB':46} {spread(peaks, 1):>17} "
              f"(goal <= {GOAL_MEGABYTES:<4}) {met}", flush=True)
        ratios, ours, anchor = pairs(ctx.rounds, lambda: to_output(command), lambda: to_output(["cat", *files]))
        report(f"export {count} months {encoding} vs cat", ratios, GOAL_RATIO, "export", ours, "cat", anchor)
