"""One private Wine session and the programs in it, watched from outside.

One `WineSession` is one private Wine session: its own X display, its own copy of a template
prefix with the virtual desktop switched on (which gives a taskbar with a notification area), its
own wineserver and a desktop that stays up for the whole session. Everything Wine prints goes to
files in the session's folder, never to pipes: Wine's servers inherit the descriptors and a pipe
would never reach its end.

What the session can observe here: the probe program's view of windows, tray icons and pop-up
menus, and a program's output, trace and exit; its display, registry and the traces' readers are
modules of their own.
"""

from __future__ import annotations

import os
import re
import shutil
import signal
import subprocess
from dataclasses import dataclass
from pathlib import Path

from display import SCREEN, Display, NestedDisplay, Rect
from harness import DEADLINE, PROBE, READER, wait_for
from registry import Registry
from traces import Popup, drawn_popups

# The virtual desktop, the same size as the X screen: it gives a taskbar with a notification area.
DESKTOP_SETTINGS = [
    ("HKCU\\Software\\Wine\\Explorer", "Desktop", "Default"),
    ("HKCU\\Software\\Wine\\Explorer\\Desktops", "Default", f"{SCREEN[0]}x{SCREEN[1]}"),
]
# Installing Mono and Gecko would ask on screen; the menu builder would write into the home folder.
DLL_OVERRIDES = "winemenubuilder.exe=d;mscoree,mshtml="
# Wine's loader of 64-bit programs, which a 64-bit prefix is made with and runs its own native
# programs with; `wine` runs a 32-bit program there under WOW64, as 64-bit Windows does.
WINE64 = "/usr/lib/wine/wine64"
# Debian's fonts-wine: Wine's own MS Sans Serif (sserife.fon), Tahoma, Marlett and the rest. This
# Wine finds the registry's fonts only in the prefix's C:\windows\Fonts; without them there it
# draws each in whatever fontconfig offers (DejaVu here), and its caption buttons show Marlett's
# letters ("r" for the close box).
WINE_FONTS = Path("/usr/share/wine/fonts")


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


# oleacc's numbers for the roles and states the program's objects have.
ROLE_PANE, ROLE_DIALOG, ROLE_GRAPHIC, ROLE_STATICTEXT, ROLE_PUSHBUTTON = (
    0x10, 0x12, 0x28, 0x29, 0x2B)
STATE_UNAVAILABLE, STATE_FOCUSED, STATE_READONLY, STATE_DEFAULT, STATE_FOCUSABLE = (
    0x1, 0x4, 0x40, 0x100, 0x100000)


@dataclass(frozen=True)
class Accessible:
    """One object of a window as a screen reader reads it through Active Accessibility: its place
    in the reader's walk (each object before those on it), its depth, role and state as oleacc
    numbers them, its name, its default action and its location on the screen."""

    place: int
    depth: int
    role: int
    state: int
    name: str
    action: str
    rect: Rect


@dataclass(frozen=True)
class TrayIcon:
    tip: str
    rect: Rect  # screen coordinates of the icon's cell in the notification area


def wine_env(prefix: Path, display: str, home: Path, debug=(), bits: int = 32) -> dict[str, str]:
    """The environment of a Wine program in the prefix; `bits` is the prefix's Windows, 32 or 64."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("WINE")}
    env.update(
        WINEPREFIX=str(prefix), WINEARCH=f"win{bits}", DISPLAY=display, HOME=str(home),
        WINEDLLOVERRIDES=DLL_OVERRIDES, WINEDEBUG=",".join(["fixme-all", *debug]),
    )
    return env


def _run_logged(args, env, log: Path, timeout: float = DEADLINE) -> int:
    with open(log, "ab") as out:
        return subprocess.run(args, env=env, stdout=out, stderr=subprocess.STDOUT,
                              stdin=subprocess.DEVNULL, timeout=timeout).returncode


def prefix_bits(prefix: Path) -> int:
    """The Windows of a prefix: 64 where it has the 32-bit programs' own system folder."""
    return 64 if (prefix / "drive_c" / "windows" / "syswow64").is_dir() else 32


def make_template(prefix: Path, home: Path, logs: Path, bits: int = 32,
                  wine_fonts: bool = True) -> None:
    """A fresh prefix of a 32-bit or a 64-bit Windows with the virtual desktop switched on, its
    wineserver gone; with Wine's own fonts in its C:\\windows\\Fonts unless `wine_fonts` is
    false, when the fonts are those the host's fontconfig gives in their place."""
    if wine_fonts and not (WINE_FONTS / "sserife.fon").exists():
        raise RuntimeError(f"{WINE_FONTS} lacks Wine's fonts: install fonts-wine "
                           "(scripts/install-deps)")
    home.mkdir(parents=True, exist_ok=True)
    display = Display(logs, "template-xvfb")
    try:
        env = wine_env(prefix, display.name, home, bits=bits)
        log = logs / "template.log"
        loader = WINE64 if bits == 64 else "wine"
        if _run_logged([loader, "wineboot", "-i"], env, log, timeout=300):
            raise RuntimeError(f"wineboot -i failed, see {log}")
        _run_logged(["wineserver", "-w"], env, log, timeout=300)
        if wine_fonts:
            for font in WINE_FONTS.iterdir():
                shutil.copy(font, prefix / "drive_c" / "windows" / "Fonts")
        for key, name, data in DESKTOP_SETTINGS:
            if _run_logged(["wine", "reg", "add", key, "/v", name, "/d", data, "/f"], env, log):
                raise RuntimeError(f"could not set {key}\\{name}, see {log}")
        _run_logged(["wineserver", "-w"], env, log, timeout=300)
    finally:
        display.stop()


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
                raise RuntimeError(f"{self.name} ended with code {self.popen.returncode} "
                                   f"before printing {text!r}")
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
        return {"main": voluntary(Path(f"/proc/{self.pid}/status")), "all": sum(tasks),
                "threads": len(tasks)}


class WineSession:
    """One private Wine session: display, prefix, wineserver and a desktop with a taskbar."""

    def __init__(self, template: Path, folder: Path, home: Path,
                 desktop_debug=("+timestamp", "+systray"), registry=(), screens=None, primary=0):
        """`registry` holds (key, name, data, type) values written before the desktop starts, for
        what the desktop reads once, such as the pixel density of its taskbar. `screens` makes a
        desk of several monitors of these sizes (a `NestedDisplay`, left to right) without Wine's
        virtual desktop, which would show one; the monitor at index `primary` is the primary one,
        at 0, 0 in Windows' coordinates. The template's Windows, 32-bit or 64-bit, is the
        session's (`bits`)."""
        self.folder = folder
        self.prefix = folder / "prefix"
        self.home = home
        self.bits = prefix_bits(template)
        self.processes: list[WineProcess] = []
        self._names: dict[str, int] = {}
        self.display: Display | None = None
        self.registry = Registry(self.start, self.bits)
        try:
            subprocess.run(["cp", "-a", str(template), str(self.prefix)], check=True)
            self.display = NestedDisplay(folder, screens) if screens else Display(folder)
            if _run_logged(["wineserver", "-p"], self.env(), folder / "wineserver.log"):
                raise RuntimeError("wineserver did not start")
            if screens:
                self.registry.delete(DESKTOP_SETTINGS[0][0], DESKTOP_SETTINGS[0][1])
                self.registry.add("HKCU\\Software\\Wine\\X11 Driver", "PrimaryMonitor",
                                  str(primary))
            for value in registry:
                self.registry.add(*value)
            self.desktop = self.start(PROBE, "desktop", debug=desktop_debug, name="desktop")
            self.desktop.wait_output("ready")
        except BaseException:
            self.close()
            raise

    def env(self, debug=()) -> dict[str, str]:
        return wine_env(self.prefix, self.display.name, self.home, debug, self.bits)

    def system_folder(self, native: bool = False) -> Path:
        """C:\\windows\\system32 as a 32-bit program sees it (on 64-bit Windows the redirection
        makes it syswow64), or, `native`, as the system's own programs see it."""
        windows = self.prefix / "drive_c" / "windows"
        return windows / ("syswow64" if self.bits == 64 and not native else "system32")

    # Programs -------------------------------------------------------------------------------

    def start(self, exe, *args, debug=(), name: str | None = None,
              native: bool = False) -> WineProcess:
        """Starts `wine exe args`; `debug` lists WINEDEBUG channels such as "+menu" or "+relay".
        `native` starts one of Wine's own programs ("reg") as the system's own: 64-bit in a
        64-bit prefix."""
        name = name or Path(str(exe)).stem
        count = self._names[name] = self._names.get(name, 0) + 1
        if count > 1:
            name = f"{name}-{count}"
        out, err = self.folder / f"{name}.out", self.folder / f"{name}.err"
        with open(out, "wb") as out_file, open(err, "wb") as err_file:
            popen = subprocess.Popen(
                [WINE64 if native and self.bits == 64 else "wine", str(exe), *map(str, args)],
                env=self.env(debug), cwd=self.folder,
                stdout=out_file, stderr=err_file, stdin=subprocess.DEVNULL,
            )
        process = WineProcess(popen, Path(str(exe)).name, name, out, err)
        self.processes.append(process)
        return process

    def run(self, exe, *args, timeout: float = DEADLINE, debug=(),
            native: bool = False) -> tuple[int, str]:
        """Runs a program to its end; returns its exit code and standard output."""
        process = self.start(exe, *args, debug=debug, native=native)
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

    def install_system(self, exe: Path, name: str, native: bool = False) -> Path:
        """Copies a program into C:\\windows\\system32 as `name` (`system_folder(native)`), over
        Wine's own program of that name if there is one: Wine runs its built-in programs in place
        of files there unless the DLL overrides say the file itself."""
        target = Path(shutil.copy2(exe, self.system_folder(native) / name))
        self.registry.add(r"HKCU\Software\Wine\DllOverrides", name.lower(), "native")
        return target

    def set_relay(self, include=(), from_include=()) -> None:
        """Limits +relay to these functions ("user32.ExitWindowsEx") called from these modules;
        read by a program when it starts."""
        for name, entries in (("RelayInclude", include), ("RelayFromInclude", from_include)):
            if entries:
                self.registry.add("HKCU\\Software\\Wine\\Debug", name, ";".join(entries))

    def wine_processes(self) -> list[tuple[int, str]]:
        """Every live unix process of this session (found by its WINEPREFIX), with its command
        line."""
        marker = f"WINEPREFIX={self.prefix}".encode()
        found = []
        for proc in Path("/proc").iterdir():
            if not proc.name.isdigit():
                continue
            try:
                if marker in (proc / "environ").read_bytes().split(b"\0"):
                    cmdline = (proc / "cmdline").read_bytes().replace(b"\0", b" ")
                    found.append((int(proc.name), cmdline.decode(errors="replace").strip()))
            except OSError:
                continue  # gone, or a zombie
        return found

    def close(self) -> None:
        env = wine_env(self.prefix, self.display.name if self.display else "", self.home,
                       bits=self.bits)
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
            if self.display:
                self.display.stop()
            shutil.rmtree(self.prefix, ignore_errors=True)

    # Windows, tray and menus, as another process sees them -----------------------------------

    def windows(self) -> list[Window]:
        return [
            Window(int(f[0], 16), int(f[1]), f[2], f[3] == "1", f[4] == "1", Rect.parse(f[5]),
                   Rect.parse(f[6]), f[7], f[8])
            for f in self.probe("windows")
        ]

    def children(self, window: Window) -> list[Child]:
        return [Child(int(f[0], 16), int(f[1], 16), f[2] == "1", Rect.parse(f[3]),
                      Rect.parse(f[4]), f[5], f[6] if len(f) > 6 else "")
                for f in self.probe("children", f"{window.hwnd:x}")]

    def read_aloud(self, window: Window | Child) -> list[Accessible]:
        """The window's objects as a screen reader finds them from its client object down."""
        return self._read("tree", window)

    def read_up(self, window: Window | Child) -> list[Accessible]:
        """The window's client object and every parent above it, as a screen reader that starts
        from the window finds them (get_accParent), the nearest first."""
        return self._read("up", window)

    def _read(self, command: str, window: Window | Child) -> list[Accessible]:
        _, out = self.run(READER, command, f"{window.hwnd:x}")
        return [Accessible(int(f[0]), int(f[1]), int(f[2], 16), int(f[3], 16), f[4], f[5],
                           Rect.parse(f[6]))
                for f in (line.split("\t") for line in out.splitlines()) if len(f) == 7]

    def read_scripted(self, window: Window | Child) -> tuple[int, dict[str, tuple[int, int, str]]]:
        """The window's client object as a scripted reader reads it through IDispatch: the count
        of its type information, and for each property by name its DISPID, Invoke's HRESULT and
        the value (text, or a number in hex)."""
        _, out = self.run(READER, "invoke", f"{window.hwnd:x}")
        lines = [line.split("\t") for line in out.splitlines()]
        [types] = [int(f[1]) for f in lines if f[0] == "types"]
        return types, {f[0]: (int(f[1]), int(f[2], 16), f[3]) for f in lines if len(f) == 4}

    def default_action(self, window: Window | Child, place: int) -> int:
        """A screen reader's "activate" on the object at `place` of read_aloud's list; the
        HRESULT of accDoDefaultAction."""
        _, out = self.run(READER, "do", f"{window.hwnd:x}", place)
        [result] = [int(f[1], 16) for f in (line.split("\t") for line in out.splitlines())
                    if f[0] == "done"]
        return result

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
        wait_for(lambda: all(i.tip != tip for i in self.tray_icons()),
                 f"the tray icon {tip!r} to go", timeout, 0.2)

    def popups(self, process: WineProcess) -> list[tuple[Popup, Window]]:
        """The program's visible pop-up menus with their windows, the outermost first."""
        shown = [w for w in self.windows()
                 if w.cls == "#32768" and w.visible and w.exe.lower() == process.exe.lower()]
        latest = {p.hwnd: p for p in drawn_popups(process.trace())}
        # Windows are listed topmost first, and each sub-menu opens above its parent.
        return [(latest[w.hwnd], w) for w in reversed(shown) if w.hwnd in latest]

    def wait_popups(self, process: WineProcess, count: int = 1, timeout: float = DEADLINE):
        """Waits until `count` pop-up menus of the program are shown and drawn whole; returns
        them."""
        def shown():
            found = self.popups(process)
            whole = all(popup.margin(window.rect) is not None for popup, window in found)
            return found if len(found) >= count and whole else None

        return wait_for(shown, f"{count} pop-up menu(s) of {process.name}", timeout, interval=0.2)

    @staticmethod
    def item_center(popup: Popup, window: Window, text: str) -> tuple[int, int]:
        """Screen point in the middle of an item: items sit inside a margin all round the pop-up."""
        margin = popup.margin(window.rect)
        return popup.item(text).rect.offset(window.rect.left + margin,
                                            window.rect.top + margin).center
