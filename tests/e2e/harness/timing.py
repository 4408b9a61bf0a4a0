"""How long the cases wait. A sanitizer build runs the program several times slower, so its test
configuration stretches every deadline by OSTREL_E2E_TIME_FACTOR; a wait still ends as soon as
its condition holds, so a longer deadline costs nothing when the program is on time."""

import os

FACTOR = float(os.environ.get("OSTREL_E2E_TIME_FACTOR", "1"))


def scaled(seconds):
    return seconds * FACTOR
