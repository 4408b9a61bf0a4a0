"""Page calls and events: the program's transport against the engine's own channels.

Round trip: sequential calls of a command that does nothing (the program: a granted no-op
through its gate, its scheme and its answer; the baseline: a script-message handler that
echoes with a reply, in a bare window). Each page also times a bare custom scheme that answers
at once, the least a call on a custom scheme can cost, in blocks alternating with its own
calls: in the program's page that floor shares the process, the view and the load with the
program's calls, which gives the cost of the program's own path. Events: many events pushed
into the page at once (the program: application events down the page's stream; the baseline:
one evaluated script per event). Both run the same page from the same local HTTPS host on the
same private display, in alternating runs. Prints the medians and their ratios."""

import argparse
import os
import statistics
import sys

from session_arguments import PAGES, add_session_arguments
from harness.session import Session

ROUND_TRIP_GOAL = 1.5
OWN_PATH_GOAL = 1.15


def one_run(session, command):
    session.host.clear_results()
    program = session.start(*command)
    try:
        return session.host.wait_result("bench", timeout=120)
    finally:
        program.end()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--baseline", required=True)
    add_session_arguments(parser)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    cert = os.path.abspath(args.cert)

    with Session(args.output, PAGES, args.port, cert, args.key) as session:
        url = session.url("/bench/page_calls.html")
        commands = {"program": [args.program, url, cert],
                    "baseline": [args.baseline, url, cert, "127.0.0.1"]}
        found = {"program": [], "baseline": []}
        for run in range(args.runs):
            order = ["program", "baseline"] if run % 2 == 0 else ["baseline", "program"]
            for name in order:
                found[name].append(one_run(session, commands[name]))

    def median(name, key):
        return statistics.median(result[key] for result in found[name])

    call_us = {name: median(name, "callUs") for name in found}
    scheme_us = {name: median(name, "schemeUs") for name in found}
    events = {name: median(name, "eventsPerSecond") for name in found}
    own_ratios = [result["callUs"] / result["schemeUs"] for result in found["program"]]
    own_ratio = statistics.median(own_ratios)
    call_ratio = call_us["program"] / call_us["baseline"]
    print(f"round trip, median of {args.runs} runs: program {call_us['program']:.0f} us, "
          f"script-message echo {call_us['baseline']:.0f} us, ratio {call_ratio:.2f} "
          f"(goal at most {ROUND_TRIP_GOAL})")
    print(f"  the program's own path: its call against the bare scheme in the same page "
          f"({scheme_us['program']:.0f} us), ratio {own_ratio:.2f} (goal at most "
          f"{OWN_PATH_GOAL}; runs: {', '.join(f'{r:.2f}' for r in own_ratios)})")
    print(f"  the bare window's own bare scheme {scheme_us['baseline']:.0f} us costs "
          f"{scheme_us['baseline'] / call_us['baseline']:.2f}x its echo")
    print(f"events into the page: program {events['program']:.0f}/s, evaluate-script loop "
          f"{events['baseline']:.0f}/s, ratio {events['program'] / events['baseline']:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
