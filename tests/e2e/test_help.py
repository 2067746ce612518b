"""Help from the menu, and F1 in it, on each Windows, with the real Dkthelp.hlp and Dkthelp.htm
beside the program: on Windows XP in Wine's own help viewer, on Windows 10 as the page in the
browser, and in the viewer there too when the page is missing.

Wine's viewer keeps its topic text where another process cannot read it, so what Dusktray's Help
shows is compared, pixel for pixel, with what the viewer shows when it opens the same file itself
at its contents topic."""

import shutil
from pathlib import Path
from urllib.parse import unquote, urlparse

from dusktray import FOLDER, MENU, SCREENSHOTS, Dusktray, browser
from harness import BUILD, DUSKTRAY, wait_for

HELP_FILE = BUILD / "Dkthelp.hlp"
HELP_PAGE = BUILD / "Dkthelp.htm"
WHITE = (255, 255, 255)


def install(wine, folder, windows, files=(HELP_FILE, HELP_PAGE)):
    """Dusktray in C:\\<folder> with `files` beside it, on the Windows that Wine plays ("winxp",
    "win10")."""
    wine.registry.add("HKCU\\Software\\Wine", "Version", windows)
    exe = wine.install(DUSKTRAY, folder)
    for file in files:
        shutil.copy2(file, exe.parent)
    return exe


def page_browser(wine):
    """The browser's log. This prefix leaves out mshtml, which would register .htm as a web page
    (htmlfile, opened by winebrowser), as on a Windows with a browser: the test does it instead."""
    wine.run("reg", "add", "HKCR\\.htm", "/ve", "/d", "htmlfile", "/f")
    return browser(wine)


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


def the_page_is_opened(log, exe):
    """The one address the browser was given: the page beside the program."""
    [address] = wait_for(lambda: log.exists() and log.read_text().splitlines(),
                         "the browser to be started")
    url = urlparse(address)
    assert url.scheme == "file"
    assert Path(unquote(url.path)).resolve() == (exe.parent / "Dkthelp.htm").resolve()


def test_on_windows_xp_help_opens_the_contents_topic_in_the_help_viewer(wine, dusktray_exe):
    exe = install(wine, FOLDER, "winxp")
    log = page_browser(wine)
    wine.set_relay(include=["shell32.ShellExecuteA"], from_include=["dusktray"])
    app = Dusktray(wine, exe, debug=("+relay",))
    app.choose("Help")
    shown = shown_topic(wine)
    SCREENSHOTS.mkdir(parents=True, exist_ok=True)
    shutil.copy(wine.display.screenshot("help").path, SCREENSHOTS / "winhelp.png")
    assert shown == contents_topic(wine, r"C:\Program Files\Dusktray\Dkthelp.hlp")
    # The page would be asked for before the viewer, whose topic is up: the browser, a program of
    # its own, may not have written its log yet.
    assert app.calls("shell32.ShellExecuteA") == [], "the page beside it stays closed"
    assert not log.exists()


def test_a_moved_program_finds_its_help_file_in_the_new_folder(wine, dusktray_exe):
    exe = install(wine, "Moved/Elsewhere", "winxp")
    Dusktray(wine, exe).choose("Help")
    assert shown_topic(wine) == contents_topic(wine, r"C:\Moved\Elsewhere\Dkthelp.hlp")


def test_without_its_help_file_the_viewer_complains_and_the_program_goes_on(wine, dusktray_exe):
    app = Dusktray(wine, install(wine, FOLDER, "winxp", files=()))
    app.choose("Help")
    wait_for(lambda: [w for w in wine.windows()
                      if w.exe.lower() == "winhlp32.exe" and w.cls == "#32770" and w.visible],
             "the help viewer's message about the missing file")
    assert app.process.running()
    menu, _ = app.open_menu()
    assert menu.captions == MENU
    app.close_menu()


def test_on_windows_10_help_opens_the_page_beside_the_program_in_the_browser(wine, dusktray_exe):
    exe = install(wine, FOLDER, "win10")
    log = page_browser(wine)
    wine.set_relay(include=["user32.WinHelpA", "shell32.ShellExecuteA"], from_include=["dusktray"])
    app = Dusktray(wine, exe, debug=("+relay",))
    app.choose("Help")
    the_page_is_opened(log, exe)
    assert len(app.calls("shell32.ShellExecuteA")) == 1

    app.choose("Exit")
    assert app.process.exit_code() == 0
    # WinHelp hears only the end's quit notice for the help file, which Help still sets.
    [quit_notice] = app.calls("user32.WinHelpA")
    assert quit_notice.endswith(r'"C:\\Program Files\\Dusktray\\Dkthelp.hlp",00000002,00000000')
    assert not viewer(wine)
    assert len(log.read_text().splitlines()) == 1


def test_on_windows_10_f1_in_the_menu_opens_the_page_once_a_dialog_has_been_active(
        wine, dusktray_exe):
    exe = install(wine, FOLDER, "win10")
    log = page_browser(wine)
    app = Dusktray(wine, exe)
    app.choose("About")
    dialog = wait_for(
        lambda: next((w for w in app.windows() if w.cls == "TAboutBox" and w.visible), None),
        "the About dialog")
    wine.display.click(*next(c for c in wine.children(dialog) if c.text == "OK").rect.center)
    wait_for(lambda: not any(w.cls == "TAboutBox" and w.visible for w in app.windows()),
             "the About dialog to close")
    app.open_menu()
    # F1 as the menu's thread gets it: X keys do not reach a menu opened from the tray here.
    assert wine.probe("press", "TApplication", "70") == [["pressed"]]
    the_page_is_opened(log, exe)
    assert wine.popups(app.process), "the menu stays open"
    app.close_menu()


def test_on_windows_10_without_the_page_help_opens_the_help_viewer(wine, dusktray_exe):
    exe = install(wine, FOLDER, "win10", files=(HELP_FILE,))
    log = page_browser(wine)
    Dusktray(wine, exe).choose("Help")
    assert shown_topic(wine) == contents_topic(wine, r"C:\Program Files\Dusktray\Dkthelp.hlp")
    assert not log.exists()
