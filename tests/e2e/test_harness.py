"""Proves the harness on tray_baseline.exe, the least a notification-area program can be, and the
probe's stand-ins for other programs: what these tests see is what Dusktray's scenarios rely on."""

import pytest

from display import SCREEN, Rect
from dusktray import MENU
from harness import PROBE, TRAY_BASELINE
from registry import RegValue
from traces import drawn_popups, relay_calls
from wine_session import Window, WineSession

TIP = "Tray baseline"
MAGENTA = (255, 0, 255)  # the baseline's icon


@pytest.fixture
def baseline(wine):
    """tray_baseline.exe with its menu traced, once its icon is in the notification area."""
    program = wine.start(TRAY_BASELINE, debug=["+menu"])
    return program, wine.wait_tray_icon(TIP)


def test_icon_appears_in_the_notification_area(wine):
    before = wine.display.screenshot()
    wine.start(TRAY_BASELINE)
    icon = wine.wait_tray_icon(TIP)

    assert icon.rect.bottom == SCREEN[1]
    after = wine.display.wait_screen(lambda shot: shot.count(MAGENTA, icon.rect),
                                     "the icon to be drawn")
    assert after.pixel(*icon.rect.center) == MAGENTA
    assert before.count(MAGENTA, icon.rect) == 0


def test_right_click_opens_the_menu_read_from_the_trace_and_a_click_chooses(wine, baseline):
    program, icon = baseline

    wine.display.click(*icon.rect.center, button=3)
    [(menu, window)] = wine.wait_popups(program)
    assert menu.captions == ["Baseline item", "-", "Checked item", "Options", "Exit"]
    assert [i.text for i in menu.items if i.checked] == ["Checked item"]
    assert menu.item("Options").submenu

    wine.display.move(*wine.item_center(menu, window, "Options"))
    _, (submenu, _) = wine.wait_popups(program, count=2)
    assert submenu.captions == ["Sub checked", "Sub plain"]
    assert [i.checked for i in submenu.items] == [True, False]

    wine.display.click(*wine.item_center(menu, window, "Exit"))
    assert program.exit_code() == 0
    wine.wait_no_tray_icon(TIP)


def drawing(captions: list[str]) -> list[str]:
    """Wine's +menu trace of one drawing of a pop-up menu of these items, 162 pixels wide: an
    item 17 pixels high, a separator 9."""
    lines = ["0130:trace:menu:draw_popup_menu wnd=0x10092 dc=0x5801006e menu=0x1008e",
             "0130:trace:menu:draw_popup_menu hmenu 0x1008e Style 00000000"]
    top = 0
    for number, caption in enumerate(captions, 1):
        item = "ID=0x0, fType=sep, State=grey" if caption == "-" else \
            f'ID={number:#x}, Text=L"{caption}"'
        bottom = top + (9 if caption == "-" else 17)
        lines += [f"0130:trace:menu:draw_menu_item {{ {item}  }}",
                  f"0130:trace:menu:draw_menu_item rect=(0,{top})-(162,{bottom})"]
        top = bottom
    return lines


def test_a_menu_read_while_wine_still_draws_it_is_not_taken_for_drawn():
    """Read part-way, a drawing lacks its last items: the margin taken from it would put a click
    on About into Help, below it."""
    lines = drawing(MENU)
    window = Window(0x10092, 1, "Dusktray.exe", True, True, Rect(500, 400, 668, 638),
                    Rect(503, 403, 665, 635), "#32768", "")
    [whole] = drawn_popups("\n".join(lines))
    assert whole.margin(window.rect) == 3
    about = whole.item("About").rect.offset(503, 403)
    x, y = WineSession.item_center(whole, window, "About")
    assert about.left <= x < about.right and about.top <= y < about.bottom
    for drawn in range(1, len(MENU)):
        [part] = drawn_popups("\n".join(lines[:2 + 2 * drawn]))
        assert part.margin(window.rect) is None, f"drawn to {MENU[drawn - 1]!r}"


def test_close_request_ends_the_program(wine, baseline):
    program, _ = baseline

    assert wine.probe("close", "TrayBaseline") == [["closed"]]
    assert program.exit_code() == 0
    wine.wait_no_tray_icon(TIP)


def test_session_end_reaches_the_program_which_ends_itself(wine):
    # Wine's session end terminates, with exit code 0, a process that outlives WM_ENDSESSION;
    # only the trace tells that the program ended itself.
    wine.set_relay(include=["user32.ExitWindowsEx", "kernel32.ExitProcess"],
                   from_include=["probe", "tray_baseline"])
    program = wine.start(TRAY_BASELINE, debug=["+relay"])
    wine.wait_tray_icon(TIP)

    logoff = wine.start(PROBE, "logoff", debug=["+relay"])
    assert logoff.exit_code() == 0
    assert relay_calls(logoff.trace(), "user32.ExitWindowsEx") == ["00000000,00000000"]
    assert program.exit_code() == 0
    assert relay_calls(program.trace(), "kernel32.ExitProcess") == ["00000000"]


def test_cancelled_session_end_and_a_new_notification_area_leave_the_program_running(
        wine, baseline):
    program, _ = baseline

    answers = wine.probe("query-end", "tray_baseline.exe")
    # Its window and its IME window.
    assert [kind for kind, _, _ in answers] == ["query", "query", "end", "end"]
    assert all(answer == "1" for kind, _, answer in answers if kind == "query")
    wine.wait_tray_icon(TIP)

    assert [f[0] for f in wine.probe("tray-reset", "tray_baseline.exe")] == ["deleted", "broadcast"]
    wine.wait_no_tray_icon(TIP)  # the baseline, like Dusktray, does not add its icon again
    assert program.running()


def test_keys_reach_a_hot_key_that_another_program_then_cannot_take(wine):
    holder = wine.start(PROBE, "hold-hotkey", name="holder")
    holder.wait_output("ready")

    wine.display.key("alt+3")
    holder.wait_output("hotkey")
    code, out = wine.run(PROBE, "hold-hotkey")
    assert code == 1 and out.startswith("taken")


def test_registry_values_round_trip_and_a_key_can_be_made_read_only(wine):
    key = "HKCU\\Software\\Vernwood\\Dusktray"
    assert wine.registry.query(key, "SetMenu") is None
    wine.registry.add(key, "SetMenu", "1", type="REG_DWORD")
    assert wine.registry.query(key, "SetMenu") == RegValue("REG_DWORD", "0x1")
    assert wine.registry.delete(key, "SetMenu")
    assert not wine.registry.delete(key, "SetMenu")

    assert wine.probe("deny-write", key) == [["RegSetKeySecurity 0"]]
    with pytest.raises(RuntimeError):
        wine.registry.add(key, "SetMenu", "1", type="REG_DWORD")
