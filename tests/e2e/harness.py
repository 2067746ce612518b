"""Runs Windows programs under Wine on a private X display and watches them from outside.

One `WineSession` is one private Wine session: its own Xvfb display, its own copy of a template
prefix with the virtual desktop switched on (which gives a taskbar with a notification area), its
own wineserver and a desktop that stays up for the whole session. Everything Wine prints goes to
files in the session's folder, never to pipes: Wine's servers inherit the descriptors and a pipe
would never reach its end.

What the session can observe: the probe program's view of windows, tray icons and pop-up menus,
Wine's debug traces of a program, screenshots, the registry and a program's exit.
"""

from __future__ import annotations

import os
import re
import select
import shutil
import signal
import subprocess
import time
from dataclasses import dataclass
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("DUSKTRAY_BUILD", REPO / "build" / "win32"))
PROBES = BUILD / "tests" / "e2e" / "probes"
PROBE = PROBES / "probe.exe"
TRAY_BASELINE = PROBES / "tray_baseline.exe"
RECORDER = PROBES / "recorder.exe"
DUSKTRAY = BUILD / "Dusktray.exe"

SCREEN = (1024, 768)
DEADLINE = 60.0  # seconds; generous, since a loaded two-core machine runs Wine slowly
CLICK_GAP = 0.65  # seconds between clicks that must not merge into a double click

# The virtual desktop, the same size as the X screen: it gives a taskbar with a notification area.
DESKTOP_SETTINGS = [
    ("HKCU\\Software\\Wine\\Explorer", "Desktop", "Default"),
    ("HKCU\\Software\\Wine\\Explorer\\Desktops", "Default", f"{SCREEN[0]}x{SCREEN[1]}"),
]
# Installing Mono and Gecko would ask on screen; the menu builder would write into the home folder.
DLL_OVERRIDES = "winemenubuilder.exe=d;mscoree,mshtml="


def wait_for(condition, what: str, timeout: float = DEADLINE, interval: float = 0.05):
    """Polls `condition` until it returns something true, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise TimeoutError(f"gave up after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


@dataclass(frozen=True)
class Rect:
    left: int
    top: int
    right: int
    bottom: int

    @classmethod
    def parse(cls, text: str) -> Rect:
        return cls(*(int(v) for v in text.split(",")))

    @property
    def center(self) -> tuple[int, int]:
        return ((self.left + self.right) // 2, (self.top + self.bottom) // 2)

    @property
    def width(self) -> int:
        return self.right - self.left

    @property
    def height(self) -> int:
        return self.bottom - self.top

    def offset(self, dx: int, dy: int) -> Rect:
        return Rect(self.left + dx, self.top + dy, self.right + dx, self.bottom + dy)


@dataclass(frozen=True)
class Window:
    """A top-level window as another process sees it; rects are in screen coordinates."""

    hwnd: int
    pid: int  # the Windows process id
    exe: str
    visible: bool
    enabled: bool
    rect: Rect
    client: Rect
    cls: str
    title: str


@dataclass(frozen=True)
class Child:
    """A child window (a control) of a top-level window; its rects are in screen coordinates."""

    hwnd: int
    parent: int
    visible: bool
    rect: Rect
    client: Rect
    cls: str
    text: str


@dataclass(frozen=True)
class TrayIcon:
    tip: str
    rect: Rect  # screen coordinates of the icon's cell in the notification area


@dataclass(frozen=True)
class MenuItem:
    id: int
    text: str | None  # None for a separator
    checked: bool
    grayed: bool
    submenu: bool
    rect: Rect  # inside the pop-up's item area, as Wine laid it out

    @property
    def separator(self) -> bool:
        return self.text is None


@dataclass(frozen=True)
class Popup:
    """One drawing of a pop-up menu, read from the owner's +menu trace."""

    hwnd: int  # the pop-up window (class #32768)
    hmenu: int
    items: tuple[MenuItem, ...]

    @property
    def captions(self) -> list[str]:
        """The items top to bottom, a separator as "-", as a menu resource would list them."""
        return ["-" if item.separator else item.text for item in self.items]

    def item(self, text: str) -> MenuItem:
        return next(item for item in self.items if item.text == text)


_DRAW_POPUP = re.compile(r"^([0-9a-f]+):trace:menu:draw_popup_menu hmenu (0x[0-9a-f]+) ")
_DRAW_POPUP_WND = re.compile(r"^([0-9a-f]+):trace:menu:draw_popup_menu wnd=(0x[0-9a-f]+) ")
_DRAW_ITEM = re.compile(r"^([0-9a-f]+):trace:menu:draw_menu_item \{ (.*) \}$")
_DRAW_RECT = re.compile(r"^([0-9a-f]+):trace:menu:draw_menu_item rect=\((-?\d+),(-?\d+)\)-\((-?\d+),(-?\d+)\)$")
_WINE_STRING = re.compile(r'Text=L"((?:[^"\\]|\\.)*)"')


def _unescape(text: str) -> str:
    # Wine's debugstr_w escapes backslash, quote, control characters and non-ASCII as \xHHHH.
    return re.sub(
        r"\\(x[0-9a-fA-F]{4}|.)",
        lambda m: chr(int(m.group(1)[1:], 16)) if len(m.group(1)) == 5
        else {"n": "\n", "r": "\r", "t": "\t"}.get(m.group(1), m.group(1)),
        text,
    )


def _menu_item(description: str, rect: Rect) -> MenuItem:
    fields = dict(
        part.split("=", 1) for part in re.split(r", (?=\w+=)", description) if "=" in part
    )
    text = _WINE_STRING.search(description)
    types = fields.get("fType", "").split(",")
    states = fields.get("State", "").split(",")
    return MenuItem(
        id=int(fields["ID"], 16),
        text=None if "sep" in types else _unescape(text.group(1)) if text else "",
        checked="check" in states,
        grayed="grey" in states,
        submenu="Sub" in fields,
        rect=rect,
    )


def drawn_popups(trace: str) -> list[Popup]:
    """Every complete drawing of a pop-up menu in a +menu trace, oldest first.

    Wine's draw_popup_menu names the window and the menu and is followed by one draw_menu_item
    pair (the item, then its rect) per item; items redrawn alone (a highlight) are left out.
    """
    popups: list[Popup] = []
    lines = [line for line in trace.splitlines() if ":trace:menu:" in line]
    i = 0
    while i < len(lines):
        wnd = _DRAW_POPUP_WND.match(lines[i])
        menu = _DRAW_POPUP.match(lines[i + 1]) if wnd and i + 1 < len(lines) else None
        if not menu:
            i += 1
            continue
        thread, i = wnd.group(1), i + 2
        items = []
        while i + 1 < len(lines):
            item, rect = _DRAW_ITEM.match(lines[i]), _DRAW_RECT.match(lines[i + 1])
            if not (item and rect and item.group(1) == thread == rect.group(1)):
                break
            items.append(_menu_item(item.group(2), Rect(*(int(v) for v in rect.groups()[1:]))))
            i += 2
        popups.append(Popup(int(wnd.group(2), 16), int(menu.group(2), 16), tuple(items)))
    return popups


def own_lines(trace: str) -> str:
    """The lines of a program's own thread, the one that wrote the trace's first line. The programs
    Wine starts on its behalf (wineboot for a session's end, the help viewer) inherit its stderr
    and its debug channels, and write their own traces into it; the programs under test have one
    thread."""
    first = re.match(r"([0-9a-f]+):", trace)
    if not first:
        return ""
    return "\n".join(line for line in trace.splitlines() if line.startswith(first.group(1) + ":"))


def relay_calls(trace: str, function: str) -> list[str]:
    """The argument lists of every call of `function` ("user32.ExitWindowsEx") that the program
    made, from its +relay trace, as Wine prints them: hexadecimal words, strings quoted after their
    address."""
    module, name = function.split(".")
    call = re.compile(rf"^[0-9a-f]+:Call {re.escape(module)}\.{re.escape(name)}\((.*)\) ret=[0-9a-f]+$",
                      re.IGNORECASE | re.MULTILINE)
    return call.findall(own_lines(trace))


def relay_returns(trace: str, function: str) -> list[str]:
    """The return values of every call of `function` that the program made, oldest first, as
    hexadecimal words; for a function that calls nothing traced they pair with relay_calls by
    position."""
    module, name = function.split(".")
    ret = re.compile(rf"^[0-9a-f]+:Ret  {re.escape(module)}\.{re.escape(name)}\(\) retval=([0-9a-f]+) ret=",
                     re.IGNORECASE | re.MULTILINE)
    return ret.findall(own_lines(trace))


@dataclass(frozen=True)
class Message:
    hwnd: int
    name: str  # as Wine names it: "WM_HOTKEY", "WM_USER+1"
    wparam: int
    lparam: int


_WINDOW_PROC_RET = re.compile(
    r"^[0-9a-f]+:Ret  window proc [0-9A-F]+ \(hwnd=([0-9A-F]+),msg=([^,]+),wp=([0-9a-f]+),lp=([0-9a-f]+)\)",
    re.MULTILINE)


def handled_messages(trace: str) -> list[Message]:
    """Every message that a window procedure has returned from, oldest first, from a +relay trace
    (Wine traces window procedures whatever RelayInclude says)."""
    return [Message(int(hwnd, 16), name, int(wp, 16), int(lp, 16))
            for hwnd, name, wp, lp in _WINDOW_PROC_RET.findall(own_lines(trace))]


@dataclass(frozen=True)
class RegValue:
    type: str
    data: str


class Screenshot:
    """The whole X screen; pixels are (r, g, b)."""

    def __init__(self, path: Path):
        self.path = path
        rgb = subprocess.run(
            ["convert", str(path), "-depth", "8", "rgb:-"], check=True, stdout=subprocess.PIPE
        ).stdout
        self.width, self.height = SCREEN
        if len(rgb) != self.width * self.height * 3:
            raise ValueError(f"{path} is not a {self.width}x{self.height} screenshot")
        self._rgb = rgb

    def pixel(self, x: int, y: int) -> tuple[int, int, int]:
        at = (y * self.width + x) * 3
        return tuple(self._rgb[at : at + 3])

    def pixels(self, rect: Rect) -> list[tuple[int, int, int]]:
        return [self.pixel(x, y) for y in range(rect.top, rect.bottom) for x in range(rect.left, rect.right)]

    def count(self, color: tuple[int, int, int], rect: Rect) -> int:
        return sum(1 for p in self.pixels(rect) if p == color)


class Xvfb:
    """A private X display on a free display number."""

    def __init__(self, log: Path):
        read_end, write_end = os.pipe()
        with open(log, "wb") as out:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp",
                 "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24"],
                pass_fds=(write_end,), stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
            )
        os.close(write_end)
        try:
            number = b""
            while not number.endswith(b"\n"):
                if not select.select([read_end], [], [], DEADLINE)[0]:
                    raise TimeoutError("Xvfb did not report its display")
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise RuntimeError(f"Xvfb ended early, see {log}")
                number += chunk
        except BaseException:
            self.stop()
            raise
        finally:
            os.close(read_end)
        self.display = f":{int(number)}"
        subprocess.run(["xset", "-display", self.display, "s", "off"], check=True)

    def stop(self) -> None:
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def _wine_env(prefix: Path, display: str, home: Path, debug=()) -> dict[str, str]:
    env = {k: v for k, v in os.environ.items() if not k.startswith("WINE")}
    env.update(
        WINEPREFIX=str(prefix), WINEARCH="win32", DISPLAY=display, HOME=str(home),
        WINEDLLOVERRIDES=DLL_OVERRIDES, WINEDEBUG=",".join(["fixme-all", *debug]),
    )
    return env


def _run_logged(args, env, log: Path, timeout: float = DEADLINE) -> int:
    with open(log, "ab") as out:
        return subprocess.run(args, env=env, stdout=out, stderr=subprocess.STDOUT,
                              stdin=subprocess.DEVNULL, timeout=timeout).returncode


def make_template(prefix: Path, home: Path, logs: Path) -> None:
    """A fresh prefix with the virtual desktop switched on, its wineserver gone."""
    home.mkdir(parents=True, exist_ok=True)
    xvfb = Xvfb(logs / "template-xvfb.log")
    try:
        env = _wine_env(prefix, xvfb.display, home)
        log = logs / "template.log"
        if _run_logged(["wineboot", "-i"], env, log, timeout=300):
            raise RuntimeError(f"wineboot -i failed, see {log}")
        _run_logged(["wineserver", "-w"], env, log, timeout=300)
        for key, name, data in DESKTOP_SETTINGS:
            if _run_logged(["wine", "reg", "add", key, "/v", name, "/d", data, "/f"], env, log):
                raise RuntimeError(f"could not set {key}\\{name}, see {log}")
        _run_logged(["wineserver", "-w"], env, log, timeout=300)
    finally:
        xvfb.stop()


class WineProcess:
    """A program started with `wine`; its pid is the Windows process's own unix process."""

    def __init__(self, popen: subprocess.Popen, exe: str, name: str, out: Path, err: Path):
        self.popen, self.exe, self.name, self.out_path, self.err_path = popen, exe, name, out, err

    @property
    def pid(self) -> int:
        return self.popen.pid

    def output(self, encoding: str = "utf-8") -> str:
        """What the program wrote to its standard output."""
        return self.out_path.read_text(encoding=encoding, errors="replace")

    def trace(self) -> str:
        """Wine's debug output for the program (standard error)."""
        return self.err_path.read_text(errors="replace")

    def running(self) -> bool:
        return self.popen.poll() is None

    def exit_code(self, timeout: float = DEADLINE) -> int:
        return self.popen.wait(timeout)

    def wait_output(self, text: str, timeout: float = DEADLINE) -> str:
        def printed():
            ended = not self.running()
            out = self.output()
            if text in out:
                return out
            if ended:
                raise RuntimeError(f"{self.name} ended with code {self.popen.returncode} before printing {text!r}")
            return None

        return wait_for(printed, f"{self.name} to print {text!r}", timeout)

    def context_switches(self) -> dict[str, int]:
        """Voluntary context switches so far: of the main thread (/proc/<pid>/status, the thread
        that runs the message loop) and summed over all the process's threads."""
        def voluntary(status: Path) -> int:
            for line in status.read_text().splitlines():
                if line.startswith("voluntary_ctxt_switches:"):
                    return int(line.split(":")[1])
            raise ValueError(f"no voluntary_ctxt_switches in {status}")

        tasks = []
        for status in Path(f"/proc/{self.pid}/task").glob("*/status"):
            try:
                tasks.append(voluntary(status))
            except OSError:
                pass  # a thread that ended meanwhile
        return {"main": voluntary(Path(f"/proc/{self.pid}/status")), "all": sum(tasks), "threads": len(tasks)}


class WineSession:
    """One private Wine session: display, prefix, wineserver and a desktop with a taskbar."""

    def __init__(self, template: Path, folder: Path, home: Path, desktop_debug=("+timestamp", "+systray"),
                 registry=()):
        """`registry` holds (key, name, data, type) values written before the desktop starts, for
        what the desktop reads once, such as the pixel density of its taskbar."""
        self.folder = folder
        self.prefix = folder / "prefix"
        self.home = home
        self.processes: list[WineProcess] = []
        self._last_click = 0.0
        self._desktop_window: str | None = None
        self._names: dict[str, int] = {}
        self.xvfb: Xvfb | None = None
        try:
            subprocess.run(["cp", "-a", str(template), str(self.prefix)], check=True)
            self.xvfb = Xvfb(folder / "xvfb.log")
            if _run_logged(["wineserver", "-p"], self.env(), folder / "wineserver.log"):
                raise RuntimeError("wineserver did not start")
            for value in registry:
                self.reg_add(*value)
            self.desktop = self.start(PROBE, "desktop", debug=desktop_debug, name="desktop")
            self.desktop.wait_output("ready")
        except BaseException:
            self.close()
            raise

    @property
    def display(self) -> str:
        return self.xvfb.display

    def env(self, debug=()) -> dict[str, str]:
        return _wine_env(self.prefix, self.display, self.home, debug)

    # Programs -------------------------------------------------------------------------------

    def start(self, exe, *args, debug=(), name: str | None = None) -> WineProcess:
        """Starts `wine exe args`; `debug` lists WINEDEBUG channels such as "+menu" or "+relay"."""
        name = name or Path(str(exe)).stem
        count = self._names[name] = self._names.get(name, 0) + 1
        if count > 1:
            name = f"{name}-{count}"
        out, err = self.folder / f"{name}.out", self.folder / f"{name}.err"
        with open(out, "wb") as out_file, open(err, "wb") as err_file:
            popen = subprocess.Popen(
                ["wine", str(exe), *map(str, args)], env=self.env(debug), cwd=self.folder,
                stdout=out_file, stderr=err_file, stdin=subprocess.DEVNULL,
            )
        process = WineProcess(popen, Path(str(exe)).name, name, out, err)
        self.processes.append(process)
        return process

    def run(self, exe, *args, timeout: float = DEADLINE, debug=()) -> tuple[int, str]:
        """Runs a program to its end; returns its exit code and standard output."""
        process = self.start(exe, *args, debug=debug)
        return process.exit_code(timeout), process.output()

    def probe(self, *args, timeout: float = DEADLINE) -> list[list[str]]:
        """Runs a one-shot probe sub-command; returns its records, split into fields."""
        _, out = self.run(PROBE, *args, timeout=timeout)
        return [line.split("\t") for line in out.splitlines() if line]

    def install(self, exe: Path, folder: str = "Dusktray") -> Path:
        """Copies a program into C:\\<folder> so that helper programs can be placed beside it."""
        target = self.prefix / "drive_c" / folder
        target.mkdir(parents=True, exist_ok=True)
        return Path(shutil.copy2(exe, target))

    def install_system(self, exe: Path, name: str) -> Path:
        """Copies a program into C:\\windows\\system32 as `name`, over Wine's own program of that
        name if there is one: Wine runs its built-in programs in place of files there unless the
        DLL overrides say the file itself."""
        target = Path(shutil.copy2(exe, self.prefix / "drive_c" / "windows" / "system32" / name))
        self.reg_add(r"HKCU\Software\Wine\DllOverrides", name.lower(), "native")
        return target

    def wine_processes(self) -> list[tuple[int, str]]:
        """Every live unix process of this session (found by its WINEPREFIX), with its command line."""
        marker = f"WINEPREFIX={self.prefix}".encode()
        found = []
        for proc in Path("/proc").iterdir():
            if not proc.name.isdigit():
                continue
            try:
                if marker in (proc / "environ").read_bytes().split(b"\0"):
                    cmdline = (proc / "cmdline").read_bytes().replace(b"\0", b" ").decode(errors="replace")
                    found.append((int(proc.name), cmdline.strip()))
            except OSError:
                continue  # gone, or a zombie
        return found

    def close(self) -> None:
        env = _wine_env(self.prefix, self.display if self.xvfb else "", self.home)
        log = self.folder / "wineserver.log"
        try:
            if self.prefix.exists():
                _run_logged(["wineserver", "-k"], env, log)
                _run_logged(["wineserver", "-w"], env, log)
        finally:
            for pid, _ in self.wine_processes():
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            for process in self.processes:
                if process.running():
                    process.popen.kill()
                process.popen.wait()
            if self.xvfb:
                self.xvfb.stop()
            shutil.rmtree(self.prefix, ignore_errors=True)

    # Windows, tray and menus, as another process sees them -----------------------------------

    def windows(self) -> list[Window]:
        return [
            Window(int(f[0], 16), int(f[1]), f[2], f[3] == "1", f[4] == "1", Rect.parse(f[5]),
                   Rect.parse(f[6]), f[7], f[8])
            for f in self.probe("windows")
        ]

    def children(self, window: Window) -> list[Child]:
        return [Child(int(f[0], 16), int(f[1], 16), f[2] == "1", Rect.parse(f[3]), Rect.parse(f[4]), f[5],
                      f[6] if len(f) > 6 else "")
                for f in self.probe("children", f"{window.hwnd:x}")]

    def tray_icons(self) -> list[TrayIcon]:
        return [TrayIcon(f[1], Rect.parse(f[2])) for f in self.probe("tray") if f[0] == "icon"]

    def icon_windows(self) -> list[int]:
        """The windows that have added an icon to the notification area, oldest first, from the
        desktop's +systray trace."""
        return [int(hwnd, 16) for hwnd in re.findall(r"add_icon id=0x[0-9a-f]+, hwnd=([0-9A-F]+)",
                                                     self.desktop.trace())]

    def wait_tray_icon(self, tip: str, timeout: float = DEADLINE) -> TrayIcon:
        return wait_for(
            lambda: next((i for i in self.tray_icons() if i.tip == tip), None),
            f"a tray icon with tip {tip!r}", timeout, interval=0.2,
        )

    def wait_no_tray_icon(self, tip: str, timeout: float = DEADLINE) -> None:
        wait_for(lambda: all(i.tip != tip for i in self.tray_icons()), f"the tray icon {tip!r} to go", timeout, 0.2)

    def popups(self, process: WineProcess) -> list[tuple[Popup, Window]]:
        """The program's visible pop-up menus with their windows, the outermost first."""
        shown = [w for w in self.windows()
                 if w.cls == "#32768" and w.visible and w.exe.lower() == process.exe.lower()]
        latest = {p.hwnd: p for p in drawn_popups(process.trace())}
        # Windows are listed topmost first, and each sub-menu opens above its parent.
        return [(latest[w.hwnd], w) for w in reversed(shown) if w.hwnd in latest]

    def wait_popups(self, process: WineProcess, count: int = 1, timeout: float = DEADLINE):
        """Waits until `count` pop-up menus of the program are shown and drawn; returns them."""
        def shown():
            found = self.popups(process)
            return found if len(found) >= count else None

        return wait_for(shown, f"{count} pop-up menu(s) of {process.name}", timeout, interval=0.2)

    @staticmethod
    def item_center(popup: Popup, window: Window, text: str) -> tuple[int, int]:
        """Screen point in the middle of an item: items sit inside a margin all round the pop-up."""
        items = popup.items
        margin_x = (window.rect.width - max(i.rect.right for i in items)) // 2
        margin_y = (window.rect.height - max(i.rect.bottom for i in items)) // 2
        return popup.item(text).rect.offset(window.rect.left + margin_x, window.rect.top + margin_y).center

    # Registry --------------------------------------------------------------------------------

    def reg_query(self, key: str, name: str) -> RegValue | None:
        """A value's type and data as `reg query` prints them, or None when key or value is missing."""
        process = self.start("reg", "query", key, "/v", name)
        if process.exit_code() == 1:
            return None
        # Written to a file, reg's output is in the OEM code page, 437 for Wine's default locale.
        out = process.output(encoding="cp437")
        for line in out.splitlines():
            fields = line[4:].split("    ", 2)
            if line.startswith("    ") and len(fields) >= 2 and fields[0] == name:
                return RegValue(fields[1], fields[2] if len(fields) == 3 else "")
        raise RuntimeError(f"unexpected reg output: {out!r}")

    def reg_add(self, key: str, name: str, data: str, type: str = "REG_SZ") -> None:
        code, out = self.run("reg", "add", key, "/v", name, "/t", type, "/d", data, "/f")
        if code:
            raise RuntimeError(f"reg add {key} {name} failed: {out!r}")

    def reg_delete(self, key: str, name: str | None = None) -> bool:
        """Deletes a value (or the whole key); False when it was not there."""
        code, _ = self.run("reg", "delete", key, *(["/v", name] if name else []), "/f")
        return code == 0

    def set_relay(self, include=(), from_include=()) -> None:
        """Limits +relay to these functions ("user32.ExitWindowsEx") called from these modules;
        read by a program when it starts."""
        for name, entries in (("RelayInclude", include), ("RelayFromInclude", from_include)):
            if entries:
                self.reg_add("HKCU\\Software\\Wine\\Debug", name, ";".join(entries))

    # Screen, mouse and keyboard --------------------------------------------------------------

    def screenshot(self, name: str = "screen") -> Screenshot:
        count = self._names[name] = self._names.get(name, 0) + 1
        path = self.folder / f"{name}-{count}.png"
        subprocess.run(["import", "-display", self.display, "-window", "root", "-depth", "8", str(path)],
                       check=True, stdin=subprocess.DEVNULL)
        return Screenshot(path)

    def wait_screen(self, condition, what: str, timeout: float = DEADLINE) -> Screenshot:
        """Takes screenshots until `condition(screenshot)` holds; returns that screenshot."""
        def shown():
            shot = self.screenshot()
            return shot if condition(shot) else None

        return wait_for(shown, what, timeout, interval=0.2)

    def settled_screenshot(self, name: str = "screen") -> Screenshot:
        """A screenshot once the screen has stopped changing: the same as the one before it."""
        previous = [self.screenshot(name)]

        def settled():
            shot = self.screenshot(name)
            same = shot._rgb == previous[0]._rgb
            previous[0] = shot
            return shot if same else None

        return wait_for(settled, "the screen to settle", interval=0.3)

    def _xdotool(self, *args) -> str:
        return subprocess.run(["xdotool", *map(str, args)], env={**os.environ, "DISPLAY": self.display},
                              check=True, stdout=subprocess.PIPE, text=True).stdout

    def move(self, x: int, y: int) -> None:
        self._xdotool("mousemove", "--sync", x, y)

    def click(self, x: int, y: int, button: int = 1, times: int = 1) -> None:
        """A click (times=2: a double click); waits out the double-click time since the previous
        click first, so that separate clicks never merge."""
        self.move(x, y)
        time.sleep(max(0.0, self._last_click + CLICK_GAP - time.monotonic()))
        self._xdotool("click", "--repeat", times, "--delay", 100, button)
        self._last_click = time.monotonic()

    def drag(self, start: tuple[int, int], end: tuple[int, int], steps: int = 10) -> None:
        """Holds the left button down at `start`, moves to `end` in steps and lets go there, as a
        person drags a window by its title bar."""
        self.move(*start)
        time.sleep(max(0.0, self._last_click + CLICK_GAP - time.monotonic()))
        self._xdotool("mousedown", 1)
        for step in range(1, steps + 1):
            self.move(start[0] + (end[0] - start[0]) * step // steps,
                      start[1] + (end[1] - start[1]) * step // steps)
        self._xdotool("mouseup", 1)
        self._last_click = time.monotonic()

    def key(self, *keys: str) -> None:
        """Presses keys ("alt+3", "Escape"); Wine gets keys only while its desktop has X focus."""
        if not self._desktop_window:
            self._desktop_window = wait_for(
                lambda: self._xdotool("search", "--name", " - Wine desktop$").split(),
                "the Wine desktop's X window")[0]
        self._xdotool("windowfocus", "--sync", self._desktop_window)
        self._xdotool("key", "--clearmodifiers", *keys)
