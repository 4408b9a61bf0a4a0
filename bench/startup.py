"""Cold start to the first load of the page: the program against a bare WebKitGTK window.

Both load the same page from the same local HTTPS host on the same private X display, in
rotating order; the time is from spawning the process to the page's load event reaching the
host. The program keeps WebKit's sandbox on, which the bare window leaves off, so the bare window
also runs with the sandbox forced on, to show what the sandbox alone costs. Each start is split
where the page says its navigation began: before it, the processes starting and the view being
made; after it, the page's own load with the program's document-start scripts. Then the memory
of the UI process (its resident set, a second after the load) of the program and the bare
window. Prints the medians, the time ratios and the memory difference."""

import argparse
import os
import statistics
import sys
import time
from dataclasses import dataclass
from typing import Optional

from session_arguments import PAGES, add_session_arguments
from harness.session import Session

GOAL = 1.05
MEMORY_GOAL_MB = 15
SETTLE_SECONDS = 1


def resident_mb(pid):
    with open(f"/proc/{pid}/status", encoding="utf-8") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    raise RuntimeError(f"no resident set size for process {pid}")


SANDBOXED = {"WEBKIT_FORCE_SANDBOX": "1"}


@dataclass
class Start:
    """One start: seconds to the page's load event reaching the host, split at the navigation's
    start; the UI process's resident megabytes after it, when measured."""

    total: float
    navigation_start: float
    page_load: float
    memory: Optional[float]


def one_start(session, command, measure_memory=False, extra_env=None):
    session.host.clear_results()
    started_epoch = time.time()
    started = time.monotonic()
    program = session.start(*command, extra_env=extra_env)
    try:
        arrived, timing = session.host.wait_result_entry("loaded", timeout=30)
        memory = None
        if measure_memory:
            time.sleep(SETTLE_SECONDS)
            memory = resident_mb(program.pid)
    finally:
        program.end()
    return Start(arrived - started, timing["navigationStart"] / 1000 - started_epoch,
                 timing["loadEventStart"] / 1000, memory)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--baseline", required=True)
    add_session_arguments(parser)
    parser.add_argument("--pairs", type=int, default=9)
    args = parser.parse_args()
    args.cert = os.path.abspath(args.cert)

    with Session(args.output, PAGES, args.port, args.cert, args.key) as session:
        session.host.root_page = "bench/startup.html"
        program = [args.program]
        baseline = [args.baseline, session.url("/"), args.cert, "127.0.0.1"]
        starts = [("program", program, None), ("baseline", baseline, None),
                  ("sandboxed", baseline, SANDBOXED)]
        # The first start of each fills the page cache and the engine's folders.
        for _, command, extra_env in starts:
            one_start(session, command, extra_env=extra_env)
        runs = {name: [] for name, _, _ in starts}
        memory = {"program": [], "baseline": []}
        for turn in range(args.pairs):
            # Each takes each place in the order equally often.
            shift = turn % len(starts)
            for name, command, extra_env in starts[shift:] + starts[:shift]:
                runs[name].append(one_start(session, command, extra_env=extra_env))
        for pair in range(args.pairs):
            for name, command in (("program", program), ("baseline", baseline)):
                start = one_start(session, command, measure_memory=True)
                memory[name].append(start.memory)

    def median_ms(name, part):
        return statistics.median(getattr(start, part) for start in runs[name]) * 1000

    totals_ms = {name: median_ms(name, "total") for name in runs}
    ratio = totals_ms["program"] / totals_ms["baseline"]
    sandboxed_ratio = totals_ms["program"] / totals_ms["sandboxed"]
    print(f"cold start to first page load, median of {args.pairs} runs of each")
    print(f"  {'':22} {'total':>7}     {'to navigation':>13} {'page load':>9}")
    for name, label in (("baseline", "bare WebKitGTK window:"), ("sandboxed", "the same, sandboxed:"),
                        ("program", "ostrel-desktop:")):
        print(f"  {label:22} {totals_ms[name]:7.0f} ms  {median_ms(name, 'navigation_start'):13.0f}"
              f" {median_ms(name, 'page_load'):9.0f}  "
              f"({', '.join(f'{start.total * 1000:.0f}' for start in runs[name])})")
    print(f"  ratio: {ratio:.2f}x (goal at most {GOAL:.2f}x); "
          f"{sandboxed_ratio:.2f}x the sandboxed bare window")
    program_mb = statistics.median(memory["program"])
    baseline_mb = statistics.median(memory["baseline"])
    print(f"UI process resident memory after the load, median of {args.pairs} runs")
    print(f"  bare WebKitGTK window: {baseline_mb:6.1f} MB")
    print(f"  ostrel-desktop:        {program_mb:6.1f} MB")
    print(f"  difference: {program_mb - baseline_mb:+.1f} MB (goal at most +{MEMORY_GOAL_MB} MB)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
