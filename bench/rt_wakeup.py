#!/usr/bin/env python3
"""How late a real-time thread wakes up on this machine: a SCHED_FIFO thread (priority
88, as PipeWire's data threads) sleeps 2 ms again and again and notes how much later than
asked it woke. On a desktop's own hardware that is well under a millisecond even with
every core busy; a sound server's graph that runs in 21 ms cycles misses a cycle when
its thread wakes more than that late.

Usage: python3 bench/rt_wakeup.py [SECONDS] [--load]   (--load: stress-ng --cpu $(nproc)
beside it). Needs the right to real-time scheduling (root, or RLIMIT_RTPRIO)."""
import os
import subprocess
import sys
import time


def main():
    args = [a for a in sys.argv[1:] if a != "--load"]
    seconds = float(args[0]) if args else 20.0
    stress = None
    if "--load" in sys.argv:
        stress = subprocess.Popen(["stress-ng", "--cpu", str(os.cpu_count()), "--timeout",
                                   "%ds" % (seconds + 5)], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        time.sleep(2)
    try:
        os.sched_setscheduler(0, os.SCHED_FIFO, os.sched_param(88))
        end = time.monotonic() + seconds
        late = []
        while time.monotonic() < end:
            asked = time.monotonic_ns() + 2_000_000
            time.sleep(0.002)
            late.append((time.monotonic_ns() - asked) / 1000)
    finally:
        if stress is not None:
            stress.terminate()
            stress.wait()
    late.sort()
    n = len(late)
    print("%d wake-ups in %.0f s%s: lateness median %.0f us, p99 %.0f us, p99.9 %.0f us, "
          "max %.0f us; over 5 ms: %d, over 21 ms: %d" % (
              n, seconds, " beside stress-ng" if stress else "", late[n // 2],
              late[n * 99 // 100], late[n * 999 // 1000], late[-1],
              sum(1 for x in late if x > 5000), sum(1 for x in late if x > 21000)))


if __name__ == "__main__":
    main()
