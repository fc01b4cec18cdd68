#!/usr/bin/env python3
"""The costs a person waits for, each as a ratio to an anchor that does the same
work, printed as min/median/max over interleaved rounds with both medians.

Each section is a module in bench/ratios/ with run(ctx). Whole processes where
the user waits for a process; the in-process benches (bench_*) where the work is
a part of one. Not run by CI: it writes gigabytes of month files and takes minutes.

usage: bench/ratios.py [--quillion PATH] [--rounds N] [--work DIR] [--small] [SECTION ...]
"""
import argparse
import importlib
import os
import sys
import tempfile

SECTIONS = ["save", "export", "history", "load", "paint", "snapshot", "search"]  # module names in bench/ratios/, in the order they print


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    sys.path.insert(0, here)
    from ratios.common import Context

    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--quillion", default=os.path.join(here, "..", "build", "default", "bin", "quillion"))
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--work", default=os.path.join(tempfile.gettempdir(), "quillion-ratios"))
    parser.add_argument("--small", action="store_true", help="smaller folders, for a quick look")
    parser.add_argument("sections", nargs="*", help=f"some of: {', '.join(SECTIONS)}")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    ctx = Context(os.path.abspath(args.quillion), args.rounds, args.work, args.small)
    print(f"ratio min/median/max over {args.rounds} rounds; LANG={os.environ.get('LANG', '')}")
    for name in args.sections or SECTIONS:
        importlib.import_module(f"ratios.{name}").run(ctx)


if __name__ == "__main__":
    main()
