"""quillion search against grep and ripgrep doing the same job: every matching
line of the month folder printed to a file, whole processes.

grep -a -F -r (LC_ALL=C) reads the Shift-JIS bytes as they are, as the search
does; rg -j1 -E shift_jis -F decodes them first, as a tool that knows the
encoding must. Each prints into a file, not /dev/null: grep writing to
/dev/null stops at a file's first match, a cheaper job. The line counts are
printed beside, so that a case where the programs found different lines shows.
Also the host window's search against the command line's, and one month whose
memo is a long line of ン searched for 塔, which it does not hold although
each ンン holds its bytes (83 93 83 93).
"""
import os
import random
import shutil

from ratios.common import make_months, month_text, pairs, report, wall

PRESENT = ["カラオケ", "定期券", "珈琲"]


def absent_words(count):
    rng = random.Random(97)
    kana = "ぁあぃいぅうぇえぉおかがきぎくぐけげこごさざしじすずせぜそぞ"
    return ["".join(rng.choice(kana) for _ in range(4)) + "無" for _ in range(count)]


def make_long_line(folder, length):
    """One month whose first memo is a line of ン, length bytes long."""
    books = os.path.join(folder, "Kuribox")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(books)
    memo = "ン" * (length // 2)
    text = month_text(random.Random(1), 2000, 1,
                      lambda day, cell: memo if (day, cell) == (1, 0) else "日用品")
    with open(os.path.join(books, "money2000_01.dat"), "wb") as out:
        out.write(text)


def timed_to_file(command, output):
    """A run's wall seconds, its standard output written to output; 1 (nothing
    found) is a success, as for grep."""
    def run():
        with open(output, "wb") as out:
            return wall(command, stdout=out, ok=(0, 1))
    return run


def count_lines(path):
    with open(path, "rb") as lines:
        return sum(1 for _ in lines)


def compare(ctx, label, folder, words, with_grep=True, rg_goal=0.7):
    """The search of words in folder against grep and, when it is there, rg."""
    patterns = ctx.path("words.sjis")
    with open(patterns, "wb") as out:
        out.write("\n".join(words).encode("cp932"))
    utf8_patterns = ctx.path("words.utf8")
    with open(utf8_patterns, "w", encoding="utf-8") as out:
        out.write("\n".join(words))
    books = os.path.join(folder, "Kuribox")
    ours_out, grep_out, rg_out = ctx.path("search.out"), ctx.path("grep.out"), ctx.path("rg.out")
    search = timed_to_file([ctx.quillion, "search", *words, "--data", folder, "--config", ctx.config], ours_out)
    if with_grep:
        grep = timed_to_file(["grep", "-a", "-F", "-r", "-f", patterns, books], grep_out)
        ratios, ours, theirs = pairs(ctx.rounds, search, grep)
        counts = f"lines {count_lines(ours_out)} / {count_lines(grep_out)}"
        report(f"search {label} / grep ({counts})", ratios, 1.1, "quillion", ours, "grep", theirs)
    if not shutil.which("rg"):
        print(f"search {label} / rg: skipped, rg (ripgrep) is not installed", flush=True)
        return
    rg = timed_to_file(["rg", "-j1", "-E", "shift_jis", "-F", "-f", utf8_patterns, books], rg_out)
    ratios, ours, theirs = pairs(ctx.rounds, search, rg)
    counts = f"lines {count_lines(ours_out)} / {count_lines(rg_out)}"
    report(f"search {label} / rg -j1 ({counts})", ratios, rg_goal, "quillion", ours, "rg", theirs)


def compare_window(ctx, label, folder, word):
    """The host window's search against the command line's, both whole processes:
    the headless window types the word, presses 検索 and waits for the list to fill
    (the click is on the search box of the 1280x800 desktop). No goal: it shows
    what the window adds."""
    script = ctx.path("window-search.txt")
    with open(script, "w", encoding="utf-8") as out:
        out.write(f"click 1000 88\ntext {word}\nbutton 検索\nwait 10\n")
    common = ["--data", folder, "--config", ctx.config, "--today", "2000-12-31"]
    window = [ctx.quillion, "--snapshot", ctx.path("window-search.png"), "--script", script, *common]
    search = [ctx.quillion, "search", word, *common]
    ratios, windowed, plain = pairs(ctx.rounds, lambda: wall(window, ok=(0, 1)),
                                    lambda: wall(search, ok=(0, 1)))
    report(f"search {label}, host window / command", ratios, float("inf"), "window", windowed, "search", plain)


def run(ctx):
    # grep byte by byte, as the search reads; every program run alike.
    saved = os.environ.get("LC_ALL")
    os.environ["LC_ALL"] = "C"
    try:
        run_cases(ctx)
    finally:
        if saved is None:
            del os.environ["LC_ALL"]
        else:
            os.environ["LC_ALL"] = saved


def run_cases(ctx):
    counts = [1200] if ctx.small else [1200, 12000]
    hundred = PRESENT + absent_words(97)
    for count in counts:
        folder = ctx.path(f"months{count}")
        make_months(folder, count)
        label = f"{count:,} months"
        compare(ctx, f"{label}, 1 word", folder, PRESENT[:1])
        compare(ctx, f"{label}, 3 words", folder, PRESENT)
        compare(ctx, f"{label}, 100 words", folder, hundred)
        if count == 1200:
            compare_window(ctx, label, folder, PRESENT[0])
    # grep finds the false 塔, so only rg does the same job; at a few milliseconds
    # the processes' start counts as much as the line: no goal.
    for length in (10_000, 100_000):
        folder = ctx.path(f"line{length}")
        make_long_line(folder, length)
        compare(ctx, f"one {length // 1000} KB line of ン for 塔", folder, ["塔"], with_grep=False,
                rg_goal=float("inf"))
