"""The system commands and the confirmation screen of the real Dusktray.exe under Wine: what the
screen shows, what OK and Esc do, the session and power requests seen in Wine's relay trace, and
the programs started by command line, played by recorders: the system's in its folder, decoys
beside the exe that must not run, and the help viewer beside the exe, where Wine's WinHelpA looks
for it first."""

import os
import shutil
from pathlib import Path

import pytest

from display import SCREEN, Rect, picture_pixels
from dusktray import (FOLDER, OPTIONS_KEY, RUN_KEY, SCREENSHOTS, SHUT_DOWN, Dusktray, native_path,
                      system_program)
from harness import RECORDER, REPO, wait_for
from traces import handled_messages, own_lines, relay_returns
from wine_session import WineSession

PANEL = Rect(272, 240, 272 + 265, 240 + 89)
TASKBAR_TOP = SCREEN[1] - 20  # Wine's taskbar, which can come up while the snapshot is taken
WARNING_JPG = REPO / "src" / "resources" / "warning.jpg"
RELAYED = [
    "user32.ExitWindowsEx", "kernel32.SetSystemPowerState", "advapi32.AdjustTokenPrivileges",
    "advapi32.RegDeleteValueA", "advapi32.RegSetValueExA", "kernel32.ExitProcess",
    "user32.DrawTextA", "user32.CreateWindowExA", "kernel32.WinExec", "powrprof.GetPwrCapabilities",
]


def start_traced(wine, installed, recorders=()):
    """Dusktray with the given recorders beside it and its calls of RELAYED traced."""
    for name in recorders:
        shutil.copy2(RECORDER, installed.parent / name)
    wine.set_relay(include=RELAYED, from_include=["dusktray"])
    return Dusktray(wine, installed, debug=("+relay",))


def visible_window(wine, exe, count):
    return wait_for(
        lambda: len([w for w in wine.windows() if w.exe.lower() == exe and w.visible]) >= count,
        f"{count} visible window(s) of {exe}")


def screen_mismatches(shot, desktop):
    """Where the shot differs from the confirmation screen over `desktop`, the screen at start-up:
    even rows black edge to edge, odd rows the desktop (the taskbar's aside), the panel at its
    place with its frame, the title strip in the desktop's colour and the warning sign."""
    wrong = []
    width, height = SCREEN
    black = [(0, 0, 0)] * width
    for y in range(height):
        row = shot.pixels(Rect(0, y, width, y + 1))
        expected = black if y % 2 == 0 else desktop.pixels(Rect(0, y, width, y + 1))
        if PANEL.top <= y < PANEL.bottom:
            row[PANEL.left:PANEL.right] = expected[PANEL.left:PANEL.right]
        if (y % 2 == 0 or y < TASKBAR_TOP) and row != expected:
            x = next(x for x in range(width) if row[x] != expected[x])
            wrong.append(f"({x}, {y}) is {row[x]}, expected {expected[x]}")
            if len(wrong) > 20:
                return wrong
    white = (255, 255, 255)
    if [shot.pixel(PANEL.left, PANEL.top), shot.pixel(PANEL.left, PANEL.top + 44)] != [white] * 2:
        wrong.append("the panel's raised frame is not at its place")
    strip = Rect(PANEL.left + 4, PANEL.top + 4, PANEL.right - 4, PANEL.top + 20)
    desktop_colour = desktop.pixel(width - 1, 0)
    if shot.count(desktop_colour, strip) < strip.width * strip.height // 2:
        wrong.append(f"the title strip is not in the desktop's colour {desktop_colour}")
    if not shot.count(white, strip):
        wrong.append("no white title text in the strip")
    sign = Rect(PANEL.left + 16, PANEL.top + 32, PANEL.left + 16 + 41, PANEL.top + 32 + 40)
    expected = picture_pixels(WARNING_JPG)
    off = sum(1 for got, want in zip(shot.pixels(sign), expected)
              if max(abs(a - b) for a, b in zip(got, want)) > 3)
    if off:
        wrong.append(f"{off} pixels of the warning sign differ")
    return wrong


@pytest.mark.win32_only
def test_shutdown_screen_shows_the_start_up_desktop_dimmed_esc_cancels_and_ok_ends(wine, installed):
    # On the desktop when Dusktray starts. The snapshot is compared with a screenshot taken before,
    # so nothing on the desktop may change by itself: Notepad's blinking caret would, WineMine's
    # board stays as drawn until it is clicked.
    wine.start("winemine", name="early")
    visible_window(wine, "winemine.exe", 1)
    desktop = wine.display.settled_screenshot()
    app = start_traced(wine, installed)
    wine.start("winver", name="late")  # opened after start-up: not in the snapshot
    visible_window(wine, "winver.exe", 1)
    above_taskbar = Rect(0, 0, SCREEN[0], TASKBAR_TOP)
    assert wine.display.settled_screenshot().pixels(above_taskbar) != desktop.pixels(above_taskbar)

    app.choose(SHUT_DOWN)
    try:
        shown = wine.display.wait_screen(lambda s: not screen_mismatches(s, desktop),
                                         "the confirmation screen")
    except TimeoutError:
        pytest.fail("\n".join(screen_mismatches(wine.display.screenshot(), desktop)))
    SCREENSHOTS.mkdir(parents=True, exist_ok=True)
    shutil.copy(shown.path, SCREENSHOTS / "confirm.png")
    [screen] = [w for w in wine.windows() if w.cls == "TForm3"]
    assert screen.visible and screen.rect == Rect(0, 0, *SCREEN)
    assert any('"! Shutting Down Your Computer"' in args for args in app.calls("user32.DrawTextA"))

    wine.display.key("Escape")
    wait_for(lambda: not [w for w in wine.windows() if w.cls == "TForm3" and w.visible],
             "the screen to close")
    assert app.process.running()
    assert app.calls("user32.ExitWindowsEx") == []

    # Again, by hot key, and OK: the privilege, the request, the options saved, the end.
    wine.display.key("alt+6")
    wine.display.wait_screen(lambda s: not screen_mismatches(s, desktop),
                             "the confirmation screen again")
    wine.display.key("Return")
    assert app.process.exit_code() == 0
    assert app.calls("user32.ExitWindowsEx") == ["00000001,00000000"]
    trace = own_lines(app.process.trace())
    order = [trace.index("Call advapi32.AdjustTokenPrivileges"),
             trace.index("Call user32.ExitWindowsEx"), trace.index("Call advapi32.RegDeleteValueA"),
             trace.lower().index("call kernel32.exitprocess")]
    assert order == sorted(order)
    assert app.calls("kernel32.ExitProcess") == ["00000000"]


# Wine's colours for a light desktop, read from the registry as its session starts: a white
# desktop, as a contrast theme has it, and every colour the screen could paint with told apart.
LIGHT_COLOURS = {
    "Background": (255, 255, 255), "Window": (255, 255, 200), "WindowText": (128, 0, 0),
    "Hilight": (55, 0, 110), "HilightText": (255, 255, 0), "ButtonFace": (224, 224, 224),
    "ButtonText": (0, 0, 128),
}
PANEL_FACE = (PANEL.left + 200, PANEL.top + 75)  # below the buttons, beside the warning sign


@pytest.fixture
def wine_light(wine_template, wine_home, tmp_path):
    session = WineSession(wine_template, tmp_path, wine_home, registry=[
        (r"HKCU\Control Panel\Colors", name, " ".join(map(str, rgb)), "REG_SZ")
        for name, rgb in LIGHT_COLOURS.items()])
    yield session
    session.close()


def contrast_questions(app):
    """How often the program has asked whether a contrast theme is on (SPI_GETHIGHCONTRAST)."""
    return sum(1 for args in app.calls("user32.SystemParametersInfoA")
               if args.startswith("00000042,"))


def answered_posted(wine, app, hwnd: int) -> None:
    """Posts WM_NULL to the program's window `hwnd` and waits until its window procedure has
    returned from it: what was posted to the program before it has been handled by then."""
    def nulls():
        return sum(1 for m in handled_messages(app.process.trace())
                   if m.hwnd == hwnd and m.name == "WM_NULL")

    before = nulls()
    assert wine.probe("post", f"{hwnd:x}", "0", "0", "0") == [["posted"]]
    wait_for(lambda: nulls() > before, "the program to answer")


def invalidated(app, since=0):
    """The windows that the program has asked to be painted again, by handle, since its call
    number `since`."""
    return {int(args.split(",")[0], 16) for args in app.calls("user32.InvalidateRect")[since:]}


@pytest.mark.win32_only
def test_without_a_contrast_theme_both_forms_keep_their_look_in_the_systems_colours(wine_light,
                                                                                    dusktray_exe):
    # Wine answers that no contrast theme is on, whatever the colours, and cannot switch one on:
    # each form asks, and the screen shows the dimmed desktop with the title white on the
    # desktop's colour as ever, here white on white, and the panel in the button face's colour.
    wine = wine_light
    desktop = wine.display.settled_screenshot()
    wine.set_relay(include=["user32.SystemParametersInfoA", "user32.InvalidateRect"],
                   from_include=["dusktray"])
    app = Dusktray(wine, wine.install(dusktray_exe, FOLDER), debug=("+relay",))

    # The About dialog asks too, and its texts keep the window text colour on the button face.
    app.choose("About")
    [about] = wait_for(lambda: [w for w in app.visible_windows() if w.cls == "TAboutBox"],
                       "the About dialog")
    panel = Rect(about.client.left + 8, about.client.top + 8, about.client.left + 8 + 241,
                 about.client.top + 8 + 161)
    shot = wine.display.wait_screen(
        lambda s: s.count(LIGHT_COLOURS["WindowText"], panel) > 0, "the About dialog's texts")
    assert shot.count(LIGHT_COLOURS["ButtonText"], panel) == 0
    assert contrast_questions(app) >= 1
    assert wine.probe("close", "TAboutBox") == [["closed"]]

    wine.display.key("alt+6")

    def as_today(shot):
        return not screen_mismatches(shot, desktop) and \
            shot.pixel(*PANEL_FACE) == LIGHT_COLOURS["ButtonFace"]

    try:
        wine.display.wait_screen(as_today, "the confirmation screen")
    except TimeoutError:
        shot = wine.display.screenshot()
        pytest.fail("\n".join(screen_mismatches(shot, desktop) +
                              [f"the panel's face is {shot.pixel(*PANEL_FACE)}"]))
    assert contrast_questions(app) >= 2
    assert set(relay_returns(app.process.trace(), "user32.SystemParametersInfoA")) == {"00000001"}
    [screen] = [w for w in app.windows() if w.cls == "TForm3"]
    windows = {screen.hwnd} | {c.hwnd for c in wine.children(screen)}

    # A setting changes, the contrast theme's among them by its name: the program asks again
    # and, the answer being the same, paints nothing again.
    asked, painted = contrast_questions(app), len(app.calls("user32.InvalidateRect"))
    assert wine.probe("setting-change", "43") == [["sent"]]  # SPI_SETHIGHCONTRAST
    wait_for(lambda: contrast_questions(app) > asked, "the question after the setting change")
    answered_posted(wine, app, screen.hwnd)  # a repaint would have been asked for by now
    assert not invalidated(app, painted)

    # Colours change, as a new theme changes them: the screen, its panel and its buttons are
    # painted again at once. (Wine gives a program the colours it started with, whatever another
    # program sets, so the screen looks as it did.)
    asked, painted = contrast_questions(app), len(app.calls("user32.InvalidateRect"))
    assert wine.probe("syscolors", "15", "ffc8c8") == [["set"]]
    wait_for(lambda: contrast_questions(app) > asked and windows <= invalidated(app, painted),
             "the screen and its windows painted again")
    assert as_today(wine.display.settled_screenshot())
    wine.display.key("Escape")


NOT_SAVED = "Start With Windows could not be changed. Run Dusktray as administrator to change it."


def test_a_box_during_the_screen_is_on_top_answers_enter_and_the_screen_then_answers_esc(
        wine, installed):
    # A box that a command shows while the screen is up: here "Start With Windows" toggled from the
    # tray menu with the Run key read-only, as for a copy that is not elevated.
    assert wine.probe("deny-write", RUN_KEY) == [["RegSetKeySecurity 0"]]
    app = start_traced(wine, installed)
    wine.display.key("alt+6")
    wine.display.wait_screen(lambda s: s.pixel(PANEL.left, PANEL.top) == (255, 255, 255),
                             "the confirmation screen")
    assert wine.probe("raise-taskbar") == [["raised"]]  # the screen covers the icon
    app.choose("Options", "Start With Windows")

    def box_and_screen():
        shown = [w for w in app.windows() if w.visible and w.cls in ("#32770", "TForm3")]
        return shown if sorted(w.cls for w in shown) == ["#32770", "TForm3"] else None
    box, _ = wait_for(box_and_screen, "the box and the screen")
    assert box.cls == "#32770", "the box is behind the screen (windows are listed top first)"
    assert NOT_SAVED in [c.text for c in wine.children(box)]
    # What is seen there, once the box is painted, is the box, not the screen's black rows.
    inside = Rect(box.rect.left + 4, box.rect.top + 30, box.rect.right - 4, box.rect.bottom - 4)
    wine.display.wait_screen(
        lambda s: s.count((0, 0, 0), inside) < inside.width * inside.height // 4,
        "the box painted over the screen")

    wine.display.key("Return")
    wait_for(lambda: not [w for w in app.windows() if w.visible and w.cls == "#32770"],
             "Enter to close the box")
    assert [w for w in app.windows() if w.visible and w.cls == "TForm3"], "the screen is still up"
    wine.display.key("Escape")
    wait_for(lambda: not [w for w in app.windows() if w.visible and w.cls == "TForm3"],
             "Esc to close the screen")
    assert app.process.running()
    assert app.calls("user32.ExitWindowsEx") == []
    assert wine.registry.query(RUN_KEY, "WinMenu") is None


TITLES = {
    "alt+3": "! Logging Off", "alt+4": "! Restarting Windows", "alt+5": "! Rebooting Your System",
    "alt+6": "! Shutting Down Your Computer",
}


def screen_text(wine):
    """The shown confirmation screen's window text, which a screen reader announces; None while
    no screen is up."""
    return next((w.title for w in wine.windows() if w.cls == "TForm3" and w.visible), None)


@pytest.mark.win32_only
def test_the_screens_window_text_names_the_command_and_follows_a_second_one(wine, app):
    for keys, title in TITLES.items():
        wine.display.key(keys)
        wait_for(lambda: screen_text(wine) == title, f"the screen named {title!r}")
        wine.display.key("Escape")
        wait_for(lambda: screen_text(wine) is None, "the screen to close")

    wine.display.key("alt+6")
    wait_for(lambda: screen_text(wine) == TITLES["alt+6"], "the ShutDown screen")
    wine.display.key("alt+5")
    wait_for(lambda: screen_text(wine) == TITLES["alt+5"], "the Reboot title in its place")
    wine.display.key("Escape")
    wait_for(lambda: screen_text(wine) is None, "the screen to close")
    assert app.process.running()


@pytest.mark.parametrize("keys, flags, privileged", [
    ("alt+3", "00000000", False),  # LogOff
    ("alt+4", "00000000", False),  # Restart Windows: a log-off too
    ("alt+5", "00000002", True),   # Reboot
    ("alt+6", "00000001", True),   # ShutDown
])
def test_with_warnings_off_each_session_command_ends_the_session_at_once(
        wine, installed, keys, flags, privileged):
    wine.registry.add(OPTIONS_KEY, "SetMenu", "Show Warnings")
    app = start_traced(wine, installed)
    wine.display.key(keys)
    assert app.process.exit_code() == 0
    assert app.calls("user32.ExitWindowsEx") == [f"{flags},00000000"]
    assert bool(app.calls("advapi32.AdjustTokenPrivileges")) == privileged
    assert not [args for args in app.calls("user32.CreateWindowExA") if '"TForm3"' in args]


def test_standby_reads_the_sleep_states_then_asks_for_a_forced_suspend(wine, installed):
    # Wine reports S1, S4 and S5: a machine with a sleep state, which is asked.
    app = start_traced(wine, installed)
    wine.display.key("alt+2")
    wait_for(lambda: app.calls("kernel32.SetSystemPowerState"), "the suspend request")
    assert app.calls("kernel32.SetSystemPowerState") == ["ffffffff,ffffffff"]
    assert app.calls("advapi32.AdjustTokenPrivileges")
    trace = own_lines(app.process.trace()).lower()
    read = trace.find("call powrprof.getpwrcapabilities(")
    assert 0 <= read < trace.index("call kernel32.setsystempowerstate(")
    [succeeded] = relay_returns(app.process.trace(), "powrprof.GetPwrCapabilities")
    assert int(succeeded, 16) & 0xFF == 1, "a BOOLEAN: the low byte"
    assert app.process.running()


def records(folder: Path, name: str):
    """What the recorder named `name` in `folder` logged (Windows names files without regard to
    case)."""
    logs = [log for log in folder.glob("*.log") if log.stem.lower() == name.lower()]
    return [line.split("\t") for log in logs for line in log.read_text().splitlines()]


def plant_decoys(installed: Path) -> None:
    """Recorders beside the exe, where a program started by its bare name is looked for first."""
    for name in ["CONTROL.EXE", "Command.com"]:
        shutil.copy2(RECORDER, installed.parent / name)


def started(app):
    """The command lines and show commands of the program's WinExec calls, as the trace prints
    them."""
    return [args.split(" ", 1)[1] for args in app.calls("kernel32.WinExec")]


def traced(command_line):
    escaped = command_line.replace("\\", "\\\\").replace('"', '\\"')
    return f'"{escaped}",00000001'


def test_display_settings_runs_the_control_panel_of_the_system_folder(wine, installed):
    plant_decoys(installed)
    system = system_program(wine, "control.exe")
    app = start_traced(wine, installed)
    app.choose("Display Settings")
    command_line = native_path(wine, "CONTROL.EXE") + " DESK.CPL"
    # Not WOW64: on 64-bit Windows the 64-bit control panel.
    assert wait_for(lambda: records(system, "control"), "the control panel") == [
        ["cmdline", command_line], ["wow64", "0"]]
    assert started(app) == [traced(command_line)]
    assert not records(installed.parent, "control")
    assert not records(wine.system_folder(), "control") or wine.bits == 32


@pytest.mark.parametrize("windows, planted, recorder, command_line", [
    ("winxp", ["command.com", "cmd.exe"], "command", "C:\\windows\\system32\\command.com"),
    # An XP whose command.com has gone: the interpreter that ComSpec names (Wine's cmd.exe).
    ("winxp", ["cmd.exe"], "cmd", '"C:\\windows\\system32\\cmd.exe"'),
    # Windows 7, whose command.com serves 16-bit programs alone: the interpreter of ComSpec.
    ("win7", ["command.com", "cmd.exe"], "cmd", '"C:\\windows\\system32\\cmd.exe"'),
])
def test_ms_dos_prompt_runs_command_com_on_windows_nt_to_xp_and_else_comspec(
        wine, installed, windows, planted, recorder, command_line):
    """On 64-bit Windows, whatever its 32-bit system folder holds, the native command interpreter
    of the system's own folder."""
    system = wine.system_folder()
    assert not (system / "command.com").exists()
    wine.registry.add("HKCU\\Software\\Wine", "Version", windows)
    plant_decoys(installed)
    for name in planted:
        wine.install_system(RECORDER, name)
    if wine.bits == 64:
        system, recorder = system_program(wine, "cmd.exe"), "cmd"
        command_line = native_path(wine, "cmd.exe")
    app = start_traced(wine, installed)
    wine.display.key("alt+7")
    assert wait_for(lambda: records(system, recorder), recorder) == [
        ["cmdline", command_line], ["wow64", "0"]]
    assert started(app) == [traced(command_line)]
    assert [name for name in ["command", "cmd"] if records(system, name)] == [recorder]
    assert not any(records(wine.system_folder(), name) for name in ["command", "cmd"]) \
        or wine.bits == 32
    assert not records(installed.parent, "command")


@pytest.mark.parametrize("comspec", ["cmd.exe /k echo x", "C:\\windows\\system32\\cmd /k"])
def test_a_comspec_with_arguments_starts_its_program_found_as_windows_finds_it(
        wine, installed, comspec):
    """The program of a bare name along the search path, ".exe" added to a name without one. On
    64-bit Windows ComSpec is not read: the system's native interpreter."""
    wine.registry.add(r"HKLM\System\CurrentControlSet\Control\Session Manager\Environment",
                      "ComSpec", comspec)
    plant_decoys(installed)
    system = system_program(wine, "cmd.exe")
    arguments = comspec.split(" ", 1)[1]
    command_line = ('"C:\\windows\\system32\\cmd.exe" ' + arguments if wine.bits == 32
                    else native_path(wine, "cmd.exe"))
    app = start_traced(wine, installed)
    wine.display.key("alt+7")
    assert wait_for(lambda: records(system, "cmd"), "the command interpreter") == [
        ["cmdline", command_line], ["wow64", "0"]]
    assert started(app) == [traced(command_line)]
    assert not records(wine.system_folder(), "cmd") or wine.bits == 32


def test_the_prompt_is_the_loader_of_the_systems_own_programs(wine, installed):
    """Wine's own command interpreter, as the prompt starts it: a 64-bit process on 64-bit
    Windows, run by Wine's 64-bit loader, and a 32-bit one on 32-bit Windows."""
    app = start_traced(wine, installed)
    before = {pid for pid, _ in wine.wine_processes()}
    wine.display.key("alt+7")
    prompt = '"C:\\windows\\system32\\cmd.exe"' if wine.bits == 32 else native_path(wine, "cmd.exe")
    assert wait_for(lambda: started(app), "the prompt asked for") == [traced(prompt)]

    def interpreters():
        return [os.readlink(f"/proc/{pid}/exe") for pid, cmdline in wine.wine_processes()
                if pid not in before and cmdline.lower().endswith("cmd.exe")]

    loader = "/usr/lib/wine/wine64" if wine.bits == 64 else "/usr/lib/wine/wine"
    assert wait_for(interpreters, "the command interpreter") == [loader]


def test_help_reaches_the_help_viewer_with_its_exact_requests(wine, installed):
    app = start_traced(wine, installed, recorders=["winhlp32.exe"])
    folder = installed.parent
    app.choose("Help")
    help_file = "C:\\Program Files\\Dusktray\\Dkthelp.hlp"
    [main_form] = [w for w in wine.windows() if w.cls == "TForm1"]
    seen = wait_for(lambda: len(records(folder, "winhlp32")) >= 3 and records(folder, "winhlp32"),
                    "the help request")
    # Started by WinHelpA from beside the exe, a 32-bit program under WOW64 on 64-bit Windows.
    assert seen == [["cmdline", "winhlp32.exe -x"], ["wow64", "1" if wine.bits == 64 else "0"],
                    ["help", f"{main_form.hwnd:08x}", "3", "0", help_file]]

    # At its end the program tells the help system that it no longer needs the file.
    app.choose("Exit")
    assert app.process.exit_code() == 0
    assert records(folder, "winhlp32")[-1][2:] == ["2", "0", help_file]


SHELL = "C:\\Program Files\\Some Shell\\shell.exe"


# On 64-bit Windows the prompt is the system's native cmd.exe and ComSpec is not read.
@pytest.mark.win32_only
@pytest.mark.parametrize("shell_there", [True, False])
def test_a_comspec_with_a_blank_in_its_path_never_runs_a_program_at_the_blank(
        wine, installed, shell_there):
    # Unquoted, Windows would try C:\Program.exe first.
    wine.registry.add(r"HKLM\System\CurrentControlSet\Control\Session Manager\Environment",
                      "ComSpec", f"{SHELL} /x")
    drive = wine.prefix / "drive_c"
    shutil.copy2(RECORDER, drive / "Program.exe")
    if shell_there:
        (drive / "Program Files" / "Some Shell").mkdir(parents=True)
        shutil.copy2(RECORDER, drive / "Program Files" / "Some Shell" / "shell.exe")
    app = start_traced(wine, installed)
    wine.display.key("alt+7")
    if shell_there:
        command_line = f'"{SHELL}" /x'
        assert wait_for(lambda: records(drive / "Program Files" / "Some Shell", "shell"),
                        "the shell") == [["cmdline", command_line], ["wow64", "0"]]
    else:
        command_line = f'"{SHELL} /x"'
        # ERROR_FILE_NOT_FOUND or the like: no program was started.
        [result] = wait_for(lambda: relay_returns(app.process.trace(), "kernel32.WinExec"),
                            "the prompt asked for")
        assert int(result, 16) < 32
    assert started(app) == [traced(command_line)]
    assert not records(drive, "Program")


POLICY_KEY = r"HKLM\Software\Policies\Vernwood\Dusktray"


def test_the_policy_decides_over_set_menu_and_greys_the_item(wine, installed):
    """As the Group Policy client writes it: on 64-bit Windows in the native view, with the
    system's own reg."""
    wine.registry.add(OPTIONS_KEY, "SetMenu", "Show Warnings")
    wine.registry.add(POLICY_KEY, "ShowWarnings", "1", type="REG_DWORD",
                      view=64 if wine.bits == 64 else None)
    app = start_traced(wine, installed)
    options, window = app.open_options()
    item = options.item("Show Warnings")
    assert (item.checked, item.grayed) == (True, True)
    assert not options.item("Start With Windows").grayed
    # A click on the greyed item does nothing; the menu stays open.
    wine.display.click(*wine.item_center(options, window, "Show Warnings"))
    app.close_menu()
    wine.display.key("alt+6")
    wait_for(lambda: screen_text(wine) == TITLES["alt+6"], "the ShutDown screen")
    wine.display.key("Escape")
    wait_for(lambda: screen_text(wine) is None, "the screen to close")
    # The end saves the options, as at a session's end: SetMenu is left as it is.
    answers = [f[2] for f in wine.probe("close-app", "Dusktray.exe") if f[0] == "query"]
    assert answers and set(answers) == {"1"}
    assert app.process.exit_code() == 0
    assert app.calls("user32.ExitWindowsEx") == []
    assert not [args for args in app.calls("advapi32.RegSetValueExA") + app.calls(
        "advapi32.RegDeleteValueA") if "SetMenu" in args]
    assert wine.registry.query(OPTIONS_KEY, "SetMenu") is not None
