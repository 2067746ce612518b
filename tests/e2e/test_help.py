"""Help from the menu, with Wine's own help viewer and the real Dkthelp.hlp beside the program.

Wine's viewer keeps its topic text where another process cannot read it, so what Dusktray's Help
shows is compared, pixel for pixel, with what the viewer shows when it opens the same file itself
at its contents topic."""

import shutil

from dusktray import FOLDER, MENU, SCREENSHOTS, Dusktray
from harness import BUILD, DUSKTRAY, wait_for

HELP_FILE = BUILD / "Dkthelp.hlp"
WHITE = (255, 255, 255)


def install(wine, folder, with_help=True):
    exe = wine.install(DUSKTRAY, folder)
    if with_help:
        shutil.copy2(HELP_FILE, exe.parent)
    return exe


def viewer(wine):
    return next((w for w in wine.windows() if w.cls == "MS_WINHELP" and w.visible), None)


def shown_topic(wine):
    """The viewer's topic area once it has been drawn and stopped changing."""
    window = wait_for(lambda: viewer(wine), "the help viewer")
    [text] = [c for c in wine.children(window) if c.cls.lower().startswith("richedit")]
    area = text.rect
    last = []

    def settled():
        pixels = wine.display.screenshot("help").pixels(area)
        drawn = pixels.count(WHITE) < len(pixels) * 0.98 and pixels == (last[-1] if last else None)
        last.append(pixels)
        return pixels if drawn else None

    return wait_for(settled, "the topic to be drawn", interval=0.3)


def contents_topic(wine, help_path):
    """The contents topic as the viewer shows it when it opens the file by itself."""
    wine.probe("close", "MS_WINHELP")
    wait_for(lambda: not viewer(wine), "the viewer to close")
    wine.start("winhlp32", help_path, name="viewer")
    return shown_topic(wine)


def test_help_opens_the_contents_topic_in_the_help_viewer(wine, dusktray_exe):
    exe = install(wine, FOLDER)
    Dusktray(wine, exe).choose("Help")
    shown = shown_topic(wine)
    SCREENSHOTS.mkdir(parents=True, exist_ok=True)
    shutil.copy(wine.display.screenshot("help").path, SCREENSHOTS / "help.png")
    assert shown == contents_topic(wine, r"C:\Program Files\Dusktray\Dkthelp.hlp")


def test_a_moved_program_finds_its_help_file_in_the_new_folder(wine, dusktray_exe):
    exe = install(wine, "Moved/Elsewhere")
    Dusktray(wine, exe).choose("Help")
    assert shown_topic(wine) == contents_topic(wine, r"C:\Moved\Elsewhere\Dkthelp.hlp")


def test_without_its_help_file_the_viewer_complains_and_the_program_goes_on(wine, dusktray_exe):
    app = Dusktray(wine, install(wine, FOLDER, with_help=False))
    app.choose("Help")
    wait_for(lambda: [w for w in wine.windows()
                      if w.exe.lower() == "winhlp32.exe" and w.cls == "#32770" and w.visible],
             "the help viewer's message about the missing file")
    assert app.process.running()
    menu, _ = app.open_menu()
    assert menu.captions == MENU
    app.close_menu()
