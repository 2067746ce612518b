"""Dusktray as a person meets it: an icon in the notification area and the icon's menu."""

from __future__ import annotations

import struct
from pathlib import Path

from display import SCREEN, Rect, Screenshot
from harness import RECORDER, RECORDER64, REPO, wait_for
from traces import Popup, relay_calls
from wine_session import TrayIcon, Window, WineSession

TIP = "Dusktray"
OPTIONS_KEY = r"HKLM\Software\Vernwood\Dusktray\1.0"
RUN_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Run"
FOLDER = "Program Files/Dusktray"  # C:\Program Files\Dusktray: a path with a space
WINDOWS_PATH = r"C:\Program Files\Dusktray\Dusktray.exe"

ICON_RED = (255, 0, 0)  # the monitor's frame in the program icon
ICON_FILE = REPO / "src" / "resources" / "dusktray.ico"
SCREENSHOTS = REPO / "build" / "screenshots"  # pictures for the README

# The items that name a hot key, as the menu writes them, spacing and all.
STANDBY = "Standby   (Alt+2)"
LOG_OFF = "LogOff   (Alt+3)"
RESTART = "Restart Windows  (Alt+4)"
REBOOT = "Reboot   (Alt+5)"
SHUT_DOWN = "ShutDown  (Alt+6)"
PROMPT = "MS-DOS Prompt  (Alt+7)"
MENU = [
    "Display Settings", "-", STANDBY, LOG_OFF, RESTART, REBOOT, SHUT_DOWN, "-", PROMPT, "-",
    "Options", "-", "About", "Help", "-", "Exit",
]

# The hot keys by command, in the order they are registered: the id each is registered with and
# its digit, Alt with it.
HOT_KEYS = {
    "screen saver": (0, "1"), "Standby": (1, "2"), "LogOff": (2, "3"), "Restart Windows": (3, "4"),
    "Reboot": (4, "5"), "ShutDown": (5, "6"), "MS-DOS Prompt": (6, "7"),
}


def icon_frame(size: int) -> list[tuple[int, int, int] | None]:
    """The program icon's frame of `size` x `size` pixels, read from the icon file, top row first:
    each pixel's colour, or None where the mask leaves the ground showing."""
    data = ICON_FILE.read_bytes()
    [count] = struct.unpack_from("<H", data, 4)
    entries = [struct.unpack_from("<BBBBHHII", data, 6 + 16 * i) for i in range(count)]
    [(bits, offset)] = [(e[5], e[7]) for e in entries if e[:2] == (size, size)]
    assert bits == 4
    palette = [(data[p + 2], data[p + 1], data[p]) for p in range(offset + 40, offset + 104, 4)]
    # Both bitmaps bottom-up, their rows padded to four bytes: the colours, then the mask.
    colour_row, mask_row = (4 * size + 31) // 32 * 4, (size + 31) // 32 * 4
    colours, mask = offset + 104, offset + 104 + size * colour_row
    frame = []
    for y in reversed(range(size)):
        for x in range(size):
            if data[mask + y * mask_row + x // 8] & 0x80 >> x % 8:
                frame.append(None)
            else:
                byte = data[colours + y * colour_row + x // 2]
                frame.append(palette[byte & 0xF if x % 2 else byte >> 4])
    return frame


def assert_shows_icon_frame(shot: Screenshot, rect: Rect,
                            masked_rows: int | None = None) -> None:
    """`rect` shows the icon's frame of its size pixel for pixel, the ground through its
    transparent pixels as it is just outside the rect's top-left corner. Below `masked_rows` the
    mask is lost, and the transparent pixels are black."""
    ground = shot.pixel(rect.left - 1, rect.top - 1)
    masked = rect.width * (rect.height if masked_rows is None else masked_rows)
    expected = [p if p is not None else ground if i < masked else (0, 0, 0)
                for i, p in enumerate(icon_frame(rect.width))]
    drawn = shot.pixels(rect)
    wrong = [(i % rect.width, i // rect.width)
             for i, (p, q) in enumerate(zip(drawn, expected)) if p != q]
    assert not wrong, (f"{len(wrong)} pixels differ from the {rect.width} x {rect.height} frame, "
                       f"first at {wrong[:5]}")


def icon_in_cell(cell: Rect) -> Rect:
    """Where Wine's notification area draws an icon in its cell: 2 pixels inside each edge, at
    the taskbar's small icon size."""
    return Rect(cell.left + 2, cell.top + 2, cell.right - 2, cell.bottom - 2)


def tray_masked_rows(size: int) -> int:
    """The rows of an icon's mask that reach Wine's notification area. Shell32 hands the tray
    (size * size + 15) // 16 * 2 bytes of a mask whose rows it reads word-aligned, so an icon
    whose width is no multiple of 16 loses the mask of its last rows: there its transparent
    pixels are drawn black. (Windows hands over the icon itself.)"""
    return (size * size + 15) // 16 * 2 // ((size + 15) // 16 * 2)


class Dusktray:
    """The running program in a Wine session; its pop-up menus are read from its +menu trace."""

    def __init__(self, wine: WineSession, exe: Path, debug=()):
        self.wine = wine
        self.exe = exe
        self.process = wine.start(exe, debug=("+menu", *debug), name="Dusktray")
        self.icon = wine.wait_tray_icon(TIP)

    def calls(self, function: str) -> list[str]:
        """The argument lists of the program's calls of `function` ("user32.ExitWindowsEx") so
        far, from its +relay trace."""
        return relay_calls(self.process.trace(), function)

    def windows(self) -> list[Window]:
        return [w for w in self.wine.windows() if w.exe.lower() == "dusktray.exe"]

    def visible_windows(self) -> list[Window]:
        return [w for w in self.windows() if w.visible and w.cls != "#32768"]

    def open_menu(self) -> tuple[Popup, Window]:
        self.wine.display.click(*self.icon.rect.center, button=3)
        [(menu, window)] = self.wine.wait_popups(self.process)
        return menu, window

    def open_options(self) -> tuple[Popup, Window]:
        """Opens the menu and its Options sub-menu; returns the sub-menu."""
        menu, window = self.open_menu()
        self.wine.display.move(*self.wine.item_center(menu, window, "Options"))
        _, submenu = self.wine.wait_popups(self.process, count=2)
        return submenu

    def option_marks(self) -> list[bool]:
        """Whether Show Warnings and Start With Windows are ticked, as the Options sub-menu shows
        them; the menu is closed again."""
        options, _ = self.open_options()
        self.close_menu()
        return [item.checked for item in options.items]

    def close_menu(self) -> None:
        """Clicks on the empty desktop, which closes an open menu (keys pressed with xdotool do not
        reach a menu opened from the tray icon under Wine's virtual desktop)."""
        self.wine.display.click(SCREEN[0] // 2, SCREEN[1] // 3)
        wait_for(lambda: not self.wine.popups(self.process), "the menu to close")

    def choose(self, *path: str) -> None:
        """Clicks a menu item: choose("Exit"), choose("Options", "Show Warnings")."""
        if path[0] == "Options":
            menu, window = self.open_options()
        else:
            menu, window = self.open_menu()
        self.wine.display.click(*self.wine.item_center(menu, window, path[-1]))
        wait_for(lambda: not self.wine.popups(self.process), "the menu to close")


def answered(wine: WineSession, icon: TrayIcon) -> int:
    """Opens the icon's menu and closes it again; returns the Windows process id of the program
    that showed it. The tray posts the click, so the program shows the menu only once it has
    handled everything before it, the end of its start-up included: an absence checked afterwards
    is one that the program has had its time for."""
    def menus():
        return [w for w in wine.windows() if w.cls == "#32768" and w.visible]

    wine.display.click(*icon.rect.center, button=3)
    [menu] = wait_for(menus, "the icon's menu")
    wine.display.click(SCREEN[0] // 2, SCREEN[1] // 3)
    wait_for(lambda: not menus(), "the menu to close")
    return menu.pid


def system_program(wine: WineSession, name: str) -> Path:
    """A recorder in place of the system's native program `name` (CONTROL.EXE, cmd.exe); returns
    the folder whose log tells that it ran. In a 64-bit session that is a 64-bit recorder in the
    system's own folder, and a 32-bit one in syswow64, where the redirection leads a 32-bit
    program's path into the system folder, stays silent unless that one is started."""
    if wine.bits == 64:
        wine.install_system(RECORDER, name)
        return wine.install_system(RECORDER64, name, native=True).parent
    return wine.install_system(RECORDER, name).parent


def native_path(wine: WineSession, name: str) -> str:
    """The path by which the program starts the system's native program `name`: in the system
    folder on 32-bit Windows, through its Sysnative alias under WOW64."""
    return f"C:\\windows\\{'Sysnative' if wine.bits == 64 else 'system32'}\\{name}"


def wow64_views(wine: WineSession, key: str, name: str):
    """On 64-bit Windows, a value of an HKLM\\Software `key` as the native view shows it: under
    Wow6432Node, where 32-bit programs' keys are kept, and at the key's own path, which 64-bit
    programs see."""
    assert wine.bits == 64
    redirected = key.replace("HKLM\\Software\\", "HKLM\\Software\\Wow6432Node\\", 1)
    assert redirected != key
    return (wine.registry.query(redirected, name, view=64),
            wine.registry.query(key, name, view=64))


def browser(wine: WineSession) -> Path:
    """Plays the web browser: Wine's winebrowser, which the shell runs for an https address or an
    HTML page, starts the unix commands listed in HKCU\\Software\\Wine\\WineBrowser "Browsers" with
    the address as their last argument, a page's as a file:// URL of its unix path. This one
    appends its arguments to a log, one line a start."""
    log = wine.folder / "browser.log"
    script = wine.folder / "browser"
    script.write_text(f'#!/bin/sh\nprintf "%s\\n" "$*" >> "{log}"\n')
    script.chmod(0o755)
    wine.registry.add("HKCU\\Software\\Wine\\WineBrowser", "Browsers", str(script))
    return log
