"""Who may navigate and ask for windows, in the main document, a cross-origin frame and a
sandboxed frame (allow-scripts allow-popups), with a real click and without one: a link the
main document clicks reaches the system's handlers and the program's own scheme; any other
address outside the web schemes reaches the system's handlers only with a click, in whichever
frame, and never the program's own scheme; frames load web addresses in place; window requests
of the main document's own code reach the new-window policy with or without a click, a
frame's only with one."""

import time

from harness.default_handler import DefaultHandler
from harness.desktop_actions import click
from harness.page_calls import PAGE_DEADLINE, cross_origin_host
from harness.session import wait_until

FRAMES = ["cross", "sandbox"]
# mailto / ostrel / https: a link, followed when clicked, its address set as the location
# without a click; mailto-code / ostrel-code: a click handler sets the location; mailto-await:
# the same after an awaited fetch; ostrel-open / open / hosted / sized: window requests
# (ostrel-open from the frames only: the main document's own would deep-link it).
MAIN_ACTS = ["mailto", "mailto-code", "mailto-await", "ostrel-code", "open", "hosted", "sized",
             "ostrel"]
FRAME_ACTS = ["mailto", "mailto-code", "mailto-await", "ostrel", "ostrel-code", "ostrel-open",
              "open", "hosted", "sized", "https"]

# (actor, way, act) -> what follows. launch: the default handler gets that address;
# deep link: a second start brings the main window to the hosted root with that query;
# tab: the page hook gets the in-app address; popup / frame: the landing page arrives in a
# window of its own / in the frame; nothing: none of these, from that actor and way.
EXPECTED = {
    ("main", "no-click", "open"): "launch",
    ("main", "no-click", "hosted"): "tab",
    ("main", "no-click", "sized"): "popup",
    ("main", "click", "mailto"): "launch",
    ("main", "click", "mailto-code"): "launch",
    ("main", "click", "mailto-await"): "launch",
    ("main", "click", "ostrel-code"): "nothing",  # only the main document's own links deep-link
    ("main", "click", "open"): "launch",
    ("main", "click", "hosted"): "tab",
    ("main", "click", "sized"): "popup",
    ("main", "click", "ostrel"): "deep link",
}
# Without a click no location change launches anything, the main document's included.
EXPECTED.update({("main", "no-click", act): "nothing"
                 for act in ["mailto", "mailto-code", "mailto-await", "ostrel", "ostrel-code"]})
for frame in FRAMES:
    EXPECTED.update({(frame, "no-click", act): "nothing" for act in FRAME_ACTS})
    EXPECTED.update({
        (frame, "no-click", "https"): "frame",
        (frame, "click", "mailto"): "launch",
        (frame, "click", "mailto-code"): "launch",
        (frame, "click", "mailto-await"): "launch",
        (frame, "click", "ostrel"): "nothing",
        (frame, "click", "ostrel-code"): "nothing",
        (frame, "click", "ostrel-open"): "nothing",  # nor a window request of that scheme
        (frame, "click", "open"): "launch",
        (frame, "click", "hosted"): "tab",
        (frame, "click", "sized"): "popup",
        (frame, "click", "https"): "frame",
    })

# The order of the clicks: a frame's own navigation and the main window's deep link come last.
CLICKS = [(frame, act) for frame in FRAMES for act in FRAME_ACTS]
CLICKS += [("main", act) for act in MAIN_ACTS]


def panels(session, cross):
    """The latest click targets of every actor, in page coordinates of the main window."""
    layout = session.host.wait_result("layout", PAGE_DEADLINE)
    found = {}
    for host in (session.host, cross):
        for _, value in host.results.get("panel", []):
            found[value["actor"]] = value["rects"]
    for frame in FRAMES:
        offset = layout["offsets"][frame]
        found[frame] = {act: {"x": p["x"] + offset["x"], "y": p["y"] + offset["y"]}
                        for act, p in found[frame].items()}
    return found


def outcomes(session, handler):
    """Everything that happened, as {(actor, way, act): outcome}."""
    seen = {}
    for url in handler.urls():
        if url.startswith("mailto:"):
            who, domain = url[len("mailto:"):].split("@")
            actor, way = who.split("-", 1)
            seen[(actor, way, domain.split(".")[0])] = "launch"
        elif url.startswith("https://elsewhere.invalid/"):
            actor, way = url.rsplit("/", 1)[1].split("-", 1)
            seen[(actor, way, "open")] = "launch"
        else:
            seen[("?", "?", url)] = "launch"
    for request in session.host.requests_for("/"):
        if "from=" in request["path"]:
            actor, way = request["path"].split("from=")[1].split("&")[0].split("-", 1)
            act = request["path"].split("act=")[1].split("&")[0] if "act=" in request["path"] \
                else "ostrel"
            seen[(actor, way, act)] = "deep link"
    for _, value in session.host.results.get("tab", []):
        actor, way = value["url"].split("via=")[1].removesuffix("-tab").split("-", 1)
        seen[(actor, way, "hosted")] = "tab"
    for _, value in session.host.results.get("arrived", []):
        actor, way = value["via"].split("-", 1)
        seen[(actor, way, "https" if value["framed"] else "sized")] = (
            "frame" if value["framed"] else "popup")
    return seen


def expected_so_far(done):
    return {key: outcome for key, outcome in EXPECTED.items()
            if outcome != "nothing" and key in done}


def close_new_windows(session, app, known):
    for window in [w for w in app.windows() if w not in known]:
        session.close(window)
    wait_until(lambda: app.windows() == known, 10, "the popups to close")


def run(session, program):
    handler = DefaultHandler(session, ["x-scheme-handler/https", "x-scheme-handler/mailto"])
    session.host.root_page = "links/frames.html"
    with cross_origin_host(session) as cross:
        app = session.start(program)
        main = app.wait_window(PAGE_DEADLINE)
        session.host.wait_result("without-click-done", PAGE_DEADLINE)
        time.sleep(1)
        done = {key for key in EXPECTED if key[1] == "no-click"}
        assert outcomes(session, handler) == expected_so_far(done), outcomes(session, handler)
        opened = [v for _, v in session.host.results.get("opened", [])
                  if v["actor"] in FRAMES]
        assert opened and not any(v["handle"] for v in opened), opened
        close_new_windows(session, app, [main])
        session.screenshot("without-click")

        # The frames load again for the clicks.
        wait_until(lambda: sum(1 for _, v in session.host.results.get("panel", [])
                               + cross.results.get("panel", []) if v["actor"] in FRAMES) == 4,
                   PAGE_DEADLINE, "the frames loaded again")
        targets = panels(session, cross)
        for actor, act in CLICKS:
            click(session, main, targets[actor][act])
            done.add((actor, "click", act))
            wanted = expected_so_far(done)
            wait_until(lambda: outcomes(session, handler) == wanted, 15,
                       f"the outcome of {actor}'s {act} click: {wanted.get((actor, 'click', act))}")
            if act == "sized":
                close_new_windows(session, app, [main])
            if act == "ostrel":
                continue
            time.sleep(0.3)
        session.screenshot("after-clicks")

        time.sleep(1)
        assert outcomes(session, handler) == expected_so_far(done), outcomes(session, handler)
        assert app.windows() == [main], app.windows()
        session.close(main)
        assert app.wait_exit() == 0
