"""The confirmation screen on a desk of two monitors of different sizes, each an X screen of a
nested Xephyr with Xinerama (display.NestedDisplay), without Wine's virtual desktop: the screen
covers both monitors with the dimmed snapshot of what each showed at start-up, the panel stands at
its place on the primary monitor, and Esc and Enter work as on one monitor. Without a window
manager X gives the keys to the window that a test focuses: the hot key goes to WineMine's
window, the screen's keys to the screen's own."""

import subprocess

import pytest

from display import Rect
from dusktray import FOLDER
from harness import wait_for
from traces import relay_calls, relay_returns
from wine_session import WineSession

# The confirmation screen's place over the monitors, which does not depend on the Windows under
# the program.
pytestmark = pytest.mark.win32_only

TITLE = "! Shutting Down Your Computer"
PANEL = (272, 240, 265, 89)  # left, top, width, height from the primary monitor's corner


@pytest.fixture(params=[
    # The second monitor right of the primary one, the desk's corner at 0, 0.
    ([(800, 600), (640, 480)], 0),
    # The second monitor left of it: the desk's corner at -640, 0.
    ([(640, 480), (800, 600)], 1),
], ids=["right-of-primary", "left-of-primary"])
def desk(request, wine_template, wine_home, tmp_path):
    screens, primary = request.param
    session = WineSession(wine_template, tmp_path, wine_home, screens=screens, primary=primary)
    yield session, screens, primary
    session.close()


def monitors(wine):
    """What Wine tells programs: the monitor count, the virtual screen and the monitors' rects
    with the primary one's flag."""
    [[_, count, virtual], *rows] = wine.probe("monitors")
    return int(count), Rect.parse(virtual), [(Rect.parse(r), p == "1") for _, r, p in rows]


def dimmed_mismatches(shot, before, area: Rect, skip: list[Rect]):
    """Where `area` of the shot is not `before` dimmed: even rows of the desk black, odd rows as
    they were; the `skip` rects aside. X coordinates, whose rows are the desk's."""
    wrong = []
    for y in range(area.top, area.bottom):
        row = Rect(area.left, y, area.right, y + 1)
        got = shot.pixels(row)
        want = [(0, 0, 0)] * row.width if y % 2 == 0 else before.pixels(row)
        for cut in skip:
            if cut.top <= y < cut.bottom:
                part = slice(max(cut.left - area.left, 0), max(cut.right - area.left, 0))
                got[part] = want[part]
        if got != want:
            x = next(i for i in range(row.width) if got[i] != want[i])
            wrong.append(f"({area.left + x}, {y}) is {got[x]}, expected {want[x]}")
            if len(wrong) > 10:
                break
    return wrong


def test_the_screen_covers_both_monitors_with_the_panel_on_the_primary(desk, dusktray_exe):
    wine, screens, primary = desk
    installed = wine.install(dusktray_exe, FOLDER)
    # The X screens stand left to right; Wine puts the primary one's corner at 0, 0.
    x_of_primary = sum(width for width, _ in screens[:primary])
    desk_size = (sum(width for width, _ in screens), max(height for _, height in screens))
    count, virtual, rects = monitors(wine)
    assert count == 2
    assert virtual == Rect(-x_of_primary, 0, desk_size[0] - x_of_primary, desk_size[1])
    assert (Rect(0, 0, *screens[primary]), True) in rects

    # Something to recognise on every monitor: a pattern on the root window whose period does not
    # divide the monitors' widths, and WineMine.
    subprocess.run(["xsetroot", "-display", wine.display.name, "-mod", "7", "5",
                    "-fg", "#ff8000", "-bg", "#0040c0"], check=True)
    wine.start("winemine", name="mine")
    wait_for(lambda: [w for w in wine.windows() if w.exe.lower() == "winemine.exe" and w.visible],
             "WineMine's window")
    before = wine.display.settled_screenshot()
    wine.set_relay(include=["user32.ExitWindowsEx", "user32.GetWindowDC", "user32.ReleaseDC"],
                   from_include=["dusktray"])
    app = wine.start(installed, debug=("+relay",), name="Dusktray")

    def snapshot_taken():
        # The desktop's context given back: the snapshot is taken, the hot keys are registered.
        trace = app.trace()
        return any(args.endswith("," + dc) for dc in relay_returns(trace, "user32.GetWindowDC")
                   for args in relay_calls(trace, "user32.ReleaseDC"))

    wait_for(snapshot_taken, "Dusktray's snapshot")
    # The stand-alone tray comes up at the primary's corner as the icon is added, while the
    # snapshot may be taken: it is left out of the comparison.
    [tray] = wait_for(lambda: [w.rect for w in wine.windows()
                               if w.cls == "__winex11_standalone_tray" and w.visible],
                      "Wine's stand-alone tray")
    tray = tray.offset(x_of_primary, 0)

    wine.display.focus_name = "^WineMine$"
    wine.display.key("alt+6")
    panel = Rect(x_of_primary + PANEL[0], PANEL[1], x_of_primary + PANEL[0] + PANEL[2],
                 PANEL[1] + PANEL[3])
    shown_areas = []  # what the X screens show of the desk, in X coordinates
    left = 0
    for width, height in screens:
        shown_areas.append(Rect(left, 0, left + width, height))
        left += width

    def mismatches(shot):
        return [m for area in shown_areas
                for m in dimmed_mismatches(shot, before, area, [panel, tray])]

    try:
        wine.display.wait_screen(lambda s: not mismatches(s), "the screen over the desk")
    except TimeoutError:
        pytest.fail("\n".join(mismatches(wine.display.screenshot())))
    [screen] = [w for w in wine.windows() if w.cls == "TForm3"]
    assert screen.visible and screen.rect == virtual
    [panel_window] = [c for c in wine.children(screen) if c.cls == "TPanel"]
    assert panel_window.rect == Rect(PANEL[0], PANEL[1], PANEL[0] + PANEL[2], PANEL[1] + PANEL[3])
    # The panel's window is painted after the screen's own, on a loaded machine a moment later.
    white = (255, 255, 255)
    wine.display.wait_screen(lambda s: s.pixel(panel.left, panel.top) == white,
                             "the panel's raised frame")

    # Esc cancels; the hot key again, and Enter confirms. X may have given WineMine the focus
    # meanwhile, which Wine can follow after the screen has come up: a click on the screen away
    # from the panel makes it the active window again, as a person would.
    def screen_key(key):
        wine.display.click(x_of_primary + 700, 500)
        wine.display.focus_name = f"^{TITLE}$"
        wine.display.key(key)

    screen_key("Escape")
    wait_for(lambda: not [w for w in wine.windows() if w.cls == "TForm3" and w.visible],
             "the screen to close")
    assert relay_calls(app.trace(), "user32.ExitWindowsEx") == []
    wine.display.focus_name = "^WineMine$"
    wine.display.key("alt+6")
    wine.display.wait_screen(lambda s: not mismatches(s), "the screen again")
    screen_key("Return")
    assert app.exit_code() == 0
    assert relay_calls(app.trace(), "user32.ExitWindowsEx") == ["00000001,00000000"]
