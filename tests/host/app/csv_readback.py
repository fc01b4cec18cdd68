#!/usr/bin/env python3
"""quillion export's CSV of a small year read back by Python's csv module, in
both encodings: every field must come back exactly as the month files hold it,
also from files a long-time user brings (line ends of a CR alone, a 35-day April
from before the book kept to 34 days), which are said once on standard error."""
import csv
import io
import os
import subprocess
import sys
import tempfile

NAMES = ["食費", "交通費"] + ["項目%d" % i for i in range(3, 17)]
MEMO = '本,"ソ"の代金'  # a comma, a quote, and ソ (83 5C)


def month_file(names, start, days, cells):
    """The month book's text: cells maps (book day, row) to (amount, memo)."""
    lines = ["$" + n for n in names] + ["", "#0%d 0" % start, "#1 0", "#2 0", "#3 0", ""]
    for day in range(1, days + 1):
        lines.append("@%d" % day)
        for row in range(16):
            amount, memo = cells.get((day, row), (0, ""))
            lines.append("%d,%s" % (amount, memo))
    return ("\n".join(lines) + "\n").encode("cp932")


def main():
    quillion = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        books = os.path.join(tmp, "data", "Kuribox")
        os.makedirs(books)
        renamed = ["外食"] + NAMES[1:]
        files = {
            (2026, 1): month_file(NAMES, 1, 31, {(3, 0): (2147483647, MEMO), (31, 1): (-2147483648, "")}),
            (2026, 2): month_file(renamed, 1, 28, {(1, 0): (120, "a")}).replace(b"\n", b"\r"),
            (2026, 4): month_file(NAMES, 1, 35, {(34, 0): (3400, "day34"), (35, 0): (3500, "day35")}),
            (2026, 12): month_file(NAMES, 25, 10, {(8, 1): (5, '""')}),
        }
        for (year, month), data in files.items():
            with open(os.path.join(books, "money%d_%02d.dat" % (year, month)), "wb") as f:
                f.write(data)
        expected = [
            ["日付", "帳簿の月", "項目", "金額", "メモ"],
            ["2026-01-03", "2026-01", "食費", "2147483647", MEMO],
            ["2026-01-31", "2026-01", "交通費", "-2147483648", ""],
            ["2026-02-01", "2026-02", "外食", "120", "a"],
            ["2026-05-04", "2026-04", "食費", "3400", "day34"],
            ["2027-01-01", "2026-12", "交通費", "5", '""'],
        ]
        base = [quillion, "export", "--year", "2026", "--data", os.path.join(tmp, "data"),
                "--config", os.path.join(tmp, "settings.ini")]
        failures = []

        note = b"quillion: 2026-04 was read without what the book cannot hold: the days past the 34th\n"
        run = subprocess.run(base, capture_output=True)
        if run.returncode != 0 or not run.stdout.startswith(b"\xef\xbb\xbf"):
            failures.append("utf-8: status %d, %r" % (run.returncode, run.stderr))
        if run.stderr != note:
            failures.append("utf-8 standard error: %r" % run.stderr)
        # utf-8-sig takes the byte-order mark off, as a spreadsheet does.
        rows = list(csv.reader(io.StringIO(run.stdout.decode("utf-8-sig"), newline="")))
        if rows != expected:
            failures.append("utf-8 rows: %r" % rows)

        out = os.path.join(tmp, "year.csv")
        run = subprocess.run(base + ["--encoding", "cp932", "-o", out], capture_output=True)
        if run.returncode != 0 or run.stdout:
            failures.append("cp932: status %d, %r" % (run.returncode, run.stderr))
        data = b""
        if os.path.exists(out):
            with open(out, "rb") as f:
                data = f.read()
        if data.startswith(b"\xef\xbb\xbf") or b"\x83\x5c" not in data:
            failures.append("cp932 bytes: %r" % data[:40])
        rows = list(csv.reader(io.StringIO(data.decode("cp932"), newline="")))
        if rows != expected:
            failures.append("cp932 rows: %r" % rows)
        summary = [quillion, "summary", "2026"] + base[4:]
        run = subprocess.run(summary, capture_output=True)
        if run.returncode != 0 or run.stderr != note or "3,400".encode() not in run.stdout:
            failures.append("summary: status %d, %r, %r" % (run.returncode, run.stderr, run.stdout))
        # Every record ends in CR LF.
        if data.replace(b"\r\n", b"").count(b"\n") != 0 or not data.endswith(b"\r\n"):
            failures.append("line ends: %r" % data)

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
