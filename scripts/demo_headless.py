"""The demo without a display: the program on a private Xvfb with openbox, showing the demo
page from the local demo host; a screenshot of its window is written, then it is closed."""

import argparse
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

from harness.session import Session  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    for option in ("--program", "--pages", "--cert", "--key", "--output", "--screenshot"):
        parser.add_argument(option, required=True)
    parser.add_argument("--port", type=int, required=True)
    args = parser.parse_args()

    with Session(args.output, args.pages, args.port, args.cert, args.key) as session:
        app = session.start(args.program)
        window = app.wait_window()
        session.host.wait_result("loaded", timeout=30)
        shot = session.screenshot("demo")
        session.close(window)
        app.wait_exit()
    shutil.copyfile(shot, args.screenshot)
    print(f"screenshot of the demo window: {os.path.abspath(args.screenshot)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
