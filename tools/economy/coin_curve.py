#!/usr/bin/env python3
"""The coin curve, measured: the autoplay bot plays the levels from a fresh save with a few seeds,
and the coins it owns after each level are set against the first prices of the game.

  python3 tools/economy/coin_curve.py [--kuji build/release/app/kuji] [--levels 30] [--seeds 3 8 1]

Prints a markdown table (for docs/economy.md) and the win rate of each run. The bot buys nothing,
so "owned" is everything earned: coins from enemies, props and companions saved on the win
screen, and the reward chest's coin prizes. Lost attempts earn nothing and are played again.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
LINE = re.compile(r"^level (\d+): (won|lost|not finished)[^;]*(?:; (\S+), (\d+) stages, (\d+) enemies, (\d+) coins"
                  r"(?: \(\+(\d+) from the chest\))?, (\d+) owned)?")
FIRST_UPGRADE, FIRST_SKIN = 100, 300  # the cheapest skill level and the cheapest skin


def play(kuji, levels, seed):
    """{level: (coins, chest coins, owned)} for each level won, and the attempts made."""
    with tempfile.TemporaryDirectory() as data:
        # Losses are played again, so more attempts than levels may be needed.
        run = subprocess.run([kuji, "--headless", "--autoplay", "--levels", str(levels * 2), "--seed", str(seed),
                              "--data-dir", data], capture_output=True, text=True, timeout=1800)
    won, attempts = {}, 0
    for text in run.stdout.splitlines():
        match = LINE.match(text)
        if not match:
            continue
        attempts += 1
        level = int(match.group(1))
        if match.group(2) == "won" and level not in won and level <= levels:
            won[level] = (int(match.group(6)), int(match.group(7) or 0), int(match.group(8)))
        if len(won) >= levels:
            break
    return won, attempts


def first_level(runs, price):
    """The first level after which each run owns at least `price`."""
    found = []
    for won in runs:
        levels = [level for level, (_, _, owned) in sorted(won.items()) if owned >= price]
        found.append(str(levels[0]) if levels else "-")
    return " / ".join(found)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kuji", default=os.path.join(ROOT, "build", "release", "app", "kuji"))
    parser.add_argument("--levels", type=int, default=30)
    parser.add_argument("--seeds", type=int, nargs="+", default=[3, 8, 1])
    args = parser.parse_args()
    runs, rates = [], []
    for seed in args.seeds:
        won, attempts = play(args.kuji, args.levels, seed)
        runs.append(won)
        rates.append("seed %d: %d levels won in %d attempts" % (seed, len(won), attempts))
    seeds = " / ".join(str(s) for s in args.seeds)
    print("| level | coins from the level (seeds %s) | from the chest | owned after | mean owned |" % seeds)
    print("|---|---|---|---|---|")
    for level in range(1, args.levels + 1):
        cells = [run.get(level) for run in runs]
        coins = " / ".join(str(c[0]) if c else "-" for c in cells)
        chest = " / ".join(str(c[1]) if c else "-" for c in cells)
        owned = " / ".join(str(c[2]) if c else "-" for c in cells)
        present = [c[2] for c in cells if c]
        mean = str(round(sum(present) / len(present))) if present else "-"
        print("| %d | %s | %s | %s | %s |" % (level, coins, chest, owned, mean))
    print()
    print("First upgrade (%d coins) affordable after level: %s" % (FIRST_UPGRADE, first_level(runs, FIRST_UPGRADE)))
    print("First upgrade and first skin (%d coins) affordable after level: %s"
          % (FIRST_UPGRADE + FIRST_SKIN, first_level(runs, FIRST_UPGRADE + FIRST_SKIN)))
    for rate in rates:
        print(rate)
    return 0


if __name__ == "__main__":
    sys.exit(main())
