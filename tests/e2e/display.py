"""The private X display a Wine session draws on: a person's mouse and keys on it, and screenshots
of what it really shows."""

from __future__ import annotations

import os
import select
import subprocess
import time
from dataclasses import dataclass
from pathlib import Path

from harness import DEADLINE, wait_for

SCREEN = (1024, 768)
CLICK_GAP = 0.65  # seconds between clicks that must not merge into a double click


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


def _rgb(path: Path) -> bytes:
    return subprocess.run(["convert", str(path), "-depth", "8", "rgb:-"], check=True,
                          stdout=subprocess.PIPE).stdout


def picture_pixels(path: Path) -> list[tuple[int, int, int]]:
    """The pixels of a picture file (a JPEG of the program's own), top row first."""
    rgb = _rgb(path)
    return [tuple(rgb[i:i + 3]) for i in range(0, len(rgb), 3)]


class Screenshot:
    """The whole X screen; pixels are (r, g, b)."""

    def __init__(self, path: Path, size: tuple[int, int] = SCREEN):
        self.path = path
        rgb = _rgb(path)
        self.width, self.height = size
        if len(rgb) != self.width * self.height * 3:
            raise ValueError(f"{path} is not a {self.width}x{self.height} screenshot")
        self._rgb = rgb

    def pixel(self, x: int, y: int) -> tuple[int, int, int]:
        at = (y * self.width + x) * 3
        return tuple(self._rgb[at:at + 3])

    def pixels(self, rect: Rect) -> list[tuple[int, int, int]]:
        return [self.pixel(x, y)
                for y in range(rect.top, rect.bottom) for x in range(rect.left, rect.right)]

    def count(self, color: tuple[int, int, int], rect: Rect) -> int:
        return sum(1 for p in self.pixels(rect) if p == color)


def _start_server(args: list[str], log_path: Path, env=None) -> tuple[subprocess.Popen, str]:
    """Starts an X server on a free display number (`-displayfd`); returns it and its name."""
    read_end, write_end = os.pipe()
    with open(log_path, "wb") as out:
        process = subprocess.Popen(
            [args[0], "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp", *args[1:]],
            pass_fds=(write_end,), stdout=out, stderr=subprocess.STDOUT,
            stdin=subprocess.DEVNULL, env=env,
        )
    os.close(write_end)
    try:
        number = b""
        while not number.endswith(b"\n"):
            if not select.select([read_end], [], [], DEADLINE)[0]:
                raise TimeoutError(f"{args[0]} did not report its display")
            chunk = os.read(read_end, 16)
            if not chunk:
                raise RuntimeError(f"{args[0]} ended early, see {log_path}")
            number += chunk
    except BaseException:
        _stop(process)
        raise
    finally:
        os.close(read_end)
    name = f":{int(number)}"
    subprocess.run(["xset", "-display", name, "s", "off"], check=True)
    return process, name


def _stop(process: subprocess.Popen) -> None:
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


class Display:
    """A private Xvfb display on a free display number; its log (`<log>.log`) and its screenshots
    go to `folder`."""

    # The X window that gets the focus before keys are pressed, by its name.
    focus_name = " - Wine desktop$"

    def __init__(self, folder: Path, log: str = "xvfb", size: tuple[int, int] = SCREEN):
        self._setup(folder, size)
        self.process, self.name = _start_server(
            ["Xvfb", "-screen", "0", f"{size[0]}x{size[1]}x24"], folder / f"{log}.log")

    def _setup(self, folder: Path, size: tuple[int, int]) -> None:
        self.folder = folder
        self.size = size
        self._last_click = 0.0
        self._shots: dict[str, int] = {}

    def stop(self) -> None:
        _stop(self.process)

    # Screenshots ------------------------------------------------------------------------------

    def screenshot(self, name: str = "screen") -> Screenshot:
        count = self._shots[name] = self._shots.get(name, 0) + 1
        path = self.folder / f"{name}-{count}.png"
        subprocess.run(["import", "-display", self.name, "-window", "root", "-depth", "8",
                        str(path)], check=True, stdin=subprocess.DEVNULL)
        return Screenshot(path, self.size)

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

    # Mouse and keyboard -----------------------------------------------------------------------

    def _xdotool(self, *args) -> str:
        return subprocess.run(["xdotool", *map(str, args)],
                              env={**os.environ, "DISPLAY": self.name},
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
        """Presses keys ("alt+3", "Escape"); Wine gets keys only while one of its windows has X
        focus: the one named `focus_name`, the Wine desktop unless a test says another."""
        found = wait_for(lambda: self._xdotool("search", "--onlyvisible", "--name",
                                               self.focus_name).split(),
                         f"the X window named {self.focus_name!r}")
        self._xdotool("windowfocus", "--sync", found[0])
        self._xdotool("key", "--clearmodifiers", *keys)


class NestedDisplay(Display):
    """A desk of several monitors: a private Xephyr with Xinerama and without RandR, run inside a
    private Xvfb, one X screen a monitor, laid out left to right in the order given; Wine 8 sees
    each screen as a monitor only so. The screenshots are of the whole Xinerama root, `size`."""

    def __init__(self, folder: Path, screens: list[tuple[int, int]]):
        size = (sum(w for w, _ in screens), max(h for _, h in screens))
        self.host = Display(folder, "xvfb-host", size)
        self._setup(folder, size)
        args = ["Xephyr", "+xinerama", "-extension", "RANDR"]
        for width, height in screens:
            args += ["-screen", f"{width}x{height}"]
        try:
            self.process, self.name = _start_server(args, folder / "xephyr.log",
                                                    {**os.environ, "DISPLAY": self.host.name})
        except BaseException:
            self.host.stop()
            raise

    def stop(self) -> None:
        try:
            super().stop()
        finally:
            self.host.stop()
