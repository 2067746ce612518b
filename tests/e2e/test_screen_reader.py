"""The real Dusktray.exe under Wine as a screen reader meets it: the About dialog and the
confirmation screen read through Active Accessibility from another process, as NVDA, JAWS or
Narrator read them, and their buttons pressed through it."""

from display import Rect
from dusktray import RUN_KEY, Dusktray, browser
from harness import wait_for
from test_about import HOME_PAGE, at, wait_hidden, wait_shown
from test_about import HOMEPAGE as HOMEPAGE_AT
from test_commands import start_traced
from wine_session import ROLE_DIALOG as DIALOG
from wine_session import ROLE_GRAPHIC as GRAPHIC
from wine_session import ROLE_PANE as PANE
from wine_session import ROLE_PUSHBUTTON as BUTTON
from wine_session import ROLE_STATICTEXT as TEXT
from wine_session import STATE_DEFAULT as DEFAULT
from wine_session import STATE_FOCUSABLE as FOCUSABLE
from wine_session import STATE_FOCUSED as FOCUSED
from wine_session import STATE_READONLY as READONLY
from wine_session import STATE_UNAVAILABLE as UNAVAILABLE

S_OK = 0
TITLE = "! Shutting Down Your Computer"
# IAccessible's DISPIDs, as oleacc's type information gives them.
DISPID_ACC_CHILDCOUNT, DISPID_ACC_NAME, DISPID_ACC_ROLE, DISPID_ACC_STATE = (
    -5001, -5003, -5006, -5007)
DISPID_ACC_DEFAULTACTION = -5013

# Each object as (depth, role, state, name, default action), in the order a reader goes through
# them; where each is comes beside, in its window's client area.
ABOUT = [
    (0, DIALOG, 0, "About Dusktray", ""),
    (1, PANE, 0, "", ""),
    (2, GRAPHIC, READONLY, "Dusktray", ""),
    (2, GRAPHIC, READONLY, "Dusktray", ""),
    (2, TEXT, READONLY, "Version:1.0", ""),
    (2, TEXT, READONLY, "Copyright \u00a9 2026 Vernwood", ""),
    (2, TEXT, READONLY, "Comments", ""),
    (1, BUTTON, 0, "Homepage", "Press"),
    (1, BUTTON, FOCUSABLE | FOCUSED | DEFAULT, "OK", "Press"),
]
HOMEPAGE, ABOUT_OK = 7, 8
# The pictures and buttons where the layout puts them; the texts, sized by the font, where they
# start.
ABOUT_RECTS = {0: Rect(0, 0, 337, 175), 1: Rect(8, 8, 249, 169), 2: Rect(16, 16, 48, 48),
               3: Rect(56, 16, 170, 42), 7: Rect(255, 112, 330, 137), 8: Rect(255, 140, 330, 165)}
ABOUT_TEXTS = {4: (176, 24), 5: (16, 56), 6: (16, 80)}

SCREEN_TREE = [
    ((0, DIALOG, 0, TITLE, ""), Rect(0, 0, 1024, 768)),
    ((1, PANE, 0, "", ""), Rect(272, 240, 537, 329)),
    ((2, TEXT, READONLY, TITLE, ""), Rect(276, 244, 533, 260)),
    ((2, BUTTON, FOCUSABLE | FOCUSED | DEFAULT, "OK", "Press"), Rect(352, 280, 427, 305)),
    ((2, BUTTON, FOCUSABLE, "Cancel", "Press"), Rect(440, 280, 515, 305)),
]
SCREEN_OK, SCREEN_CANCEL = 3, 4


def read(wine, window, form=None):
    """The window's objects, each with its location in the client area of its form (the window
    itself unless given)."""
    objects = wine.read_aloud(window)
    assert [o.place for o in objects] == list(range(len(objects)))
    return located(objects, form or window)


def located(objects, form):
    return [((o.depth, o.role, o.state, o.name, o.action),
             o.rect.offset(-form.client.left, -form.client.top)) for o in objects]


def confirmation_screen(app):
    return wait_for(lambda: next((w for w in app.windows() if w.cls == "TForm3" and w.visible),
                                 None), "the confirmation screen")


def child(wine, window, cls, text=""):
    """The child window of that class (any case) and text."""
    return next(c for c in wine.children(window) if c.cls.lower() == cls.lower() and c.text == text)


def test_a_reader_reads_the_about_dialog_and_presses_homepage_and_ok(wine, installed):
    log = browser(wine)
    app = Dusktray(wine, installed)
    app.choose("About")
    dialog = wait_shown(app)

    objects = read(wine, dialog)
    assert [o for o, _ in objects] == ABOUT
    assert {i: r for i, (_, r) in enumerate(objects) if i in ABOUT_RECTS} == ABOUT_RECTS
    for i, corner in ABOUT_TEXTS.items():
        rect = objects[i][1]
        assert (rect.left, rect.top) == corner and rect.width > 0 and rect.height > 0, objects[i]

    for presses in (1, 2):
        assert wine.default_action(dialog, HOMEPAGE) == S_OK
        wait_for(lambda: log.exists() and log.read_text().count("\n") == presses,
                 f"the browser to be started {presses} time(s)")
    assert log.read_text().splitlines() == [HOME_PAGE, HOME_PAGE]
    assert wait_shown(app) == dialog
    assert [o for o, _ in read(wine, dialog)] == ABOUT, "OK keeps the focus"

    # The dialog's keys as before: Esc does nothing, Enter presses OK.
    wine.display.click(*at(dialog, 200, 150))  # the panel: keys reach a dialog once clicked
    wine.display.key("Escape")
    wine.display.key("Return")
    wait_hidden(app)

    app.choose("About")
    dialog = wait_shown(app)
    assert wine.default_action(dialog, ABOUT_OK) == S_OK
    wait_hidden(app)
    assert app.process.running()


def test_a_reader_reads_the_confirmation_screen_and_presses_cancel_and_ok(wine, installed):
    app = start_traced(wine, installed)
    for press, ends in ((SCREEN_CANCEL, False), (SCREEN_OK, True)):
        wine.display.key("alt+6")
        screen = confirmation_screen(app)
        assert read(wine, screen) == SCREEN_TREE
        assert wine.default_action(screen, press) == S_OK
        if not ends:
            wait_for(lambda: not [w for w in app.windows() if w.cls == "TForm3" and w.visible],
                     "the screen to close")
            assert app.process.running()
            assert app.calls("user32.ExitWindowsEx") == []
    assert app.process.exit_code() == 0
    assert app.calls("user32.ExitWindowsEx") == ["00000001,00000000"]


def test_without_oleacc_the_dialog_reads_as_windows_makes_it_and_works(wine, installed):
    """Where Active Accessibility is missing the program starts, and its windows keep the objects
    that Windows makes of them by itself."""
    wine.registry.add(r"HKCU\Software\Wine\AppDefaults\Dusktray.exe\DllOverrides", "oleacc", "",
                      "REG_SZ")  # no oleacc for the program; the reader keeps its own
    log = browser(wine)
    app = Dusktray(wine, installed)
    app.choose("About")
    dialog = wait_shown(app)

    objects = wine.read_aloud(dialog)
    assert objects[0].role != DIALOG and objects[0].name == "About Dusktray"
    assert "Homepage" not in [o.name for o in objects], "painted, it has no object of Windows'"

    wine.display.click(*at(dialog, *HOMEPAGE_AT))
    wait_for(lambda: log.exists() and log.read_text().splitlines() == [HOME_PAGE],
             "the browser to be started")
    wine.display.key("Return")
    wait_hidden(app)
    assert app.process.running()


def test_behind_a_box_the_screen_reads_unavailable_and_a_readers_press_does_what_a_click_does(
        wine, installed):
    """A box owned by the screen, which Windows disables meanwhile, as "Standby not Enabled on
    this System" is: a click on OK does nothing then, and neither does the reader's press."""
    # The box: Start With Windows that cannot be saved, the Run key read-only.
    assert wine.probe("deny-write", RUN_KEY) == [["RegSetKeySecurity 0"]]
    app = start_traced(wine, installed)
    wine.display.key("alt+6")
    screen = confirmation_screen(app)
    assert wine.probe("raise-taskbar") == [["raised"]]  # the screen covers the icon
    app.choose("Options", "Start With Windows")
    wait_for(lambda: [w for w in app.windows() if w.visible and w.cls == "#32770"], "the box")
    assert not confirmation_screen(app).enabled, "Windows disables the box's owner"

    behind = [((depth, role, (state | UNAVAILABLE) & ~FOCUSED, name, action), rect)
              for (depth, role, state, name, action), rect in SCREEN_TREE]
    assert read(wine, screen) == behind
    for press in (SCREEN_OK, SCREEN_CANCEL):
        assert wine.default_action(screen, press) == S_OK
    # The presses were posted before the key that answers the box.
    wine.display.key("Return")
    wait_for(lambda: not [w for w in app.windows() if w.visible and w.cls == "#32770"],
             "Enter to close the box")
    assert confirmation_screen(app) == screen and app.process.running()
    assert app.calls("user32.ExitWindowsEx") == []

    assert read(wine, screen) == SCREEN_TREE
    assert wine.default_action(screen, SCREEN_OK) == S_OK
    assert app.process.exit_code() == 0
    assert app.calls("user32.ExitWindowsEx") == ["00000001,00000000"]


def test_a_reader_that_starts_from_the_focused_buttons_window_meets_the_screens_one_tree(
        wine, installed):
    """A reader follows the focus: the focus event names OK's own window, which the reader asks
    for its object and walks up from, reading the dialog's texts from the pane."""
    app = start_traced(wine, installed)
    wine.display.key("alt+6")
    screen = confirmation_screen(app)
    ok, cancel = (child(wine, screen, "Button", caption) for caption in ("OK", "Cancel"))

    up = wine.read_up(ok)
    assert [o.depth for o in up] == list(range(len(up)))
    assert [(o, rect) for (_, *o), rect in located(up[:3], screen)] == [
        (o, rect) for (_, *o), rect in (SCREEN_TREE[3], SCREEN_TREE[1], SCREEN_TREE[0])]
    # Above the dialog, the screen's window as Windows makes its object: Wine 8's answers
    # E_NOTIMPL to every question, its parent too.
    assert len(up) == 4

    below_pane = [((depth + 1, *o), rect)
                  for (depth, *o), rect in read(wine, child(wine, screen, "TPanel"), screen)]
    assert below_pane == SCREEN_TREE[1:]

    # Pressed from its own window, Cancel does what it does from the screen's.
    assert wine.default_action(cancel, 0) == S_OK
    wait_for(lambda: not [w for w in app.windows() if w.cls == "TForm3" and w.visible],
             "the screen to close")
    assert app.process.running()
    assert app.calls("user32.ExitWindowsEx") == []


def test_a_scripted_reader_reads_names_and_roles_through_idispatch(wine, installed):
    """Scripted readers call the objects through IDispatch, by the DISPIDs of IAccessible's type
    information."""
    app = Dusktray(wine, installed)
    app.choose("About")
    dialog = wait_shown(app)
    assert wine.read_scripted(dialog) == (1, {
        "accName": (DISPID_ACC_NAME, S_OK, "About Dusktray"),
        "accRole": (DISPID_ACC_ROLE, S_OK, f"{DIALOG:x}"),
        "accState": (DISPID_ACC_STATE, S_OK, "0"),
        "accDefaultAction": (DISPID_ACC_DEFAULTACTION, S_OK, ""),
        "accChildCount": (DISPID_ACC_CHILDCOUNT, S_OK, "3"),
    })
    assert wine.read_scripted(child(wine, dialog, "Button", "OK")) == (1, {
        "accName": (DISPID_ACC_NAME, S_OK, "OK"),
        "accRole": (DISPID_ACC_ROLE, S_OK, f"{BUTTON:x}"),
        "accState": (DISPID_ACC_STATE, S_OK, f"{FOCUSABLE | FOCUSED | DEFAULT:x}"),
        "accDefaultAction": (DISPID_ACC_DEFAULTACTION, S_OK, "Press"),
        "accChildCount": (DISPID_ACC_CHILDCOUNT, S_OK, "0"),
    })
