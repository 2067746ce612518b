"""Alt+1 to Alt+7 from anywhere: the real Dusktray.exe under Wine, keys pressed on the Wine desktop
and the requests read from Wine's relay trace or from a recorder program in the system folder."""

import pytest

from display import SCREEN, Rect
from dusktray import HOT_KEYS, PROMPT, Dusktray, answered, native_path, system_program
from harness import PROBE, wait_for

RELAYED = ["user32.PostMessageA", "kernel32.SetSystemPowerState", "user32.ExitWindowsEx",
           "user32.DrawTextA", "user32.RegisterHotKey", "kernel32.WinExec"]
SCREEN_SAVER = "00000112,0000f140,00000000"


@pytest.fixture
def installed(installed, wine):
    """With a recorder in place of the prompt, and its requests traced."""
    system_program(wine, "cmd.exe")
    wine.set_relay(include=RELAYED, from_include=["dusktray"])
    return installed


@pytest.fixture
def app(wine, installed):
    return Dusktray(wine, installed, debug=("+relay",))


def screen_savers(app):
    return [c for c in app.calls("user32.PostMessageA") if c.endswith(SCREEN_SAVER)]


def prompt(wine):
    """The command line of the prompt on the Windows 7 that Wine plays: the cmd.exe that ComSpec
    names, its path quoted, on 32-bit Windows; the native one on 64-bit Windows."""
    return '"C:\\windows\\system32\\cmd.exe"' if wine.bits == 32 else native_path(wine, "cmd.exe")


def commands_started(wine):
    """The command lines the prompt's recorder was started with."""
    log = wine.system_folder(native=True) / "cmd.log"
    lines = log.read_text().splitlines() if log.exists() else []
    return [line.split("\t", 1)[1] for line in lines if line.startswith("cmdline\t")]


def confirmation_screen(wine):
    return [w for w in wine.windows() if w.cls == "TForm3" and w.visible]


def test_alt_6_shows_the_titled_confirmation_screen_and_esc_cancels(wine, app):
    wine.display.key("alt+6")
    [screen] = wait_for(lambda: confirmation_screen(wine), "the confirmation screen")
    assert screen.rect == Rect(0, 0, *SCREEN)
    # Shown before it is painted.
    wait_for(lambda: any('"! Shutting Down Your Computer"' in args
                         for args in app.calls("user32.DrawTextA")), "the title to be drawn")
    wine.display.key("Escape")
    wait_for(lambda: not confirmation_screen(wine), "the screen to close")
    assert app.process.running()
    assert app.calls("user32.ExitWindowsEx") == []


def test_alt_1_asks_for_the_screen_saver_alt_2_for_standby_alt_7_for_the_prompt(wine, app):
    wine.display.key("alt+1")
    wait_for(lambda: screen_savers(app), "the screen-saver request")
    wine.display.key("alt+2")
    assert wait_for(lambda: app.calls("kernel32.SetSystemPowerState"), "the suspend") == [
        "ffffffff,ffffffff"]
    wine.display.key("alt+7")
    assert wait_for(lambda: commands_started(wine), "the prompt") == [prompt(wine)]
    assert len(screen_savers(app)) == 1


def test_other_modifiers_and_keypad_digits_are_not_its_keys(wine, app):
    wine.display.key("ctrl+alt+1", "shift+alt+1", "alt+KP_1", "alt+KP_End")
    # The program's own key, whose request none of the others could make: the marker that they
    # were handled.
    wine.display.key("alt+7")
    assert wait_for(lambda: commands_started(wine), "the prompt") == [prompt(wine)]
    assert screen_savers(app) == []
    assert len(app.calls("kernel32.WinExec")) == 1


def test_a_combination_held_by_another_program_stays_with_it(wine, installed):
    holder = wine.start(PROBE, "hold-hotkey", name="holder")
    holder.wait_output("ready")
    app = Dusktray(wine, installed, debug=("+relay",))

    def every_key():  # registered after the icon is added
        found = app.calls("user32.RegisterHotKey")
        return found if len(found) == len(HOT_KEYS) else None

    registered = wait_for(every_key, "every hot key registered")
    assert [args.split(",")[1:] for args in registered] == [
        [f"{id:08x}", "00000001", f"{ord(digit):08x}"] for id, digit in HOT_KEYS.values()]

    wine.display.key("alt+3")
    holder.wait_output("hotkey")
    wine.display.key("alt+7")
    assert wait_for(lambda: commands_started(wine), "the prompt") == [prompt(wine)]
    assert not confirmation_screen(wine)
    assert app.calls("user32.ExitWindowsEx") == []


def test_after_a_cancelled_session_end_no_hot_key_reaches_it(wine, app):
    answers = [f[2] for f in wine.probe("query-end", "Dusktray.exe") if f[0] == "query"]
    assert set(answers) == {"1"}
    wine.display.key("alt+1", "alt+7")
    # The menu still works, and what it starts shows that the keys had their time.
    app.choose(PROMPT)
    assert wait_for(lambda: commands_started(wine), "the prompt") == [prompt(wine)]
    answered(wine, app.icon)  # the menu's choice, after the keys, has been carried out
    assert len(app.calls("kernel32.WinExec")) == 1
    assert screen_savers(app) == []
    wine.display.key("alt+6")
    answered(wine, app.icon)
    assert not confirmation_screen(wine)
