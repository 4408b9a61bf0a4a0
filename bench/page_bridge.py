"""The agent bridge from the page against a raw pipe echo, measured in the same run.

Round trip: sequential ai_bridge_call round trips from the hosted page through the program to
the test companion installed as the bridge program and back (page call, bridge, request line,
companion, reply line, reader, page answer), against the sum of its two floors: a no-op page
call in the same page and one request line echoed through a pipe by cat. Events: companion
notifications of 100 bytes and of 64 KiB into the page's "ai-bridge-event" listener, against
lines of the same size through the same kind of pipe. The program and the floor run
alternately; prints the medians and their ratios."""

import argparse
import json
import os
import statistics
import subprocess
import sys

from session_arguments import PAGES, add_session_arguments
from harness.page_calls import program_with_companion
from harness.session import Session

# The sizes the page uses (tests/fixtures/pages/bench/page_bridge.html).
CALLS = 2000
EVENT_RUNS = {100: 20000, 65536: 1000}


def program_run(session, executable):
    session.host.clear_results()
    program = session.start(executable)
    try:
        result = session.host.wait_result("bench", timeout=300)
    finally:
        program.end()
    if "error" in result:
        raise RuntimeError(f"the page failed: {result['error']}")
    return result


def pipe_run(floor):
    result = {"events": {}}
    for size, count in EVENT_RUNS.items():
        output = subprocess.run([floor, str(CALLS), str(count), str(size)],
                                capture_output=True, text=True, check=True, timeout=300).stdout
        measured = json.loads(output)
        result["echoUs"] = measured["echoUs"]
        result["events"][str(size)] = measured["linesPerSecond"]
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--floor", required=True)
    add_session_arguments(parser)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    program, floor = [], []
    with Session(args.output, PAGES, args.port, os.path.abspath(args.cert), args.key) as session:
        session.host.root_page = "bench/page_bridge.html"
        executable = program_with_companion(session, args.program)
        for run in range(args.runs):
            if run % 2 == 0:
                program.append(program_run(session, executable))
                floor.append(pipe_run(args.floor))
            else:
                floor.append(pipe_run(args.floor))
                program.append(program_run(session, executable))

    def median(results, *keys):
        def pick(result):
            for key in keys:
                result = result[key]
            return result
        return statistics.median(pick(result) for result in results)

    page_call_us, call_us = median(program, "pageCallUs"), median(program, "callUs")
    echo_us = median(floor, "echoUs")
    floors = page_call_us + echo_us
    print(f"medians of {args.runs} runs")
    print(f"bridge call round trip from the page: {call_us:.0f} us; no-op page call "
          f"{page_call_us:.0f} us + raw pipe echo {echo_us:.1f} us = {floors:.0f} us; "
          f"ratio {call_us / floors:.2f} (goal <= 1.3)")
    for size in EVENT_RUNS:
        events, lines = median(program, "events", str(size)), median(floor, "events", str(size))
        print(f"bridge events of {size} B into the page: {events:.0f}/s "
              f"({events * size / 1e6:.1f} MB/s); raw pipe {lines:.0f} lines/s "
              f"({lines * size / 1e6:.1f} MB/s); ratio {events / lines:.3f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
