"""Runs one end-to-end case: python3 run_case.py <case> --program ... (see --help).

A case is a module in cases/ with run(session, program_path). Its desktop, logs and
screenshots stay in the output folder."""

import argparse
import importlib
import os
import sys
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness.session import Session  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case")
    parser.add_argument("--program", required=True)
    parser.add_argument("--pages", required=True)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--update-key", required=True,
                        help="minisign secret key of the build's update public key")
    parser.add_argument("--output", required=True)
    args = parser.parse_args()

    case = importlib.import_module(f"cases.{args.case}")
    try:
        with Session(args.output, args.pages, args.port, args.cert, args.key,
                     args.update_key) as session:
            case.run(session, args.program)
    except Exception:  # noqa: BLE001 - every failure is reported the same way
        traceback.print_exc()
        print(f"FAIL {args.case}; desktop logs and screenshots in {args.output}")
        return 1
    print(f"PASS {args.case}; screenshots in {args.output}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
