"""One private desktop for one end-to-end test: Xvfb, openbox, a D-Bus session bus, the HTTPS
test host, a fresh home folder under the output folder and a runtime folder under /tmp. Every
process started here is ended on exit, and the runtime folder is removed."""

import os
import shutil
import signal
import subprocess
import time

from harness import x11
from harness.runtime_folder import make_runtime_folder, remove_runtime_folder
from harness.test_host import TestHost
from harness.timing import scaled

SCREEN = "1920x1080x24"


def wait_until(condition, timeout, what):
    """Polls until condition() gives a true value, which it returns."""
    timeout = scaled(timeout)
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(0.05)


def _end(process, grace=3):
    """Ends a process group this session started: TERM, then KILL after the grace."""
    if process.poll() is not None:
        return
    try:
        os.killpg(process.pid, signal.SIGTERM)
        process.wait(grace)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
    except ProcessLookupError:
        pass


class Program:
    """The program under test, in its own process group with its engine processes."""

    def __init__(self, session, process, log_path):
        self.session = session
        self.process = process
        self.log_path = log_path

    @property
    def pid(self):
        return self.process.pid

    def windows(self):
        found = self.session.x("xdotool", "search", "--onlyvisible", "--pid", str(self.pid),
                               check=False)
        return [int(w) for w in found.split()]

    def wait_window(self, timeout=20):
        return wait_until(lambda: (self.windows() or [None])[0], timeout, "a visible window")

    def wait_new_window(self, known, what, timeout=15):
        """A visible window of the program that is not among the known ones."""
        return wait_until(lambda: next((w for w in self.windows() if w not in known), None),
                          timeout, what)

    def wait_exit(self, timeout=15):
        try:
            return self.process.wait(scaled(timeout))
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program did not exit within {scaled(timeout)} s") from None

    def log(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def end(self):
        _end(self.process)


class Session:
    def __init__(self, output_dir, pages_dir, port, cert, key, update_key=None):
        self.output_dir = os.path.abspath(output_dir)
        self.pages_dir = pages_dir
        self.port = port
        self.cert = cert
        self.key = key
        self.update_key = update_key
        self.home = os.path.join(self.output_dir, "home")
        self.runtime = None
        self.display = None
        self._display_process = None
        self.host = None
        self._processes = []
        self._programs = []
        self._bus_address = None
        self._screenshots = 0

    # Setting up and tearing down.

    def __enter__(self):
        shutil.rmtree(self.output_dir, ignore_errors=True)
        os.makedirs(self.output_dir)
        try:
            self._make_home()
            self.runtime = make_runtime_folder()
            self._start_display()
            self._start_bus()
            self._start_window_manager()
            self.host = TestHost("127.0.0.1", self.port, self.cert, self.key,
                                 self.pages_dir).__enter__()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        if self.display:
            try:
                self.screenshot("final")
            except (subprocess.SubprocessError, OSError):
                pass
        for program in self._programs:
            program.end()
        if self.host:
            self.host.__exit__()
        for process in reversed(self._processes):
            _end(process)
        if self.runtime:
            remove_runtime_folder(self.runtime)

    def _make_home(self):
        for folder in (".config", ".local/share", ".cache"):
            os.makedirs(os.path.join(self.home, folder))

    def _spawn(self, command, **kwargs):
        process = subprocess.Popen(command, start_new_session=True, **kwargs)
        self._processes.append(process)
        return process

    def _start_display(self):
        read_end, write_end = os.pipe()
        self._display_process = self._spawn(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp",
             "-noreset"], pass_fds=[write_end], stdout=subprocess.DEVNULL,
            stderr=self._log_file("xvfb.log"))
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = f":{number}"

    def lose_display(self):
        """Kills the X server under the programs, as a crash or a dropped remote session ends
        it; nothing can be shown or captured on this desktop afterwards."""
        self._display_process.kill()
        self._display_process.wait()
        self.display = None

    def _start_bus(self):
        bus = self._spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          stdout=subprocess.PIPE, stderr=self._log_file("dbus.log"),
                          env=self.base_env())
        self._bus_address = bus.stdout.readline().decode().strip()
        if not self._bus_address:
            raise RuntimeError("the D-Bus session bus did not start")

    def _start_window_manager(self):
        self._spawn(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                    stderr=self._log_file("openbox.log"), env=self.env())
        wait_until(lambda: "window id" in self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK",
                                                 check=False),
                   10, "openbox to manage the screen")

    def _log_file(self, name):
        return open(os.path.join(self.output_dir, name), "wb")

    # What tests use.

    def base_env(self):
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("XDG_", "DBUS_", "WAYLAND_", "OSTREL_"))}
        env.update({
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_RUNTIME_DIR": self.runtime,
            "NO_AT_BRIDGE": "1",
            "GDK_BACKEND": "x11",
        })
        return env

    def env(self):
        env = self.base_env()
        env["DISPLAY"] = self.display
        if self._bus_address:
            env["DBUS_SESSION_BUS_ADDRESS"] = self._bus_address
        return env

    def x(self, *command, check=True):
        """Runs an X client on this display; its standard output."""
        result = subprocess.run(command, env=self.env(), capture_output=True, text=True,
                                timeout=scaled(10))
        if check and result.returncode != 0:
            raise AssertionError(f"{' '.join(command)} failed: {result.stderr.strip()}")
        return result.stdout

    def start(self, executable, *args, extra_env=None):
        log_path = os.path.join(self.output_dir, f"program-{len(self._programs)}.log")
        env = self.env()
        env.update(extra_env or {})
        with open(log_path, "wb") as log:
            process = subprocess.Popen([os.path.abspath(executable), *args], env=env, stdout=log,
                                       stderr=subprocess.STDOUT, start_new_session=True,
                                       cwd=self.home)
        program = Program(self, process, log_path)
        self._programs.append(program)
        return program

    def url(self, path):
        return f"https://127.0.0.1:{self.port}/{path.lstrip('/')}"

    def screenshot(self, name):
        self._screenshots += 1
        path = os.path.join(self.output_dir, f"{self._screenshots:02d}-{name}.png")
        self.x("import", "-window", "root", path)
        return path

    # The X server's view of a window.

    def geometry(self, window):
        """(x, y, width, height) of a window on the screen."""
        fields = dict(line.split("=", 1) for line in
                      self.x("xdotool", "getwindowgeometry", "--shell", str(window)).split())
        return (int(fields["X"]), int(fields["Y"]), int(fields["WIDTH"]), int(fields["HEIGHT"]))

    def size(self, window):
        return self.geometry(window)[2:]

    def content_offset(self, window):
        """The shadow margin the toolkit may draw inside the X window, left and top."""
        region = self.prop(window, "_NET_WM_OPAQUE_REGION")
        if "=" not in region:
            return 0, 0
        left, top = (int(v) for v in region.split("=", 1)[1].split(",")[:2])
        return left, top

    def content_origin(self, window):
        """Where the window's content starts on the screen: the toolkit may draw a shadow
        margin around it inside the X window, which the opaque region leaves out."""
        x, y, _, _ = self.geometry(window)
        left, top = self.content_offset(window)
        return x + left, y + top

    def prop(self, window, name):
        return self.x("xprop", "-id", str(window), name).strip()

    def net_wm_state(self, window):
        return self.prop(window, "_NET_WM_STATE")

    def close(self, window):
        x11.request_close(self.display, window)

    def maximize(self, window):
        x11.request_maximize(self.display, window)

    def unmaximize(self, window):
        x11.request_maximize(self.display, window, on=False)

    def wait_geometry(self, window, predicate, what, timeout=10):
        return wait_until(lambda: (lambda g: g if predicate(g) else None)(self.geometry(window)),
                          timeout, what)

    def move_and_resize(self, window, x, y, width, height):
        """Moves the window as a user would, then resizes it; the content's origin on the
        screen after the move and the left shadow margin after the resize."""
        self.x("xdotool", "windowmove", str(window), str(x), str(y))
        self.wait_geometry(window, lambda g: g[:2] == (x, y), f"the move to {x},{y}")
        origin = self.content_origin(window)
        self.x("xdotool", "windowsize", str(window), str(width), str(height))
        self.wait_geometry(window, lambda g: g[2:] == (width, height),
                           f"the resize to {width}x{height}")
        left, _ = self.content_offset(window)
        return origin, left
