"""The history of a month with 2,000 kept versions: the 履歴 window opening on it
against the same window on a month with none (whole headless sessions), and
quillion history against ls -l of the history folder."""
import os
import random
import shutil
import time

from ratios.common import month_text, pairs, report, wall

VERSIONS = 2000


def make_history(folder, versions):
    """Today's month with its file and versions kept versions, once a minute
    before now; kept between runs when already made."""
    now = time.localtime()
    name = f"money{now.tm_year}_{now.tm_mon:02d}.dat"
    books = os.path.join(folder, "Kuribox")
    history = os.path.join(books, "history", name)
    if os.path.isdir(history) and len(os.listdir(history)) == versions:
        return books, name
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(history)
    rng = random.Random(versions)
    with open(os.path.join(books, name), "wb") as out:
        out.write(month_text(rng, now.tm_year, now.tm_mon))
    start = time.time() - 60 * versions
    for i in range(versions):
        stamp = time.strftime("%Y%m%dT%H%M%SZ", time.gmtime(start + 60 * i))
        with open(os.path.join(history, stamp + ".dat"), "wb") as out:
            out.write(month_text(rng, now.tm_year, now.tm_mon))
    return books, name


def run(ctx):
    versions = 200 if ctx.small else VERSIONS
    with_versions, name = make_history(ctx.path(f"history{versions}"), versions)
    without, _ = make_history(ctx.path("history0"), 0)
    script = ctx.path("open-history.txt")
    with open(script, "w", encoding="utf-8") as out:
        out.write("button 履歴\nwait 100\n")
    snapshot = ctx.path("history.png")

    def window(books):
        return lambda: wall([ctx.quillion, "--snapshot", snapshot, "--script", script,
                             "--data", os.path.dirname(books), "--config", ctx.config])

    ratios, ours, anchor = pairs(ctx.rounds, window(with_versions), window(without))
    report(f"履歴 window, {versions} versions vs none", ratios, 1.3, "versions", ours, "none", anchor)

    history = [ctx.quillion, "history", name, "--data", os.path.dirname(with_versions), "--config", ctx.config]
    listing = ["ls", "-l", os.path.join(with_versions, "history", name)]
    output = ctx.path("history.txt")

    def to_output(command):
        with open(output, "wb") as out:
            return wall(command, stdout=out)

    ratios, ours, anchor = pairs(ctx.rounds, lambda: to_output(history), lambda: to_output(listing))
    report(f"quillion history, {versions} versions vs ls -l", ratios, 1.5, "history", ours, "ls -l", anchor)

