"""`quillion --snapshot` with an empty script (the tool started headless on an empty
data folder, the screen written as PNG) against `python3 -c pass`: whole processes."""
import os
import sys

from ratios.common import pairs, report, wall


# The system's interpreter itself: a version manager's python3 on the PATH is a
# shell script that starts one, which would make the anchor slower than it is.
PYTHON = "/usr/bin/python3" if os.access("/usr/bin/python3", os.X_OK) else sys.executable


def run(ctx):
    folder = ctx.path("snapshot")
    for sub in ("data", "state", "runtime"):
        os.makedirs(os.path.join(folder, sub), mode=0o700, exist_ok=True)
    script = os.path.join(folder, "empty.txt")
    open(script, "w").close()
    saved = {k: os.environ.get(k) for k in ("XDG_STATE_HOME", "XDG_RUNTIME_DIR")}
    os.environ["XDG_STATE_HOME"] = os.path.join(folder, "state")
    os.environ["XDG_RUNTIME_DIR"] = os.path.join(folder, "runtime")
    try:
        command = [ctx.quillion, "--snapshot", os.path.join(folder, "screen.png"), "--script", script,
                   "--data", os.path.join(folder, "data"), "--config", ctx.config]
        ratios, ours, anchor = pairs(ctx.rounds, lambda: wall(command),
                                     lambda: wall([PYTHON, "-c", "pass"]))
    finally:
        for k, v in saved.items():
            if v is None:
                os.environ.pop(k, None)
            else:
                os.environ[k] = v
    report("--snapshot, empty script", ratios, 1.5, "quillion", ours, "python3 -c pass", anchor)
