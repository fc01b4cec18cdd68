#!/usr/bin/env python3
"""quillion search against grep -F -r -c, as a user waits for them: whole processes.

Makes the month folders (1,200 and 12,000 full months: 34 days of 16 cells, every
cell with a memo; and one month whose memo is a 100 KB line), then runs
`quillion search` and grep with the same words in turn, round after round, and
prints for each case the ratio quillion / grep as min/median/max over the rounds,
both programs' median wall times, and their peak memory (/usr/bin/time). For the
1,200 months it also times the host window's search against the command line's.

usage: bench/search_vs_grep.py [--quillion PATH] [--rounds N] [--work DIR] [--small]
Not run by CI: it writes about 200 MB of month files and takes minutes.
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

MEMOS = ["ガソリン満タン", "昼ごはん 定食", "コンビニ おにぎり", "カラオケ 2時間", "本 文庫",
         "電車 定期券", "美容院 カット", "喫茶店 珈琲", "夕飯 材料", "日用品", "雑誌", "ランチ",
         "お菓子", "文房具", "ドラッグストア", "映画", "クリーニング", "切手", "薬局 目薬",
         "本屋 参考書", "八百屋 野菜", "駐車場", "ガス代", "水道代", "携帯電話"]
PRESENT = ["カラオケ", "定期券", "珈琲"]


def month_text(rng, year, month, memo_of=None):
    lines = [f"$item{i}" for i in range(16)]
    lines += ["", f"#025 {(year + month) % 7}", "#1 0", "#2 0", "#3 0", ""]
    for day in range(1, 35):
        lines.append(f"@{day}")
        for cell in range(16):
            memo = memo_of(day, cell) if memo_of else rng.choice(MEMOS)
            lines.append(f"{rng.randrange(5000)},{memo}")
    return ("\n".join(lines) + "\n").encode("cp932")


def make_months(folder, count):
    """count full months, from year 1001 (12,000) or 1901 (1,200) on."""
    books = os.path.join(folder, "Kuribox")
    if os.path.isdir(books) and len(os.listdir(books)) == count:
        return
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(books)
    rng = random.Random(count)
    first_year = 2001 - count // 12
    for index in range(count):
        year, month = first_year + index // 12, index % 12 + 1
        with open(os.path.join(books, f"money{year}_{month:02d}.dat"), "wb") as out:
            out.write(month_text(rng, year, month))


def make_long_line(folder, length):
    """One month whose first memo is a line of ン, searched for 塔: the trail byte of
    one ン and the lead byte of the next read as 塔."""
    books = os.path.join(folder, "Kuribox")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(books)
    memo = "ン" * (length // 2)
    text = month_text(random.Random(1), 2000, 1,
                      lambda day, cell: memo if (day, cell) == (1, 0) else "日用品")
    with open(os.path.join(books, "money2000_01.dat"), "wb") as out:
        out.write(text)


def absent_words(count):
    rng = random.Random(97)
    kana = "ぁあぃいぅうぇえぉおかがきぎくぐけげこごさざしじすずせぜそぞ"
    return ["".join(rng.choice(kana) for _ in range(4)) + "無" for _ in range(count)]


def run(command):
    """Wall seconds of one whole process."""
    start = time.perf_counter()
    code = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
    elapsed = time.perf_counter() - start
    if code not in (0, 1):
        sys.exit(f"{command[0]} failed with status {code}")
    return elapsed


def peak_kilobytes(command):
    """Peak resident memory of one run, through /usr/bin/time: a child forked from
    this script would count the script's own pages as well."""
    out = subprocess.run(["/usr/bin/time", "-f", "%M", *command], stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True).stderr
    return int(out.strip().splitlines()[-1])


def spread(values):
    return f"{min(values):.2f}/{statistics.median(values):.2f}/{max(values):.2f}"


def compare(name, quillion, folder, words, rounds, work):
    config = os.path.join(work, "settings.ini")
    patterns = os.path.join(work, "words")
    with open(patterns, "wb") as out:
        out.write("\n".join(words).encode("cp932"))
    search = [quillion, "search", *words, "--data", folder, "--config", config]
    grep = ["grep", "-F", "-r", "-c", "-f", patterns, os.path.join(folder, "Kuribox")]
    our_kb, their_kb = peak_kilobytes(search), peak_kilobytes(grep)  # and warms the cache
    ratios, ours, theirs = [], [], []
    for _ in range(rounds):
        a, b = run(search), run(grep)
        ours.append(a)
        theirs.append(b)
        ratios.append(a / b)
    print(f"{name:34} ratio {spread(ratios):>17}  quillion {statistics.median(ours) * 1000:8.1f} ms"
          f"  grep {statistics.median(theirs) * 1000:8.1f} ms"
          f"  peak {our_kb / 1024:6.1f} MB vs {their_kb / 1024:5.1f} MB", flush=True)


def compare_window(name, quillion, folder, word, rounds, work):
    """The host window's search against the command line's, both whole processes: the
    headless window types the word, presses 検索 and waits for the list to fill (the
    click is on the search box of the 1280x800 desktop)."""
    config = os.path.join(work, "settings.ini")
    script = os.path.join(work, "window-search.txt")
    with open(script, "w", encoding="utf-8") as out:
        out.write(f"click 1000 88\ntext {word}\nbutton 検索\nwait 10\n")
    common = ["--data", folder, "--config", config, "--today", "2000-12-31"]
    window = [quillion, "--snapshot", os.path.join(work, "window-search.png"), "--script", script, *common]
    search = [quillion, "search", word, *common]
    run(window), run(search)
    ratios, windowed, plain = [], [], []
    for _ in range(rounds):
        a, b = run(window), run(search)
        windowed.append(a)
        plain.append(b)
        ratios.append(a / b)
    print(f"{name:34} ratio {spread(ratios):>17}  window   {statistics.median(windowed) * 1000:8.1f} ms"
          f"  search {statistics.median(plain) * 1000:8.1f} ms", flush=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--quillion", default=os.path.join(here, "..", "build", "default", "bin", "quillion"))
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--work", default=os.path.join(tempfile.gettempdir(), "quillion-search-bench"))
    parser.add_argument("--small", action="store_true", help="only the 1,200 months and the long lines")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    hundred = PRESENT + absent_words(97)
    sets = [("1,200 months", 1200)] + ([] if args.small else [("12,000 months", 12000)])
    print(f"quillion / grep -F -r -c, {args.rounds} rounds, min/median/max; LANG={os.environ.get('LANG', '')}")
    for label, count in sets:
        folder = os.path.join(args.work, f"months{count}")
        make_months(folder, count)
        compare(f"{label}, 1 word", args.quillion, folder, PRESENT[:1], args.rounds, args.work)
        compare(f"{label}, 3 words", args.quillion, folder, PRESENT, args.rounds, args.work)
        compare(f"{label}, 100 words", args.quillion, folder, hundred, args.rounds, args.work)
        if count == 1200:
            compare_window(f"{label}, host window / search", args.quillion, folder, PRESENT[0], args.rounds,
                           args.work)
    for length in (10_000, 100_000):
        folder = os.path.join(args.work, f"line{length}")
        make_long_line(folder, length)
        compare(f"one {length // 1000} KB line, 1 word", args.quillion, folder, ["塔"], args.rounds, args.work)


if __name__ == "__main__":
    main()
