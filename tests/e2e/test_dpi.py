"""Dusktray on the Windows of today: what its exe's manifest declares, the About dialog, the
confirmation screen and the tray icon at 144 pixels per inch, and the About dialog moved by
Windows to a monitor of another scale.

Wine does not let another process see a program's DPI awareness, nor does it scale anything for
a program that is not aware, so the declaration is read from the exe itself. Every monitor of a
Wine session has the session's one DPI and Wine sends neither WM_GETDPISCALEDSIZE nor
WM_DPICHANGED: the probe sends them, as Windows does when a window comes to a monitor of another
scale."""

import re
import shutil
import xml.etree.ElementTree as ET

import pytest

from display import SCREEN, Rect
from dusktray import (FOLDER, ICON_RED, SCREENSHOTS, Dusktray, assert_shows_icon_frame,
                      icon_in_cell, tray_masked_rows)
from harness import wait_for
from wine_session import Child, Window, WineSession

DESKTOP_KEY = r"HKCU\Control Panel\Desktop"
FONTS_KEY = r"HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts"
ASM = "{urn:schemas-microsoft-com:asm.v1}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
DPI_AWARE = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}dpiAware"
DPI_AWARENESS = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}dpiAwareness"
SUPPORTED_OS = {  # Windows 7, 8, 8.1, and 10 and later
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
}

# What the forms were designed at: 96 pixels per inch, where their font's "0" is 13 pixels high.
DESIGN_PPI, DESIGN_TEXT_HEIGHT = 96, 13
FONT = ("MS Sans Serif", -11)
ABOUT_CLIENT = (337, 175)
ABOUT_OK = (255, 140, 75, 25)
CONFIRM_PANEL = (272, 240, 265, 89)
PROGRAM_ICON = (8, 8)  # in the About dialog's panel


def mul_div(number: int, numerator: int, denominator: int) -> int:
    """Windows' MulDiv: rounded half away from zero."""
    product = number * numerator
    quotient = (abs(product) + denominator // 2) // denominator
    return quotient if product >= 0 else -quotient


def scaled(bounds, text_height: int, origin: tuple[int, int]) -> Rect:
    """Designed bounds (left, top, width, height) as the form library scales them, on the screen:
    the far edges are scaled too, so that neighbours that touch still touch."""
    left, top, width, height = bounds
    return Rect(*(mul_div(v, text_height, DESIGN_TEXT_HEIGHT)
                  for v in (left, top, left + width, top + height))).offset(*origin)


def manifest(exe) -> ET.Element:
    # The manifest resource is the XML text itself.
    [text] = re.findall(rb"<assembly\b.*?</assembly>", exe.read_bytes(), re.DOTALL)
    return ET.fromstring(text)


def test_the_manifest_asks_for_no_execution_level_and_declares_per_monitor_v2_awareness(
        dusktray_exe):
    root = manifest(dusktray_exe)
    names = {element.tag.split("}")[-1] for element in root.iter()}
    assert not names & {"trustInfo", "requestedExecutionLevel"}, "a level turns virtualization off"
    # Windows 10 1607 and later read dpiAwareness, the first of its values that they know: 1607,
    # which knows no version 2, the system-aware one. Every older Windows reads dpiAware alone,
    # exactly "true" (system-aware): "true/pm" would claim the first per-monitor awareness there,
    # which nothing of the program answers.
    [settings] = root.iter("{urn:schemas-microsoft-com:asm.v3}windowsSettings")
    assert [(e.tag, e.text) for e in settings] == [
        (DPI_AWARE, "true"), (DPI_AWARENESS, "PerMonitorV2, System")]

    identities = root.findall(f"{ASM}dependency/{ASM}dependentAssembly/{ASM}assemblyIdentity")
    assert [identity.attrib for identity in identities] == [{
        "type": "win32", "name": "Microsoft.Windows.Common-Controls", "version": "6.0.0.0",
        "processorArchitecture": "x86", "publicKeyToken": "6595b64144ccf1df", "language": "*"}]
    supported = root.findall(
        f"{COMPATIBILITY}compatibility/{COMPATIBILITY}application/{COMPATIBILITY}supportedOS")
    assert {os.get("Id") for os in supported} == SUPPORTED_OS


def dpi_scaled_size(session: WineSession, window: Window, old_dpi: int,
                    dpi: int) -> tuple[str, int, int]:
    """What the window at `old_dpi` answers WM_GETDPISCALEDSIZE for `dpi`, asked with its size
    scaled by the ratio of the DPIs, as Windows asks it: whether it answered, and the size."""
    [[answer, width, height]] = session.probe(
        "dpi-scaled-size", f"{window.hwnd:x}", str(dpi),
        str(window.rect.width * dpi // old_dpi), str(window.rect.height * dpi // old_dpi))
    return answer, int(width), int(height)


def assert_nothing_clipped(window: Window, children: list[Child]) -> None:
    """Every control lies inside its parent's client area."""
    clients = {window.hwnd: window.client, **{child.hwnd: child.client for child in children}}
    for child in children:
        client = clients[child.parent]
        assert (client.left <= child.rect.left and child.rect.right <= client.right
                and client.top <= child.rect.top and child.rect.bottom <= client.bottom), child


@pytest.mark.win32_only
def test_at_144_pixels_per_inch_the_forms_scale_by_their_fonts_text_height(wine, installed):
    for key in (DESKTOP_KEY, FONTS_KEY):
        wine.registry.add(key, "LogPixels", "144", "REG_DWORD")
    assert wine.probe("dpi") == [["144"]]
    face, height = FONT
    [[measured]] = wine.probe("text-height", face, str(mul_div(height, 144, DESIGN_PPI)))
    text_height = int(measured)
    assert text_height != DESIGN_TEXT_HEIGHT, "else nothing would be scaled"
    SCREENSHOTS.mkdir(parents=True, exist_ok=True)

    app = Dusktray(wine, installed)
    app.choose("About")
    dialog = wait_for(
        lambda: next((w for w in app.windows() if w.cls == "TAboutBox" and w.visible), None),
        "the About dialog")
    assert (dialog.client.width, dialog.client.height) == tuple(
        mul_div(v, text_height, DESIGN_TEXT_HEIGHT) for v in ABOUT_CLIENT)
    assert dialog.rect.left == (SCREEN[0] - dialog.rect.width) // 2
    assert dialog.rect.top == (SCREEN[1] - dialog.rect.height) // 2
    controls = wine.children(dialog)
    [ok] = [c for c in controls if c.text == "OK"]
    assert ok.rect == scaled(ABOUT_OK, text_height, (dialog.client.left, dialog.client.top))
    assert_nothing_clipped(dialog, controls)
    # The program icon takes the large icon size, 48 pixels here, and shows the frame drawn for it.
    [panel] = [c for c in controls if c.cls == "TPanel"]
    left, top = (mul_div(v, text_height, DESIGN_TEXT_HEIGHT) for v in PROGRAM_ICON)
    icon = Rect(left, top, left + 48, top + 48).offset(panel.client.left, panel.client.top)
    shot = wine.display.settled_screenshot("about")
    assert_shows_icon_frame(shot, icon)
    shutil.copy(shot.path, SCREENSHOTS / "about-144dpi.png")

    wine.display.click(*ok.rect.center)
    wait_for(lambda: not app.visible_windows(), "the About dialog to hide")
    wine.display.key("alt+6")
    screen = wait_for(
        lambda: next((w for w in app.windows() if w.cls == "TForm3" and w.visible), None),
        "the confirmation screen")
    assert screen.rect == Rect(0, 0, *SCREEN)
    controls = wine.children(screen)
    [panel] = [c for c in controls if c.cls == "TPanel" and c.parent == screen.hwnd]
    assert panel.rect == scaled(CONFIRM_PANEL, text_height, (screen.client.left, screen.client.top))
    assert_nothing_clipped(screen, controls)
    shutil.copy(wine.display.settled_screenshot("confirm").path, SCREENSHOTS / "confirm-144dpi.png")
    # Asked its size at another scale, the screen leaves it to Windows, whose suggestion it refuses.
    answer, *_ = dpi_scaled_size(wine, screen, 144, 96)
    assert answer == "left"
    assert next(w for w in app.windows() if w.hwnd == screen.hwnd).rect == Rect(0, 0, *SCREEN)
    wine.display.key("Escape")
    wait_for(lambda: not app.visible_windows(), "the screen to close")


@pytest.fixture
def wine_at_144(wine_template, wine_home, tmp_path):
    """A session at 144 pixels per inch from its start, its taskbar included, as Windows is."""
    session = WineSession(wine_template, tmp_path, wine_home, registry=[
        (key, "LogPixels", "144", "REG_DWORD") for key in (DESKTOP_KEY, FONTS_KEY)])
    yield session
    session.close()


def test_at_144_pixels_per_inch_the_notification_area_shows_the_icon_drawn_for_24(wine_at_144,
                                                                                  dusktray_exe):
    app = Dusktray(wine_at_144, wine_at_144.install(dusktray_exe, FOLDER))
    icon = icon_in_cell(app.icon.rect)
    assert (icon.width, icon.height) == (24, 24), "the taskbar's small icon size at 144"
    wine_at_144.display.wait_screen(lambda s: s.count(ICON_RED, icon) > 0, "the icon to be drawn")
    shot = wine_at_144.display.settled_screenshot("tray")
    assert_shows_icon_frame(shot, icon, tray_masked_rows(24))


def session_at(dpi: int, wine_template, wine_home, tmp_path) -> WineSession:
    """A session at `dpi` from its start, its taskbar included, as Windows is."""
    folder = tmp_path / f"at{dpi}"
    folder.mkdir()
    return WineSession(wine_template, folder, wine_home, registry=[
        (key, "LogPixels", str(dpi), "REG_DWORD") for key in (DESKTOP_KEY, FONTS_KEY)])


def about_dialog(app: Dusktray, size=None) -> Window:
    """The About dialog once it is shown, and, when a client size is given, once it has it."""
    return wait_for(
        lambda: next((w for w in app.windows() if w.cls == "TAboutBox" and w.visible and (
            size is None or (w.client.width, w.client.height) == size)), None),
        "the About dialog" + (f" at {size}" if size else ""))


def client_pixels(session: WineSession, dialog: Window) -> list[tuple[int, int, int]]:
    return session.display.settled_screenshot("about").pixels(dialog.client)


@pytest.mark.win32_only
@pytest.mark.parametrize("dpi", [120, 144, 192])
def test_about_moved_to_a_monitor_of_another_scale_is_as_in_a_session_at_that_scale(
        dpi, wine, installed, wine_template, wine_home, tmp_path, dusktray_exe):
    there = session_at(dpi, wine_template, wine_home, tmp_path)
    try:
        app = Dusktray(there, there.install(dusktray_exe, FOLDER))
        app.choose("About")
        dialog = about_dialog(app)
        size = (dialog.client.width, dialog.client.height)
        window_size = (dialog.rect.width, dialog.rect.height)
        expected = client_pixels(there, dialog)
    finally:
        there.close()

    app = Dusktray(wine, installed)
    app.choose("About")
    first = about_dialog(app)
    first_pixels = client_pixels(wine, first)
    assert (first.client.width, first.client.height) != size, "else nothing would be scaled"

    # Windows 10 1703 and later first ask the size there: the dialog's window in a session at that
    # scale, the dialog itself left as it is.
    assert dpi_scaled_size(wine, first, 96, dpi) == ("answered", *window_size)
    assert about_dialog(app).rect == first.rect
    assert client_pixels(wine, first) == first_pixels

    # Windows 10 1607 suggests the old size scaled by the ratio of the DPIs; the dialog takes the
    # layout's.
    left, top = 40, 30
    assert wine.probe("dpi-changed", f"{first.hwnd:x}", str(dpi), str(left), str(top),
                      str(left + first.rect.width * dpi // 96),
                      str(top + first.rect.height * dpi // 96)) == [["sent"]]
    moved = about_dialog(app, size)
    assert (moved.rect.left, moved.rect.top) == (left, top)
    assert client_pixels(wine, moved) == expected

    # Back, asked first: the size of the first showing, which the suggestion then has.
    answer, width, height = dpi_scaled_size(wine, moved, dpi, 96)
    assert (answer, width, height) == ("answered", first.rect.width, first.rect.height)
    assert wine.probe("dpi-changed", f"{first.hwnd:x}", "96", str(left), str(top),
                      str(left + width), str(top + height)) == [["sent"]]
    back = about_dialog(app, (first.client.width, first.client.height))
    assert back.rect == Rect(left, top, left + width, top + height)
    assert client_pixels(wine, back) == first_pixels
