"""Dusktray as a person meets it: an icon in the notification area and the icon's menu."""

from __future__ import annotations

from pathlib import Path

import harness

TIP = "Dusktray"
OPTIONS_KEY = r"HKLM\Software\Vernwood\Dusktray\1.0"
RUN_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Run"
FOLDER = "Program Files/Dusktray"  # C:\Program Files\Dusktray: a path with a space
WINDOWS_PATH = r"C:\Program Files\Dusktray\Dusktray.exe"

ICON_RED = (255, 0, 0)  # the monitor's frame in the program icon
SCREENSHOTS = harness.REPO / "build" / "screenshots"  # pictures for the README

MENU = [
    "Display Settings", "-", "Standby   (Alt+2)", "LogOff   (Alt+3)", "Restart Windows  (Alt+4)",
    "Reboot   (Alt+5)", "ShutDown  (Alt+6)", "-", "MS-DOS Prompt  (Alt+7)", "-", "Options", "-",
    "About", "Help", "-", "Exit",
]


class Dusktray:
    """The running program in a Wine session; its pop-up menus are read from its +menu trace."""

    def __init__(self, wine: harness.WineSession, exe: Path, debug=()):
        self.wine = wine
        self.exe = exe
        self.process = wine.start(exe, debug=("+menu", *debug), name="Dusktray")
        self.icon = wine.wait_tray_icon(TIP)

    def windows(self) -> list[harness.Window]:
        return [w for w in self.wine.windows() if w.exe.lower() == "dusktray.exe"]

    def visible_windows(self) -> list[harness.Window]:
        return [w for w in self.windows() if w.visible and w.cls != "#32768"]

    def open_menu(self) -> tuple[harness.Popup, harness.Window]:
        self.wine.click(*self.icon.rect.center, button=3)
        [(menu, window)] = self.wine.wait_popups(self.process)
        return menu, window

    def open_options(self) -> tuple[harness.Popup, harness.Window]:
        """Opens the menu and its Options sub-menu; returns the sub-menu."""
        menu, window = self.open_menu()
        self.wine.move(*self.wine.item_center(menu, window, "Options"))
        _, submenu = self.wine.wait_popups(self.process, count=2)
        return submenu

    def close_menu(self) -> None:
        """Clicks on the empty desktop, which closes an open menu (keys pressed with xdotool do not
        reach a menu opened from the tray icon under Wine's virtual desktop)."""
        self.wine.click(harness.SCREEN[0] // 2, harness.SCREEN[1] // 3)
        harness.wait_for(lambda: not self.wine.popups(self.process), "the menu to close")

    def choose(self, *path: str) -> None:
        """Clicks a menu item: choose("Exit"), choose("Options", "Show Warnings")."""
        if path[0] == "Options":
            menu, window = self.open_options()
        else:
            menu, window = self.open_menu()
        self.wine.click(*self.wine.item_center(menu, window, path[-1]))
        harness.wait_for(lambda: not self.wine.popups(self.process), "the menu to close")


def browser(wine: harness.WineSession) -> Path:
    """Plays the web browser: Wine's winebrowser, which the shell runs for an https address or an
    HTML page, starts the unix commands listed in HKCU\\Software\\Wine\\WineBrowser "Browsers" with
    the address as their last argument, a page's as a file:// URL of its unix path. This one
    appends its arguments to a log, one line a start."""
    log = wine.folder / "browser.log"
    script = wine.folder / "browser"
    script.write_text(f'#!/bin/sh\nprintf "%s\\n" "$*" >> "{log}"\n')
    script.chmod(0o755)
    wine.reg_add("HKCU\\Software\\Wine\\WineBrowser", "Browsers", str(script))
    return log
