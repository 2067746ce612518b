"""Start-up, the tray icon and its menu, the two options and every way the program ends."""

import re
import shutil

import pytest

from display import SCREEN
from dusktray import (ICON_RED, MENU, OPTIONS_KEY, RUN_KEY, SCREENSHOTS, SHUT_DOWN, TIP,
                      WINDOWS_PATH, Dusktray, answered, assert_shows_icon_frame, icon_in_cell,
                      wow64_views)
from harness import BUILD, PROBE, wait_for
from registry import RegValue
from traces import handled_messages, own_lines, relay_calls, relay_returns
from wine_session import Window


def test_icon_with_tool_tip_and_no_visible_window(wine, app):
    assert app.icon.tip == TIP
    assert app.icon.rect.bottom == SCREEN[1]
    shot = wine.display.wait_screen(lambda s: s.count(ICON_RED, app.icon.rect) > 0,
                                    "the icon to be drawn")
    assert shot.count(ICON_RED, app.icon.rect) > 0
    # The icon is added before the main form is made: only the menu shows that start-up is over.
    answered(wine, app.icon)
    assert app.windows(), "the program has its hidden windows"
    assert app.visible_windows() == []


def test_the_notification_area_shows_the_icon_drawn_for_16_pixels(wine, app):
    icon = icon_in_cell(app.icon.rect)
    assert (icon.width, icon.height) == (16, 16)
    wine.display.wait_screen(lambda s: s.count(ICON_RED, icon) > 0, "the icon to be drawn")
    assert_shows_icon_frame(wine.display.settled_screenshot("tray"), icon)


def test_menu_opens_at_the_cursor_with_every_caption(wine, app):
    x, y = app.icon.rect.center
    menu, window = app.open_menu()
    assert menu.captions == MENU
    # Its top-left corner at the cursor, moved back into the work area (above the taskbar) where
    # it would leave it.
    taskbar = next(w for w in wine.windows() if w.cls == "Shell_TrayWnd")
    assert window.rect.left == min(x, SCREEN[0] - window.rect.width)
    assert window.rect.top == min(y, taskbar.rect.top - window.rect.height)

    wine.display.move(*wine.item_center(menu, window, "Options"))
    _, (options, options_window) = wine.wait_popups(app.process, count=2)
    assert options.captions == ["Show Warnings", "Start With Windows"]
    assert [i.checked for i in options.items] == [True, False]
    shot = wine.display.screenshot("menu")
    SCREENSHOTS.mkdir(parents=True, exist_ok=True)
    shutil.copy(shot.path, SCREENSHOTS / "menu.png")
    app.close_menu()


def saved(wine, key: str, name: str, value: RegValue | None) -> None:
    """Waits for the value the save after a menu choice leaves, since the menu closes before the
    choice is carried out."""
    wait_for(lambda: wine.registry.query(key, name) == value, f"{name} to be {value}")


def test_options_write_and_delete_their_values_and_the_marks_follow(wine, app):
    app.choose("Options", "Show Warnings")
    saved(wine, OPTIONS_KEY, "SetMenu", RegValue("REG_SZ", "Show Warnings"))
    app.choose("Options", "Start With Windows")
    saved(wine, RUN_KEY, "WinMenu", RegValue("REG_SZ", f'"{WINDOWS_PATH}"'))
    assert app.option_marks() == [False, True]
    if wine.bits == 64:
        # Both in the 32-bit view, the Run entry where Windows reads 32-bit programs' at log-on.
        assert wow64_views(wine, OPTIONS_KEY, "SetMenu") == (
            RegValue("REG_SZ", "Show Warnings"), None)
        assert wow64_views(wine, RUN_KEY, "WinMenu") == (
            RegValue("REG_SZ", f'"{WINDOWS_PATH}"'), None)

    app.choose("Options", "Show Warnings")
    saved(wine, OPTIONS_KEY, "SetMenu", None)
    app.choose("Options", "Start With Windows")
    saved(wine, RUN_KEY, "WinMenu", None)
    assert app.option_marks() == [True, False]
    if wine.bits == 64:
        assert wow64_views(wine, OPTIONS_KEY, "SetMenu") == (None, None)
        assert wow64_views(wine, RUN_KEY, "WinMenu") == (None, None)


def test_options_are_read_at_start(wine, installed):
    wine.registry.add(OPTIONS_KEY, "SetMenu", "", "REG_SZ")
    wine.registry.add(RUN_KEY, "WinMenu", r'"D:\elsewhere\Dusktray.exe"')
    app = Dusktray(wine, installed)
    assert app.option_marks() == [False, True]


def test_exit_removes_the_icon_and_ends_with_code_0(wine, app):
    assert wine.registry.query(OPTIONS_KEY, "SetMenu") is None
    app.choose("Exit")
    assert app.process.exit_code() == 0
    wine.wait_no_tray_icon(TIP)
    assert wine.registry.exists(OPTIONS_KEY), "the end of the run saves the options"


@pytest.mark.parametrize("window_class", ["TApplication", "TForm1"])
def test_close_request_from_another_program_ends_it(wine, app, window_class):
    assert wine.probe("close", window_class) == [["closed"]]
    assert app.process.exit_code() == 0
    wine.wait_no_tray_icon(TIP)


def test_session_end_ends_it_after_its_options_are_written(wine, installed):
    wine.set_relay(include=["kernel32.ExitProcess", "advapi32.RegCreateKeyExA"],
                   from_include=["Dusktray"])
    app = Dusktray(wine, installed, debug=("+relay",))
    assert wine.registry.delete(OPTIONS_KEY) is False  # not there yet: nothing is written at start
    wine.run(PROBE, "logoff")
    assert app.process.exit_code() == 0
    trace = app.process.trace().lower()
    assert trace.index("regcreatekeyexa") < trace.index("call kernel32.exitprocess(00000000)")
    assert wine.registry.exists(OPTIONS_KEY)


def test_cancelled_session_end_keeps_icon_and_menu(wine, app):
    answers = [f[2] for f in wine.probe("query-end", "Dusktray.exe") if f[0] == "query"]
    assert answers and set(answers) == {"1"}, answers
    assert app.process.running()
    menu, _ = app.open_menu()
    assert menu.captions == MENU
    app.close_menu()
    app.choose("Exit")
    assert app.process.exit_code() == 0


def error_box(app) -> Window:
    return wait_for(
        lambda: next((w for w in app.visible_windows() if w.cls == "#32770"), None),
        "the error box")


def press_ok(wine, box: Window) -> None:
    ok = next(c for c in wine.children(box) if c.text == "OK")
    wine.display.click(*ok.rect.center)


def test_denied_write_shows_the_error_box_and_the_program_carries_on(wine, app):
    app.choose("Options", "Show Warnings")
    app.choose("Options", "Show Warnings")  # the key now exists, with warnings on
    assert wine.probe("deny-write", OPTIONS_KEY) == [["RegSetKeySecurity 0"]]
    app.choose("Options", "Show Warnings")

    box = error_box(app)
    assert box.title == "Dusktray"
    assert "Failed to set data for 'SetMenu'" in [c.text for c in wine.children(box)]
    press_ok(wine, box)
    wait_for(lambda: not app.visible_windows(), "the box to close")
    assert wine.registry.query(OPTIONS_KEY, "SetMenu") is None
    assert app.option_marks() == [False, False]


NOT_SAVED = "Start With Windows could not be changed. Run Dusktray as administrator to change it."


@pytest.mark.parametrize("end", ["Exit", "session end"])
def test_start_with_windows_that_cannot_be_saved_says_so_and_stays_ticked(wine, installed, end):
    # As for a copy that is not elevated under User Account Control: the Run key, which Windows
    # does not virtualize, cannot be opened for writing.
    assert wine.probe("deny-write", RUN_KEY) == [["RegSetKeySecurity 0"]]
    wine.set_relay(include=["user32.MessageBoxA", "kernel32.ExitProcess"],
                   from_include=["dusktray"])
    app = Dusktray(wine, installed, debug=("+relay",))
    app.choose("Options", "Start With Windows")

    box = error_box(app)
    assert box.title == "Dusktray"
    assert NOT_SAVED in [c.text for c in wine.children(box)]
    [shown] = app.calls("user32.MessageBoxA")
    assert shown.endswith(",00000040")  # MB_ICONINFORMATION | MB_OK
    press_ok(wine, box)
    wait_for(lambda: not app.visible_windows(), "the box to close")
    assert wine.registry.query(RUN_KEY, "WinMenu") is None
    assert app.option_marks() == [True, True]

    if end == "Exit":
        app.choose("Exit")
        press_ok(wine, error_box(app))  # the end's save leaves them apart too
    else:
        wine.run(PROBE, "logoff")
    assert app.process.exit_code() == 0
    assert len(app.calls("user32.MessageBoxA")) == (2 if end == "Exit" else 1)
    assert app.calls("kernel32.ExitProcess") == ["00000000"], "a clean end"


def test_each_menu_is_followed_by_a_null_message_to_the_icons_window(wine, installed):
    wine.set_relay(include=["user32.TrackPopupMenu", "user32.PostMessageA"],
                   from_include=["dusktray"])
    app = Dusktray(wine, installed, debug=("+relay",))
    app.open_menu()
    app.close_menu()
    app.choose("About")
    [icon_window] = wine.icon_windows()
    trace = own_lines(app.process.trace())
    assert relay_calls(trace, "user32.PostMessageA") == [
        f"{icon_window:08x},00000000,00000000,00000000"] * 2
    returned = [m.start() for m in re.finditer(r"Ret  user32\.TrackPopupMenu\(", trace)]
    posted = [m.start() for m in re.finditer(r"Call user32\.PostMessageA\(", trace)]
    assert returned[0] < posted[0] < returned[1] < posted[1]
    nulls = [m for m in handled_messages(trace) if m.hwnd == icon_window and m.name == "WM_NULL"]
    assert len(nulls) == 2


# What the tray tells the icon's window, in its callback message WM_USER + 1.
CALLBACK = 0x401
WM_CONTEXTMENU, WM_LBUTTONUP = 0x7B, 0x202
NIN_SELECT, NIN_KEYSELECT = 0x400, 0x401
NIM_SETFOCUS, NIM_SETVERSION = 3, 4


def event(message) -> int:
    """The event of a callback message in version 4, which Wine's tray takes: the low word of
    lParam; the high word is the icon's id, and wParam the point on the screen."""
    return message.lparam & 0xFFFF


def callbacks(app, icon_window: int, wanted: int) -> list:
    return [m for m in handled_messages(app.process.trace())
            if m.hwnd == icon_window and m.name == "WM_USER+1" and event(m) == wanted]


def exit_with_the_save_failing(wine, installed, relay: list[str]) -> tuple[Dusktray, Window]:
    """Exit with the options key read-only and warnings unticked: the end's save fails, and its
    error box waits for OK while the icon and the hot keys are still there. The program's calls
    of the `relay` functions are traced."""
    assert wine.probe("deny-write", OPTIONS_KEY) == [["RegSetKeySecurity 0"]]
    wine.set_relay(include=relay, from_include=["dusktray"])
    app = Dusktray(wine, installed, debug=("+relay",))
    app.choose("Options", "Show Warnings")
    press_ok(wine, error_box(app))
    wait_for(lambda: not app.visible_windows(), "the toggle's box to close")
    app.choose("Exit")
    box = error_box(app)
    assert box.title == "Dusktray"
    assert "Failed to set data for 'SetMenu'" in [c.text for c in wine.children(box)]
    return app, box


def test_while_the_ends_error_box_is_up_keys_clicks_and_menu_choices_start_nothing(wine, installed):
    app, box = exit_with_the_save_failing(wine, installed, relay=[
        "user32.CreateWindowExA", "user32.ExitWindowsEx", "user32.PostMessageA", "kernel32.Sleep"])
    [icon_window] = wine.icon_windows()

    def handled(message) -> int:
        return len([m for m in handled_messages(app.process.trace()) if message(m)])

    def crashed() -> bool:
        return "page fault" in app.process.trace()

    # Each input is followed until the program's window procedure has returned from it: a menu
    # choice is carried out inside the icon's right-button message.
    for what, act, message in [
        ("Alt+6", lambda: wine.display.key("alt+6"), lambda m: m.name == "WM_HOTKEY"),
        ("ShutDown from the menu", lambda: app.choose(SHUT_DOWN),
         lambda m: m.hwnd == icon_window and event(m) == WM_CONTEXTMENU),
        ("About from the menu", lambda: app.choose("About"),
         lambda m: m.hwnd == icon_window and event(m) == WM_CONTEXTMENU),
        ("a left click on the icon", lambda: wine.display.click(*app.icon.rect.center),
         lambda m: m.hwnd == icon_window and event(m) == WM_LBUTTONUP),
    ]:
        before = handled(message)
        act()
        wait_for(lambda: handled(message) > before or crashed(), f"{what} to be handled")
        assert not crashed(), f"the program crashed on {what}"

    press_ok(wine, box)
    assert app.process.exit_code() == 0
    wine.wait_no_tray_icon(TIP)
    assert not crashed()
    created = app.calls("user32.CreateWindowExA")
    assert not [args for args in created if '"TForm3"' in args or '"TAboutBox"' in args]
    assert app.calls("user32.ExitWindowsEx") == []
    assert not [args for args in app.calls("user32.PostMessageA") if ",00000112," in args]
    assert app.calls("kernel32.Sleep") == [], "the left click's wait"


def test_a_session_end_while_the_ends_error_box_is_up_ends_the_process_at_once(wine, installed):
    app, _ = exit_with_the_save_failing(wine, installed, relay=["kernel32.ExitProcess"])
    wine.run(PROBE, "logoff")  # another program ends the session
    assert app.process.exit_code() == 0
    assert "page fault" not in app.process.trace()
    # Wine's kill after the notice also gives exit code 0: only the program's own call shows that
    # it ended itself.
    assert app.calls("kernel32.ExitProcess") == ["00000000"]


def test_new_notification_area_gets_the_icon_back(wine, app):
    added = wine.desktop.trace().count("add_icon")
    assert wine.probe("tray-reset", "Dusktray.exe")[0][0] == "deleted"
    wait_for(lambda: wine.desktop.trace().count("add_icon") > added, "the icon to be added again")
    app.icon = wine.wait_tray_icon(TIP)
    menu, _ = app.open_menu()
    assert menu.captions == MENU
    app.close_menu()


def test_the_icon_window_lets_the_taskbar_created_message_through_the_message_filter(
        wine, installed):
    # An elevated copy would otherwise never hear of a restarted Explorer; Wine has no such
    # filter, so the call itself is what can be seen.
    wine.set_relay(include=["user32.RegisterWindowMessageA", "user32.ChangeWindowMessageFilterEx",
                            "user32.ChangeWindowMessageFilter"], from_include=["dusktray"])
    app = Dusktray(wine, installed, debug=("+relay",))
    app.choose("Exit")
    assert app.process.exit_code() == 0
    trace = app.process.trace()
    registered = relay_calls(trace, "user32.RegisterWindowMessageA")
    message = int(relay_returns(trace, "user32.RegisterWindowMessageA")[
        next(i for i, args in enumerate(registered) if args.endswith(' "TaskbarCreated"'))], 16)
    [icon_window] = wine.icon_windows()
    assert relay_calls(trace, "user32.ChangeWindowMessageFilterEx") == [
        f"{icon_window:08x},{message:08x},00000001,00000000"]  # MSGFLT_ALLOW, no result wanted
    # Taken, as from Windows 7 on: Vista's filter for the whole process is left alone.
    assert relay_calls(trace, "user32.ChangeWindowMessageFilter") == []


def stack_guard_rva() -> int:
    """Where the linker put the stack canaries' guard in the image, from its map."""
    linker_map = (BUILD / "Dusktray.map").read_text()
    [base] = re.findall(r"__image_base__ = (0x[0-9a-f]+)$", linker_map, re.M)
    [guard] = re.findall(r"^\s+(0x[0-9a-f]+)\s+__stack_chk_guard$", linker_map, re.M)
    return int(guard, 16) - int(base, 16)


def test_each_start_seeds_the_stack_guard_anew(wine, installed):
    rva = f"{stack_guard_rva():x}"
    guards = []
    for _ in range(2):
        app = Dusktray(wine, installed)
        [[guard]] = wine.probe("peek", "Dusktray.exe", rva)
        guards.append(int(guard, 16))
        app.choose("Exit")
        assert app.process.exit_code() == 0
    assert 0 not in guards and guards[0] != guards[1], guards


def test_start_with_windows_records_a_path_outside_ascii(wine, dusktray_exe):
    app = Dusktray(wine, wine.install(dusktray_exe, "Werkzeuge für Jörg/Dusktray"))
    app.choose("Options", "Start With Windows")
    saved(wine, RUN_KEY, "WinMenu",
          RegValue("REG_SZ", r'"C:\Werkzeuge für Jörg\Dusktray\Dusktray.exe"'))


def test_every_left_click_waits_then_asks_for_the_screen_saver(wine, installed):
    wine.set_relay(include=["kernel32.Sleep", "user32.PostMessageA"], from_include=["Dusktray"])
    app = Dusktray(wine, installed, debug=("+relay",))
    wine.display.click(*app.icon.rect.center, times=2)  # a double click: two releases

    def requests():
        found = app.calls("user32.PostMessageA")
        return found if len(found) >= 2 else None

    posts = wait_for(requests, "two screen-saver requests")
    sleeps = app.calls("kernel32.Sleep")
    assert [call.split(",")[1:] for call in posts] == [["00000112", "0000f140", "00000000"]] * 2
    assert sleeps == ["000001f4", "000001f4"]


@pytest.mark.parametrize("how", ["/max", "/min"])
def test_no_window_shows_when_started_maximised_or_minimised(wine, installed, how):
    wine.start("start", how, r"C:\Program Files\Dusktray\Dusktray.exe", name="start")
    answered(wine, wine.wait_tray_icon(TIP))
    app_windows = [w for w in wine.windows() if w.exe.lower() == "dusktray.exe"]
    assert app_windows and not [w for w in app_windows if w.visible]


def test_a_second_copy_shows_a_second_icon(wine, app, installed):
    second = wine.start(installed, name="second")

    def both():
        found = [i for i in wine.tray_icons() if i.tip == TIP]
        return found if len(found) == 2 else None

    icons = wait_for(both, "a second Dusktray icon")
    assert second.running() and app.process.running()
    assert len({answered(wine, icon) for icon in icons}) == 2, "each copy has answered"
    assert not [w for w in wine.windows() if w.exe.lower() == "dusktray.exe" and w.visible]


@pytest.mark.parametrize("mode, version", [(None, 4), ("winxp", 3)])
def test_the_icon_takes_the_version_of_its_windows_and_the_mouse_works_as_ever(
        wine, installed, mode, version):
    # Wine's shell32 says 6.0.2900 (XP's) in every mode and takes every version: the structure is
    # XP's, the version the one for the Windows it plays.
    if mode:
        wine.registry.add("HKCU\\Software\\Wine", "Version", mode)
    wine.set_relay(include=["shell32.Shell_NotifyIconA", "user32.PostMessageA",
                            "user32.TrackPopupMenu"], from_include=["dusktray"])
    app = Dusktray(wine, installed, debug=("+relay",))
    [icon_window] = wine.icon_windows()
    trace = app.process.trace()
    assert [args.split(",")[0] for args in relay_calls(trace, "shell32.Shell_NotifyIconA")] == [
        "00000000", f"{NIM_SETVERSION:08x}"]
    assert relay_returns(trace, "shell32.Shell_NotifyIconA") == ["00000001", "00000001"]

    def reported(message) -> int:
        return message.lparam & 0xFFFF if version == 4 else message.lparam

    wine.display.click(*app.icon.rect.center)
    selected = wait_for(lambda: [m for m in handled_messages(app.process.trace())
                                 if m.hwnd == icon_window and reported(m) == NIN_SELECT],
                        "the shell's NIN_SELECT after the button's release")
    if version == 4:
        assert selected[0].lparam >> 16 == 1, "the icon's id"
        assert selected[0].wparam == (app.icon.rect.center[1] << 16) | app.icon.rect.center[0]
    screen_saver = [args for args in app.calls("user32.PostMessageA") if ",00000112," in args]
    assert len(screen_saver) == 1, "one request for the release, none for NIN_SELECT"

    x, y = app.icon.rect.center
    app.open_menu()
    app.close_menu()
    # The menu runs inside the message that opened it, which returns once it has closed.
    wait_for(lambda: [m for m in handled_messages(app.process.trace())
                      if m.hwnd == icon_window and reported(m) == WM_CONTEXTMENU],
             "the shell's WM_CONTEXTMENU after the right button's release")
    assert len(app.calls("user32.TrackPopupMenu")) == 1
    assert app.calls("user32.TrackPopupMenu")[0].split(",")[2:4] == [f"{x:08x}", f"{y:08x}"]


def notify(wine, icon_window: int, message: int, at: tuple[int, int]) -> None:
    """Posts what the shell sends in version 4 for the keyboard on the icon: the point in wParam,
    the event and the icon's id in lParam."""
    x, y = at
    assert wine.probe("post", f"{icon_window:x}", f"{CALLBACK:x}", f"{(y << 16) | x:x}",
                      f"{(1 << 16) | message:x}") == [["posted"]]


def test_enter_on_the_icon_reported_twice_as_windows_10_does_asks_once_for_the_screen_saver(
        wine, installed):
    wine.set_relay(include=["kernel32.Sleep", "user32.PostMessageA"], from_include=["dusktray"])
    app = Dusktray(wine, installed, debug=("+relay",))
    [icon_window] = wine.icon_windows()
    for _ in range(2):
        notify(wine, icon_window, NIN_KEYSELECT, app.icon.rect.center)
    wait_for(lambda: len(callbacks(app, icon_window, NIN_KEYSELECT)) == 2, "both key selects")
    assert [args.split(",")[1:] for args in app.calls("user32.PostMessageA")] == [
        ["00000112", "0000f140", "00000000"]]
    assert app.calls("kernel32.Sleep") == ["000001f4"]


def menu_key_then_esc(wine, app, icon_window):
    """The menu key on the icon: the menu at the point the shell gives; then Esc closes it."""
    notify(wine, icon_window, WM_CONTEXTMENU, (400, 300))
    [(menu, window)] = wine.wait_popups(app.process)
    assert menu.captions == MENU
    assert (window.rect.left, window.rect.top) == (400, 300)
    # Keys from X do not reach a menu of a hidden window under Wine's virtual desktop, and a key
    # posted to the menu would leave the key state as it is: Esc comes through the system's input.
    assert wine.probe("type", "1b") == [["typed"]]
    wait_for(lambda: not wine.popups(app.process), "the menu to close")


def test_the_menu_key_opens_the_menu_at_the_point_the_shell_gives_and_esc_gives_the_focus_back(
        wine, installed):
    wine.set_relay(include=["shell32.Shell_NotifyIconA"], from_include=["dusktray"])
    app = Dusktray(wine, installed, debug=("+relay",))
    [icon_window] = wine.icon_windows()
    wine.display.move(100, 100)  # the mouse elsewhere
    menu_key_then_esc(wine, app, icon_window)
    wait_for(lambda: len(app.calls("shell32.Shell_NotifyIconA")) == 3, "the focus given back")
    assert app.calls("shell32.Shell_NotifyIconA")[2].startswith(f"{NIM_SETFOCUS:08x},")


SCREEN_SAVER = ["00000112", "0000f140", "00000000"]  # WM_SYSCOMMAND, SC_SCREENSAVE, 0


def test_a_notification_area_rebuilt_around_the_icon_leaves_it_answering_mouse_and_keys(
        wine, installed):
    # Explorer rebuilds its notification area with every icon still in it when the primary
    # display's scaling changes or a remote session connects; Wine then refuses the add and keeps
    # sending in the version the icon had.
    wine.set_relay(include=["shell32.Shell_NotifyIconA", "user32.PostMessageA",
                            "user32.TrackPopupMenu"], from_include=["dusktray"])
    app = Dusktray(wine, installed, debug=("+relay",))
    [icon_window] = wine.icon_windows()
    assert wine.probe("taskbar-created") == [["broadcast"]]

    wait_for(lambda: len(relay_returns(app.process.trace(), "shell32.Shell_NotifyIconA")) >= 3,
             "the add again")
    assert [i.tip for i in wine.tray_icons()] == [TIP]

    menu, _ = app.open_menu()
    assert menu.captions == MENU
    app.close_menu()
    wine.display.click(*app.icon.rect.center)

    def screen_savers(count: int):
        found = [args.split(",")[1:] for args in app.calls("user32.PostMessageA")
                 if ",00000112," in args]
        return found if len(found) >= count else None

    assert wait_for(lambda: screen_savers(1), "the screen saver asked for") == [SCREEN_SAVER]

    # The keyboard: Enter on the icon, then the menu key and Esc.
    notify(wine, icon_window, NIN_KEYSELECT, app.icon.rect.center)
    assert wait_for(lambda: screen_savers(2), "the screen saver for Enter") == [SCREEN_SAVER] * 2
    menu_key_then_esc(wine, app, icon_window)
    wait_for(lambda: len(app.calls("shell32.Shell_NotifyIconA")) == 6, "the focus given back")
    assert app.calls("shell32.Shell_NotifyIconA")[5].startswith(f"{NIM_SETFOCUS:08x},")
    assert len(app.calls("user32.TrackPopupMenu")) == 2, "one menu each"
    # Added and given its version; then the add refused, the icon brought up to date and its
    # version asked for again, which the shell takes; at last the focus.
    assert [args.split(",")[0] for args in app.calls("shell32.Shell_NotifyIconA")] == [
        "00000000", f"{NIM_SETVERSION:08x}", "00000000", "00000001", f"{NIM_SETVERSION:08x}",
        f"{NIM_SETFOCUS:08x}"]
    assert relay_returns(app.process.trace(), "shell32.Shell_NotifyIconA")[:5] == [
        "00000001", "00000001", "00000000", "00000001", "00000001"]
