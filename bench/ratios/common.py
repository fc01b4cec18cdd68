"""What every section of bench/ratios.py shares: the month folders it measures on,
whole-process timing in interleaved pairs, and the one way a ratio is printed."""
import os
import random
import shutil
import statistics
import subprocess
import sys
import time

MEMOS = ["ガソリン満タン", "昼ごはん 定食", "コンビニ おにぎり", "カラオケ 2時間", "本 文庫",
         "電車 定期券", "美容院 カット", "喫茶店 珈琲", "夕飯 材料", "日用品", "雑誌", "ランチ",
         "お菓子", "文房具", "ドラッグストア", "映画", "クリーニング", "切手", "薬局 目薬",
         "本屋 参考書", "八百屋 野菜", "駐車場", "ガス代", "水道代", "携帯電話"]


class Context:
    """The run's settings: the quillion under test, the rounds, the work folder."""

    def __init__(self, quillion, rounds, work, small):
        self.quillion, self.rounds, self.work, self.small = quillion, rounds, work, small
        self.config = os.path.join(work, "settings.ini")

    def path(self, *parts):
        return os.path.join(self.work, *parts)


def month_text(rng, year, month, memo_of=None):
    """A full month as the tool writes it: 16 item names, 34 days of 16 cells, every
    cell with an amount and a memo; Shift-JIS (code page 932)."""
    lines = [f"$item{i}" for i in range(16)]
    lines += ["", f"#025 {(year + month) % 7}", "#1 0", "#2 0", "#3 0", ""]
    for day in range(1, 35):
        lines.append(f"@{day}")
        for cell in range(16):
            memo = memo_of(day, cell) if memo_of else rng.choice(MEMOS)
            lines.append(f"{rng.randrange(5000)},{memo}")
    return ("\n".join(lines) + "\n").encode("cp932")


def make_months(folder, count, last_year=2000):
    """count full months in folder/Kuribox, the last one December of last_year; kept
    between runs when the folder already holds exactly that many."""
    books = os.path.join(folder, "Kuribox")
    if os.path.isdir(books) and len([n for n in os.listdir(books) if n.endswith(".dat")]) == count:
        return books
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(books)
    rng = random.Random(count)
    first_year = last_year + 1 - (count + 11) // 12
    first_index = (count + 11) // 12 * 12 - count
    for index in range(first_index, first_index + count):
        year, month = first_year + index // 12, index % 12 + 1
        with open(os.path.join(books, f"money{year}_{month:02d}.dat"), "wb") as out:
            out.write(month_text(rng, year, month))
    return books


def wall(command, stdout=subprocess.DEVNULL, ok=(0,)):
    """Wall seconds of one whole process."""
    start = time.perf_counter()
    code = subprocess.run(command, stdout=stdout, stderr=subprocess.DEVNULL).returncode
    elapsed = time.perf_counter() - start
    if code not in ok:
        sys.exit(f"{' '.join(command[:3])} failed with status {code}")
    return elapsed


def peak_kilobytes(command, stdout=subprocess.DEVNULL):
    """Peak resident memory of one run, through /usr/bin/time: a child forked from
    this script would count the script's own pages as well."""
    out = subprocess.run(["/usr/bin/time", "-f", "%M", *command], stdout=stdout,
                         stderr=subprocess.PIPE, text=True).stderr
    return int(out.strip().splitlines()[-1])


def pairs(rounds, ours, anchor):
    """Runs ours() and anchor() in turn, rounds times after one warm-up of each; each
    returns seconds. Gives the ratios and both lists of times."""
    ours(), anchor()
    ratios, a_times, b_times = [], [], []
    for _ in range(rounds):
        a, b = ours(), anchor()
        a_times.append(a)
        b_times.append(b)
        ratios.append(a / b)
    return ratios, a_times, b_times


def spread(values, digits=2):
    return f"{min(values):.{digits}f}/{statistics.median(values):.{digits}f}/{max(values):.{digits}f}"


def report(work, ratios, goal, ours_label, ours, anchor_label, anchor, unit="ms", scale=1000):
    """One line: the work, the ratio as min/median/max against its goal, and the two
    medians side by side."""
    met = "ok " if statistics.median(ratios) <= goal else "OVER"
    print(f"{work:46} {spread(ratios):>17} (goal <= {goal:<4}) {met}  {ours_label} "
          f"{statistics.median(ours) * scale:9.1f} {unit}  {anchor_label} {statistics.median(anchor) * scale:9.1f} {unit}",
          flush=True)
