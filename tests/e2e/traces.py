"""Wine's debug traces of a program, read into what it did: the calls and returns of a +relay
trace, the messages its window procedures handled, and the pop-up menus of a +menu trace."""

from __future__ import annotations

import re
from dataclasses import dataclass

from display import Rect


@dataclass(frozen=True)
class MenuItem:
    id: int
    text: str | None  # None for a separator
    checked: bool
    grayed: bool
    submenu: bool
    rect: Rect  # inside the pop-up's item area, as Wine laid it out

    @property
    def separator(self) -> bool:
        return self.text is None


@dataclass(frozen=True)
class Popup:
    """One drawing of a pop-up menu, read from the owner's +menu trace."""

    hwnd: int  # the pop-up window (class #32768)
    hmenu: int
    items: tuple[MenuItem, ...]

    @property
    def captions(self) -> list[str]:
        """The items top to bottom, a separator as "-", as a menu resource would list them."""
        return ["-" if item.separator else item.text for item in self.items]

    def item(self, text: str) -> MenuItem:
        return next(item for item in self.items if item.text == text)

    def margin(self, window: Rect) -> int | None:
        """The margin all round the items in the pop-up's window (`window`, its rect), or None
        where the drawing is not whole: one read while Wine is still drawing the menu lacks its
        last items, and falls short of the window's bottom by more than of its right."""
        if not self.items:
            return None
        right = window.width - max(item.rect.right for item in self.items)
        bottom = window.height - max(item.rect.bottom for item in self.items)
        return right // 2 if right == bottom else None


_DRAW_POPUP = re.compile(r"^([0-9a-f]+):trace:menu:draw_popup_menu hmenu (0x[0-9a-f]+) ")
_DRAW_POPUP_WND = re.compile(r"^([0-9a-f]+):trace:menu:draw_popup_menu wnd=(0x[0-9a-f]+) ")
_DRAW_ITEM = re.compile(r"^([0-9a-f]+):trace:menu:draw_menu_item \{ (.*) \}$")
_DRAW_RECT = re.compile(
    r"^([0-9a-f]+):trace:menu:draw_menu_item rect=\((-?\d+),(-?\d+)\)-\((-?\d+),(-?\d+)\)$")
_WINE_STRING = re.compile(r'Text=L"((?:[^"\\]|\\.)*)"')


def _unescape(text: str) -> str:
    # Wine's debugstr_w escapes backslash, quote, control characters and non-ASCII as \xHHHH.
    return re.sub(
        r"\\(x[0-9a-fA-F]{4}|.)",
        lambda m: chr(int(m.group(1)[1:], 16)) if len(m.group(1)) == 5
        else {"n": "\n", "r": "\r", "t": "\t"}.get(m.group(1), m.group(1)),
        text,
    )


def _menu_item(description: str, rect: Rect) -> MenuItem:
    fields = dict(
        part.split("=", 1) for part in re.split(r", (?=\w+=)", description) if "=" in part
    )
    text = _WINE_STRING.search(description)
    types = fields.get("fType", "").split(",")
    # Wine writes the state's flags one after another without a separator: "greycheck".
    states = fields.get("State", "")
    return MenuItem(
        id=int(fields["ID"], 16),
        text=None if "sep" in types else _unescape(text.group(1)) if text else "",
        checked="check" in states,
        grayed="grey" in states,
        submenu="Sub" in fields,
        rect=rect,
    )


def drawn_popups(trace: str) -> list[Popup]:
    """Every drawing of a pop-up menu in a +menu trace, oldest first; the last may be one that Wine
    is still writing (`Popup.margin` tells).

    Wine's draw_popup_menu names the window and the menu and is followed by one draw_menu_item
    pair (the item, then its rect) per item; items redrawn alone (a highlight) are left out.
    """
    popups: list[Popup] = []
    lines = [line for line in trace.splitlines() if ":trace:menu:" in line]
    i = 0
    while i < len(lines):
        wnd = _DRAW_POPUP_WND.match(lines[i])
        menu = _DRAW_POPUP.match(lines[i + 1]) if wnd and i + 1 < len(lines) else None
        if not menu:
            i += 1
            continue
        thread, i = wnd.group(1), i + 2
        items = []
        while i + 1 < len(lines):
            item, rect = _DRAW_ITEM.match(lines[i]), _DRAW_RECT.match(lines[i + 1])
            if not (item and rect and item.group(1) == thread == rect.group(1)):
                break
            items.append(_menu_item(item.group(2), Rect(*(int(v) for v in rect.groups()[1:]))))
            i += 2
        popups.append(Popup(int(wnd.group(2), 16), int(menu.group(2), 16), tuple(items)))
    return popups


def own_lines(trace: str) -> str:
    """The lines of a program's own thread, the one that wrote the trace's first line. The programs
    Wine starts on its behalf (wineboot for a session's end, the help viewer) inherit its stderr
    and its debug channels, and write their own traces into it; the programs under test have one
    thread."""
    first = re.match(r"([0-9a-f]+):", trace)
    if not first:
        return ""
    return "\n".join(line for line in trace.splitlines()
                     if line.startswith(first.group(1) + ":"))


def _relayed(trace: str, kind: str, function: str, rest: str) -> list[str]:
    """What `rest` captures in every `kind` line ("Call", "Ret ") of `function`
    ("user32.ExitWindowsEx") in the program's own thread. A DLL is named as imported
    (KERNEL32.ExitProcess), so the match ignores case."""
    module, name = function.split(".")
    line = rf"^[0-9a-f]+:{kind} {re.escape(module)}\.{re.escape(name)}{rest}"
    return re.findall(line, own_lines(trace), re.IGNORECASE | re.MULTILINE)


def relay_calls(trace: str, function: str) -> list[str]:
    """The argument lists of every call of `function` that the program made, from its +relay
    trace, as Wine prints them: hexadecimal words, strings quoted after their address."""
    return _relayed(trace, "Call", function, r"\((.*)\) ret=[0-9a-f]+$")


def relay_returns(trace: str, function: str) -> list[str]:
    """The return values of every call of `function` that the program made, oldest first, as
    hexadecimal words; for a function that calls nothing traced they pair with relay_calls by
    position."""
    return _relayed(trace, "Ret ", function, r"\(\) retval=([0-9a-f]+) ret=")


@dataclass(frozen=True)
class Message:
    hwnd: int
    name: str  # as Wine names it: "WM_HOTKEY", "WM_USER+1"
    wparam: int
    lparam: int


_WINDOW_PROC_RET = re.compile(
    r"^[0-9a-f]+:Ret  window proc [0-9A-F]+ "
    r"\(hwnd=([0-9A-F]+),msg=([^,]+),wp=([0-9a-f]+),lp=([0-9a-f]+)\)",
    re.MULTILINE)


def handled_messages(trace: str) -> list[Message]:
    """Every message that a window procedure has returned from, oldest first, from a +relay trace
    (Wine traces window procedures whatever RelayInclude says)."""
    return [Message(int(hwnd, 16), name, int(wp, 16), int(lp, 16))
            for hwnd, name, wp, lp in _WINDOW_PROC_RET.findall(own_lines(trace))]
