#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs a built program on a private X display over a SQLite ODBC data source and uses it
as a person does: keys and clicks go in through xdotool, what the windows show is read back
through the accessibility bus, and a screenshot of each step is left for a look.

Each run has a desktop of its own: its X display, session bus, runtime folder and with them
its accessibility bus, so runs side by side never meet.

Usage: EndToEnd.py tavik|quillet|debug PROGRAM SCREENS_DIR
"""
import ctypes
import os
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

# Imported once the run's own session bus is there (Desktop): it finds its buses from the
# environment.
pyatspi = None

TIMEOUT = 20
ROWS = [["7369", "SMITH"], ["7499", "ALLEN"], ["7521", "WARD"]]
ENDLESS = "with recursive n(x) as (select 1 union all select x + 1 from n) select count(*) from n"


class Failure(Exception):
    pass


def wait_for(what, probe, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            found = probe()
        except Exception:  # the tree changes under us while windows come and go
            found = None
        if found:
            return found
        time.sleep(0.2)
    raise Failure("timed out waiting for " + what)


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for index in range(node.childCount):
        yield from walk(node.getChildAtIndex(index), depth + 1)


def on_screen(node):
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return extents.width > 0 and extents.height > 0


def find_all(root, role, name=None, starts=None, tooltip=None):
    """The visible nodes of a role; name, the start of the name or the tooltip narrow it."""
    found = []
    for node in walk(root):
        if node.getRoleName() != role or not on_screen(node):
            continue
        if name is not None and node.name != name:
            continue
        if starts is not None and not (node.name or "").startswith(starts):
            continue
        if tooltip is not None and node.description != tooltip:
            continue
        found.append(node)
    return found


def find(root, role, **narrowing):
    found = find_all(root, role, **narrowing)
    return found[0] if found else None


def enabled(node):
    return node.getState().contains(pyatspi.STATE_ENABLED)


def application(name):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == name:
            return app
    return None


def child_window(app, starts):
    """A window inside the main window's area, by the start of its caption."""
    main = app.getChildAtIndex(0)
    for index in range(main.childCount):
        area = main.getChildAtIndex(index)
        if area.getRoleName() != "layered pane":
            continue
        for window in (area.getChildAtIndex(i) for i in range(area.childCount)):
            if (window.name or "").startswith(starts) and on_screen(window):
                return window
    return None


def code_editor(app):
    # The code editor is the one large editable text of the window.
    for node in find_all(app, "text"):
        extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if extents.height > 100 and extents.width > 200:
            return node
    return None


def grid_rows(app):
    grid = find(app, "table")
    table = grid.queryTable()
    return [[table.getAccessibleAt(row, column).name for column in range(table.nColumns)]
            for row in range(table.nRows)]


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


class Desktop:
    """Xvfb on a free display number with a session bus of its own, and the environment of the
    programs on it. The bus starts the accessibility bus when the first program asks for it: in
    the run's runtime folder and on its display, where the programs and this script look."""

    def __init__(self, work, odbc_ini):
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)
        self.env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                        ODBCINI=odbc_ini, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
                        XDG_DATA_HOME=os.path.join(work, "data"), XDG_RUNTIME_DIR=runtime)
        for outside in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "DISPLAY"):
            self.env.pop(outside, None)
        self.servers = []
        try:
            # -noreset: the server goes on as it is when its last client leaves (xdotool between
            # two keys, the program between two starts); one that reset then refuses the next.
            read, write = os.pipe()
            x_server = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                 "-noreset"],
                pass_fds=[write], stderr=subprocess.DEVNULL)
            self.servers.append(x_server)
            os.close(write)
            with os.fdopen(read) as pipe:
                number = pipe.readline().strip()
            if not number:
                raise Failure("Xvfb did not start")
            self.env["DISPLAY"] = ":" + number
            # In a process group of its own: the services it starts go with it.
            bus = subprocess.Popen(
                ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address",
                 "--address=unix:path=" + os.path.join(runtime, "bus")],
                env=self.env, stdout=subprocess.PIPE, text=True, start_new_session=True)
            self.servers.append(bus)
            address = bus.stdout.readline().strip()
            if not address:
                raise Failure("the session bus did not start")
            self.env["DBUS_SESSION_BUS_ADDRESS"] = address
            # This script reads the programs' accessibility tree on the same buses.
            global pyatspi
            os.environ.clear()
            os.environ.update(self.env)
            import pyatspi as accessibility
            pyatspi = accessibility
        except BaseException:
            self.close()
            raise

    def close(self):
        for server in reversed(self.servers):
            if server.args[0] == "dbus-daemon":
                os.killpg(server.pid, signal.SIGTERM)
            else:
                server.terminate()
            server.wait()

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True)

    def type(self, text):
        self.xdotool("type", "--delay", "20", text)

    def key(self, *keys):
        self.xdotool("key", "--delay", "50", *keys)

    def click(self, node):
        extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        self.xdotool("mousemove", str(extents.x + extents.width // 2), str(extents.y + extents.height // 2),
                     "click", "1")
        time.sleep(0.2)

    def close_window(self, name):
        """Asks the window of that caption to close, as a window manager's close button does."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], env=self.env,
                               capture_output=True, text=True).stdout.split()
        if not found:
            raise Failure("no window named " + name)
        x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.POINTER(XEvent)]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        connection = x11.XOpenDisplay(self.env["DISPLAY"].encode())
        if not connection:
            raise Failure("cannot open the display")
        window = int(found[0])
        event = XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        x11.XSendEvent(connection, window, 0, 0, ctypes.byref(event))
        x11.XFlush(connection)
        x11.XCloseDisplay(connection)

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True)
        print("screen:", path, flush=True)


def make_data_source(work):
    database = os.path.join(work, "e2e.db")
    with sqlite3.connect(database) as db:
        db.execute("CREATE TABLE emp (empno INTEGER, ename TEXT)")
        db.executemany("INSERT INTO emp VALUES (?, ?)", [(int(n), name) for n, name in ROWS])
        db.execute("CREATE TABLE dept (deptno INTEGER)")
    ini = os.path.join(work, "odbc.ini")
    with open(ini, "w") as file:
        file.write("[TavikE2E]\nDriver=SQLite3\nDatabase=%s\nStepAPI=1\n" % database)
    return ini


def type_over_a_selection(display, editor):
    """A first query typed, all of it selected, and the one meant typed over it."""
    display.click(editor)
    display.type("select * from dept")
    display.key("ctrl+a")
    display.type("select empno, ename from emp")


def expect_result(window, rows, count):
    """The rows in the window's grid and their count in its status panel."""
    wait_for("the rows %s in the grid" % rows, lambda: grid_rows(window) == rows)
    wait_for("the panel with the count", lambda: find(window, "label", name="Records Retrieved: %d" % count))


def answer_alerts(display, app, saying=None):
    """Answers OK to every message box shown; true when there was one (one that says `saying`,
    when given)."""
    alerts = [window for window in (app.getChildAtIndex(i) for i in range(app.childCount))
              if window.getRoleName() == "alert"]
    said = saying is None
    for alert in alerts:
        said = said or find(alert, "label", name=saying) is not None
        display.click(find(alert, "push button", name="OK"))
    return bool(alerts) and said


def write_settings(display, *lines):
    """The programs' settings as an earlier run left them: the note that passwords are not
    remembered, since no keyring runs on a desktop of its own, was given then, so no login
    shows it at a moment of its own while keys are typed."""
    folder = os.path.join(display.env["XDG_CONFIG_HOME"], "tavik")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "Tavik_Oracle.ini"), "w") as file:
        file.write("[Settings]\nNoKeyringTold=1\n" + "".join(line + "\n" for line in lines))


def stop_an_endless_statement(display, start, stop, screen):
    """Runs a statement without end; Stop lights up while it runs, and Esc in the editor ends it."""
    display.key("ctrl+a")
    display.type(ENDLESS)
    start()
    wait_for("Stop while the statement runs", lambda: enabled(stop))
    display.screenshot(screen)
    display.key("Escape")
    wait_for("the end of the statement", lambda: not enabled(stop), timeout=10)


def tavik(display, screens):
    app = wait_for("tavik on the accessibility bus", lambda: application("tavik"))
    wait_for("the splash", lambda: find(app, "label", name="Press any key or click to continue"))
    display.key("space")
    login = wait_for("the login dialog", lambda: child_window(app, "Login"))
    display.click(find(login, "radio button", name="ODBC DSN Connection"))
    display.click(find(login, "text"))
    display.type("scott")
    display.click(find(login, "password text"))
    display.type("tiger")
    display.click(find(login, "text", tooltip="Must be ODBC DSN if connecting as SYSDBA or SYSOPER"))
    display.type("TavikE2E")
    display.screenshot(os.path.join(screens, "tavik-login.png"))
    display.key("Return")

    # The schema browser opens first, and its dictionary queries fail on SQLite one after the
    # other, each with a box once the one before was answered: each is answered up to the last,
    # the list of tables, then the SQL window comes from the main toolbar.
    wait_for("the failure of the list of tables",
             lambda: answer_alerts(display, app, saying="[SQLite]no such table: sys.all_tables (1)"))
    wait_for("the end of the login", lambda: child_window(app, "Login") is None)
    display.click(find(app, "push button", tooltip="Open SQL window"))
    window = wait_for("the SQL window", lambda: child_window(app, "SCOTT@TAVIKE2E - SQL Editor"))
    type_over_a_selection(display, wait_for("its editor", lambda: code_editor(window)))
    display.click(find(window, "push button", tooltip="Run sql statement"))
    expect_result(window, ROWS, 3)
    wait_for("the run's status", lambda: find(window, "label", name="Query Complete."))
    # The keyboard stayed in the editor through the click; F9 of the main menu runs too.
    display.type(" where empno = 7499")
    display.key("F9")
    expect_result(window, [ROWS[1]], 1)
    display.screenshot(os.path.join(screens, "tavik-sql-window.png"))

    stop_an_endless_statement(display, lambda: display.key("F9"), find(window, "push button", tooltip="Stop"),
                              os.path.join(screens, "tavik-running.png"))
    # A stop is no error: the status bar says so, and no box shows the driver's words.
    wait_for("the report of the stop", lambda: find(window, "label", name="Stopped."))
    if answer_alerts(display, app):
        raise Failure("a box was shown for the stop")


def quillet(display, screens):
    app = wait_for("quillet on the accessibility bus", lambda: application("quillet"))
    type_over_a_selection(display, wait_for("the editor", lambda: code_editor(app)))
    run = find(app, "push button", tooltip="Run sql statement")
    display.click(run)
    expect_result(app, ROWS, 3)
    wait_for("the time of the run", lambda: find(app, "label", starts="Query executed at "))
    # The keyboard stayed in the editor through the click.
    display.type(" where empno = 7499")
    display.click(run)
    expect_result(app, [ROWS[1]], 1)
    display.screenshot(os.path.join(screens, "quillet-editor.png"))

    stop_an_endless_statement(display, lambda: display.click(run),
                              find(app, "push button", tooltip="Stop the running statement (Esc)"),
                              os.path.join(screens, "quillet-running.png"))
    wait_for("the report of the stop", lambda: find(app, "label", name="Stopped."))
    if answer_alerts(display, app):
        raise Failure("a box was shown for the stop")


def start(display, program, handed_over=b""):
    """Starts the program with that on its standard input, then closes the input."""
    process = subprocess.Popen([program], env=display.env, stdin=subprocess.PIPE)
    process.stdin.write(handed_over)
    process.stdin.close()
    return process


def expect_clean_exit(process, what):
    try:
        code = process.wait(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        raise Failure("the program still runs after " + what)
    if code != 0:
        raise Failure("the program ended with %d after %s" % (code, what))


def debug_login(display, program):
    """The debug program started by hand, up to its login."""
    process = start(display, program)
    app = wait_for("debug on the accessibility bus", lambda: application("debug"))
    wait_for("the login dialog", lambda: find(app, "push button", name="Cancel"))
    return process, app


def debug(display, program, screens):
    # A start by hand needs the test program a debugger start left behind.
    write_settings(display, "testProgram=begin null; end;")

    process, app = debug_login(display, program)
    try:
        display.click(find(app, "push button", name="Cancel"))
        expect_clean_exit(process, "Cancel in the login")
    finally:
        process.kill()
        process.wait()

    process, app = debug_login(display, program)
    try:
        display.click(find(app, "radio button", name="ODBC DSN Connection"))
        display.click(find(app, "text"))
        display.type("scott")
        display.click(find(app, "password text"))
        display.type("tiger")
        display.click(find(app, "text", tooltip="Must be ODBC DSN if connecting as SYSDBA or SYSOPER"))
        display.type("TavikE2E")
        display.click(find(app, "push button", name="OK"))
        # The login gives way to the window on its connection, and the program goes on.
        wait_for("the debugger window", lambda: find(app, "push button", name="Cancel") is None
                 and find(app, "text") is not None)
        display.screenshot(os.path.join(screens, "debug-window.png"))
        if process.poll() is not None:
            raise Failure("the program ended with %d after OK in the login" % process.returncode)
        display.close_window("Debugger")
        expect_clean_exit(process, "closing its window")
    finally:
        process.kill()
        process.wait()


def run_once(display, which, program, screens):
    scenario = {"tavik": tavik, "quillet": quillet}[which]
    write_settings(display)
    # Quillet opens the connection string it reads on its standard input; tavik reads none.
    process = start(display, program, b"DSN=TavikE2E\n" if which == "quillet" else b"")
    try:
        scenario(display, screens)
    finally:
        process.kill()
        process.wait()


def main():
    which, program, screens = sys.argv[1:4]
    # Ended from outside, the run still ends its programs, servers and folder on the way out.
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(128 + number))
    os.makedirs(screens, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        display = Desktop(work, make_data_source(work))
        try:
            if which == "debug":
                debug(display, program, screens)
            else:
                run_once(display, which, program, screens)
        except Failure as failure:
            display.screenshot(os.path.join(screens, which + "-failure.png"))
            print("FAILED:", failure, file=sys.stderr)
            return 1
        finally:
            display.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
