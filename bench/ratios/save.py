"""The save of a changed month against the plain replace of the same bytes (open,
write, fsync, rename), at 1 / 1,200 / 12,000 months in the folder and with 2,000
kept versions of the month; then a headless session that types and saves 30 times
in the big folder against the same session in a folder of that month alone."""
import os
import shutil
import time

from ratios.common import make_months, pairs, report, wall

YEAR, MONTH = 2000, 12  # the last month make_months writes
SAVES = 30


def history_of(books):
    return os.path.join(books, "history", f"money{YEAR}_{MONTH:02d}.dat")


def plant_versions(books, count):
    """count versions of the month as its saves would have kept them, ten minutes
    apart within the last 14 days, so that pruning keeps every one."""
    folder = history_of(books)
    shutil.rmtree(folder, ignore_errors=True)
    if not count:
        return
    os.makedirs(folder)
    with open(os.path.join(books, f"money{YEAR}_{MONTH:02d}.dat"), "rb") as month:
        data = month.read()
    now = int(time.time())
    for i in range(1, count + 1):
        name = time.strftime("%Y%m%dT%H%M%SZ", time.gmtime(now - 600 * i))
        with open(os.path.join(folder, name + ".dat"), "wb") as out:
            out.write(data)


def in_process(ctx, bench, data, mode):
    os.sync()  # what was written to set up is on disk, or the first fsync would pay for it
    out = os.popen(f"'{bench}' '{data}' {YEAR} {MONTH} {mode} {SAVES}").read()
    return float(out)


def session_script(ctx):
    """Opens the tool on the month with the keyboard, then 30 times types an amount
    into a cell and saves with Ctrl+S."""
    path = ctx.path("save-session.txt")
    steps = ["key Space", "key Down"]
    for i in range(SAVES):
        steps += [f"text {100 + i}", "key Return", "key ctrl+S"]
    with open(path, "w") as out:
        out.write("\n".join(steps) + "\n")
    return path


def run(ctx):
    bench = os.path.join(os.path.dirname(ctx.quillion), "bench_save")
    sizes = [1, 120, 1200] if ctx.small else [1, 1200, 12000]
    folders = {n: ctx.path(f"save-{n}") for n in sizes}
    for n, folder in folders.items():
        make_months(folder, n)
    cases = [(n, 0) for n in sizes] + [(sizes[-1], 200 if ctx.small else 2000)]
    for months, versions in cases:
        data = folders[months]
        books = os.path.join(data, "Kuribox")

        def ours():
            plant_versions(books, versions)
            return in_process(ctx, bench, data, "save")

        ratios, a, b = pairs(ctx.rounds, ours, lambda: in_process(ctx, bench, data, "plain"))
        label = f"save, {months:,} months" + (f" + {versions:,} versions" if versions else "")
        report(label, ratios, 1.3, "save", [t / SAVES for t in a], "replace", [t / SAVES for t in b],
               unit="us", scale=1e6)

    # The whole session, as a person waits for it: the big folder with its versions
    # against a folder of the month alone.
    script = session_script(ctx)
    alone = ctx.path("save-alone")
    if not os.path.isfile(os.path.join(alone, "Kuribox", f"money{YEAR}_{MONTH:02d}.dat")):
        os.makedirs(os.path.join(alone, "Kuribox"), exist_ok=True)
        shutil.copy(os.path.join(folders[sizes[-1]], "Kuribox", f"money{YEAR}_{MONTH:02d}.dat"),
                    os.path.join(alone, "Kuribox"))
    versions = cases[-1][1]

    def session(data, planted):
        plant_versions(os.path.join(data, "Kuribox"), planted)
        os.sync()
        env = {**os.environ, "XDG_STATE_HOME": ctx.path("state"), "XDG_CONFIG_HOME": ctx.path("config")}
        command = [ctx.quillion, "--snapshot", ctx.path("save-session.png"), "--script", script,
                   "--data", data, "--config", ctx.config, "--today", f"{YEAR}-{MONTH:02d}-10"]
        start = time.perf_counter()
        code = os.spawnve(os.P_WAIT, command[0], command, env)
        if code != 0:
            raise SystemExit(f"quillion session failed with status {code}")
        return time.perf_counter() - start

    ratios, a, b = pairs(ctx.rounds, lambda: session(folders[sizes[-1]], versions),
                         lambda: session(alone, 0))
    report(f"session of {SAVES} saves, {sizes[-1]:,} months + {versions:,} versions", ratios, 1.15,
           "big", a, "alone", b)
