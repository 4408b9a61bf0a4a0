"""What the program under test keeps in its fresh home folder, and its fixed texts."""

import json
import os

IDENTIFIER = "com.ostrel.app"
USER_AGENT = ("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
              "Chrome/130.0.0.0 Safari/537.36 Edg/130.0.0.0")
RECORD_MEMBERS = ["width", "height", "x", "y", "prev_x", "prev_y", "maximized", "visible",
                  "decorated", "fullscreen"]


def window_state_path(session):
    return os.path.join(session.home, ".config", IDENTIFIER, ".window-state.json")


def read_window_state_text(session):
    with open(window_state_path(session), encoding="utf-8") as f:
        return f.read()


def write_window_state_text(session, text):
    path = window_state_path(session)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def window_state_layout(table):
    """The file's exact text for a table of label -> record (a dict with the ten members)."""
    def value(v):
        return json.dumps(v)

    if not table:
        return "{}"
    entries = []
    for label, record in table.items():
        members = ",\n".join(f'    "{name}": {value(record[name])}' for name in RECORD_MEMBERS)
        entries.append(f'  {json.dumps(label)}: {{\n{members}\n  }}')
    return "{\n" + ",\n".join(entries) + "\n}"


def read_window_state(session):
    """The table, after checking that the file has exactly the program's layout."""
    text = read_window_state_text(session)
    table = json.loads(text)
    assert text == window_state_layout(table), f"unexpected layout:\n{text}"
    return table
