"""The About dialog of the real Dusktray.exe under Wine: what it shows, one dialog however often it
is chosen, its keys, the place it keeps and the home page that reaches the browser."""

import shutil
from collections import Counter

import pytest

from display import SCREEN, Rect, picture_pixels
from dusktray import FOLDER, SCREENSHOTS, Dusktray, answered, assert_shows_icon_frame, browser
from harness import PROBE, REPO, wait_for
from test_dpi import DESIGN_PPI, DESIGN_TEXT_HEIGHT, DESKTOP_KEY, FONT, FONTS_KEY, mul_div
from wine_session import ROLE_STATICTEXT, Window, WineSession

TITLE = "About Dusktray"
HOME_PAGE = "https://www.vernwood.example/dusktray"
LOGO_JPG = REPO / "src" / "resources" / "logo.jpg"
HOMEPAGE = (255 + 37, 112 + 12)  # the middle of the Homepage button, in the client area
TITLE_FONT = ("MS Sans Serif", -13)  # the confirmation screen's title, bold


def about_dialogs(app) -> list[Window]:
    return [w for w in app.windows() if w.cls == "TAboutBox" and w.title == TITLE]


def wait_shown(app) -> Window:
    return wait_for(lambda: next((w for w in about_dialogs(app) if w.visible), None),
                    "the About dialog to show")


def wait_hidden(app) -> None:
    wait_for(lambda: not any(w.visible for w in about_dialogs(app)),
             "the About dialog to hide")


def at(dialog: Window, x: int, y: int) -> tuple[int, int]:
    """A point of the dialog's client area on the screen."""
    return dialog.client.left + x, dialog.client.top + y


@pytest.mark.win32_only
def test_about_shows_icon_logo_version_and_buttons_centred(wine, installed):
    wine.set_relay(include=["user32.DrawTextA"], from_include=["dusktray"])
    app = Dusktray(wine, installed, debug=("+relay",))
    app.choose("About")
    dialog = wait_shown(app)

    assert (dialog.client.width, dialog.client.height) == (337, 175)
    assert dialog.rect.left == (SCREEN[0] - dialog.rect.width) // 2
    assert dialog.rect.top == (SCREEN[1] - dialog.rect.height) // 2
    assert [(c.cls, c.text) for c in wine.children(dialog)] == [("TPanel", ""), ("Button", "OK")], \
        "Homepage is drawn by the dialog: it has no window and never takes the focus"

    panel = at(dialog, 8, 8)
    logo = Rect(panel[0] + 48, panel[1] + 8, panel[0] + 48 + 114, panel[1] + 8 + 26)
    icon = Rect(panel[0] + 8, panel[1] + 8, panel[0] + 8 + 32, panel[1] + 8 + 32)
    expected = picture_pixels(LOGO_JPG)
    # Both sides decode with libjpeg-turbo; allow for another rounding all the same.
    shot = wine.display.wait_screen(
        lambda s: all(max(abs(a - b) for a, b in zip(p, q)) <= 2
                      for p, q in zip(s.pixels(logo), expected)), "the logo to be drawn")
    assert_shows_icon_frame(shot, icon)
    # Wine's own fonts: the bitmap MS Sans Serif draws each text in two colours, unsmoothed; and
    # the close box shows Marlett's cross, whose arms reach every quarter of the box, where a
    # fallback font shows the letter "r" that stands for it.
    shot = wine.display.settled_screenshot("about")
    for text in static_texts(wine, dialog):
        assert len(set(shot.pixels(text.rect))) == 2, f"{text.name!r} is smoothed"
    box = Rect(dialog.client.right - 16, dialog.client.top - 15, dialog.client.right - 4,
               dialog.client.top - 5)
    for left, top in ((0, 0), (6, 0), (0, 5), (6, 5)):
        quarter = Rect(box.left + left, box.top + top, box.left + left + 6, box.top + top + 5)
        assert any(sum(p) < 3 * 128 for p in shot.pixels(quarter)), f"no ink in {quarter}"

    drawn = app.process.trace()
    for text in ("Version:1.0", "Copyright \\xa9 2026 Vernwood", "Comments", "Homepage"):
        assert f'"{text}"' in drawn, f"{text} is drawn"

    SCREENSHOTS.mkdir(parents=True, exist_ok=True)
    shutil.copy(shot.path, SCREENSHOTS / "about.png")


@pytest.mark.win32_only
def test_choosing_about_again_leaves_one_dialog(wine, app):
    app.choose("About")
    first = wait_shown(app)
    app.choose("About")
    answered(wine, app.icon)  # the second choice has been carried out
    assert [w.hwnd for w in about_dialogs(app)] == [first.hwnd]
    assert wait_shown(app) == first


def test_esc_leaves_it_each_homepage_press_reaches_the_browser_and_enter_hides_it(wine, app):
    log = browser(wine)
    app.choose("About")
    dialog = wait_shown(app)
    wine.display.key("Escape")
    for presses in (1, 2):
        wine.display.click(*at(dialog, *HOMEPAGE))
        wait_for(lambda: log.exists() and log.read_text().count("\n") == presses,
                 f"the browser to be started {presses} time(s)")
    # Input is handled in the order it came, so Esc was handled before the first press.
    assert log.read_text().splitlines() == [HOME_PAGE, HOME_PAGE]
    assert wait_shown(app) == dialog

    wine.display.key("Return")
    wait_hidden(app)
    assert app.process.running()


@pytest.mark.win32_only
def test_moved_dialog_comes_back_where_it_was_left(wine, app):
    app.choose("About")
    dialog = wait_shown(app)
    title_bar = (dialog.rect.left + 60, dialog.rect.top + 10)
    wine.display.drag(title_bar, (title_bar[0] - 200, title_bar[1] - 150))
    # Where the drag leaves it: Wine takes the drag's origin from the cursor when it handles the
    # press, which on a loaded machine can be a step of the drag later. Two reads in a row that
    # agree are the end of the move.
    last = [dialog.rect]

    def settled():
        [now] = about_dialogs(app)
        done = now.rect == last[0] and now.rect != dialog.rect
        last[0] = now.rect
        return now if done else None

    moved = wait_for(settled, "the dialog to be moved")
    assert moved.rect.left <= dialog.rect.left - 200 and moved.rect.top <= dialog.rect.top - 150

    ok = next(c for c in wine.children(moved) if c.text == "OK")
    wine.display.click(*ok.rect.center)
    wait_hidden(app)
    app.choose("About")
    assert wait_shown(app).rect == moved.rect


def show_the_confirmation_screen(wine) -> None:
    wine.display.key("alt+6")
    # Its panel's frame is painted from inside the screen's modal display, so the display has
    # begun once it can be seen.
    panel_corner = (272, 240)
    wine.display.wait_screen(lambda s: s.pixel(*panel_corner) == (255, 255, 255),
                             "the confirmation screen")


def cancel_the_screen_and_wait_for_the_dialog(wine, app) -> None:
    wine.display.key("Escape")
    wait_for(lambda: all(w.enabled and w.visible for w in about_dialogs(app)) and
             not [w for w in app.windows() if w.cls == "TForm3" and w.visible],
             "the screen to close and the dialog to be enabled again")


@pytest.mark.win32_only
def test_the_confirmation_screen_disables_the_dialog_while_it_is_shown(wine, app):
    app.choose("About")
    assert wait_shown(app).enabled
    show_the_confirmation_screen(wine)
    [dialog] = about_dialogs(app)
    assert not dialog.enabled, "keys and clicks could reach the dialog behind the screen"
    cancel_the_screen_and_wait_for_the_dialog(wine, app)


@pytest.mark.win32_only
def test_about_chosen_during_the_confirmation_screen_shows_disabled_and_esc_still_cancels(
        wine, app):
    show_the_confirmation_screen(wine)
    assert wine.probe("raise-taskbar") == [["raised"]]  # the screen covers the icon
    app.choose("About")
    dialog = wait_shown(app)
    assert not dialog.enabled, "the dialog behind the screen would take its keys"
    cancel_the_screen_and_wait_for_the_dialog(wine, app)

    ok = next(c for c in wine.children(dialog) if c.text == "OK")
    wine.display.click(*ok.rect.center)
    wait_hidden(app)


@pytest.fixture(params=["wine-fonts", "fallback-fonts"])
def font_set(request):
    return request.param


@pytest.fixture(params=[96, 120, 144, 192])
def wine_at_density(request, font_set, templates, wine_home, tmp_path):
    """A session of a 32-bit Windows at that many pixels per inch from its start, as Windows is,
    in Wine's own fonts or in those fontconfig gives in their place."""
    session = WineSession(templates(32, wine_fonts=font_set == "wine-fonts"), tmp_path, wine_home,
                          registry=[(key, "LogPixels", str(request.param), "REG_DWORD")
                                    for key in (DESKTOP_KEY, FONTS_KEY)])
    yield session, request.param
    session.close()


def ink(shot, rect: Rect, ground) -> list[tuple[int, int, tuple[int, int, int]]]:
    """Every pixel in `rect` that is not the ground, from the corner of the ink's own bounds."""
    found = [(x, y, shot.pixel(x, y))
             for y in range(rect.top, rect.bottom) for x in range(rect.left, rect.right)
             if shot.pixel(x, y) != ground]
    left, top = (min((p[i] for p in found), default=0) for i in (0, 1))
    return [(x - left, y - top, colour) for x, y, colour in found]


def assert_drawn_whole(wine, text, face: str, size: int, bold_in: str | None = None) -> None:
    """The text, where a screen reader finds it, shows the same pixels as that text drawn unclipped
    in the same font (`size`: its height as the form scaled it) and colours at the screen's
    corner: a label's text in the window text colour on the button face, one `bold_in` a colour
    (RRGGBB) bold in it on the ground that its rect shows most."""
    # What the screen shows of it: at 192 pixels per inch the confirmation screen's panel runs off
    # the 1024 x 768 screen (Windows offers 200 % on larger screens only), its text does not.
    rect = Rect(max(text.rect.left, 0), max(text.rect.top, 0), min(text.rect.right, SCREEN[0]),
                min(text.rect.bottom, SCREEN[1]))
    ground = Counter(wine.display.settled_screenshot().pixels(rect)).most_common(1)[0][0]
    style = ("700", bold_in, "".join(f"{c:02x}" for c in ground)) if bold_in else ()
    reference = wine.start(PROBE, "show-text", face, size, text.name.encode("cp1252").hex(),
                           *style, name="text")
    reference.wait_output("ready")
    shot = wine.display.settled_screenshot()
    drawn = ink(shot, rect, ground)
    whole = ink(shot, Rect(0, 0, 640, 4 * -size), ground)  # the probe's window
    assert drawn and drawn == whole, f"{text.name!r} in {face} {size} is cut: its " \
        f"ink spans {max(x for x, _, _ in drawn) + 1} of its {rect.width} columns, the " \
        f"whole text's {max(x for x, _, _ in whole) + 1}"
    assert wine.probe("close", "ProbeText") == [["closed"]]
    assert reference.exit_code() == 0


def static_texts(wine, window: Window):
    return [o for o in wine.read_aloud(window) if o.role == ROLE_STATICTEXT]


def test_every_text_of_both_forms_is_drawn_whole_at_every_density_in_both_font_sets(
        wine_at_density, dusktray_exe):
    """A text that sized itself too small for its font loses its last columns. The form's font
    follows the pixels per inch, a control's own font the text height of the form's."""
    wine, density = wine_at_density
    face, height = FONT
    size = mul_div(height, density, DESIGN_PPI)
    [[text_height]] = wine.probe("text-height", face, str(size))
    app = Dusktray(wine, wine.install(dusktray_exe, FOLDER))
    app.choose("About")
    dialog = wait_shown(app)
    texts = static_texts(wine, dialog)
    assert [t.name for t in texts] == ["Version:1.0", "Copyright \u00a9 2026 Vernwood", "Comments"]
    for text in texts:
        assert_drawn_whole(wine, text, face, size)
    ok = next(c for c in wine.children(dialog) if c.text == "OK")
    wine.display.click(*ok.rect.center)
    wait_hidden(app)

    wine.display.key("alt+6")
    screen = wait_for(
        lambda: next((w for w in app.windows() if w.cls == "TForm3" and w.visible), None),
        "the confirmation screen")
    [title] = static_texts(wine, screen)
    title_face, title_height = TITLE_FONT
    title_size = mul_div(title_height, int(text_height), DESIGN_TEXT_HEIGHT)
    assert_drawn_whole(wine, title, title_face, title_size, bold_in="ffffff")
    wine.display.key("Escape")
    wait_for(lambda: not app.visible_windows(), "the screen to close")
