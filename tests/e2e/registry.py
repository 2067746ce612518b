"""The registry of a Wine session, read and written with Wine's own `reg`, as another program
would."""

from __future__ import annotations

from dataclasses import dataclass


@dataclass(frozen=True)
class RegValue:
    type: str
    data: str


class Registry:
    """`start` starts a program in the session: `start("reg", ...)` gives a WineProcess.

    In a 64-bit session every operation runs the system's own 64-bit `reg` on one of the two views
    that 64-bit Windows keeps: by default the 32-bit one, which Dusktray (a 32-bit program) reads
    and writes (`HKLM\\Software\\Wow6432Node`), or, with `view=64`, the native one that 64-bit
    programs see."""

    def __init__(self, start, bits: int = 32):
        self._start, self._bits = start, bits

    def _reg(self, *args: str, view: int | None = None):
        if self._bits == 32:
            assert view in (None, 32), "a 32-bit Windows has one view of the registry"
            process = self._start("reg", *args)
        else:
            process = self._start("reg", *args, f"/reg:{view or 32}", native=True)
        return process, process.exit_code()

    def query(self, key: str, name: str, view: int | None = None) -> RegValue | None:
        """A value's type and data as `reg query` prints them, or None when key or value is
        missing."""
        process, code = self._reg("query", key, "/v", name, view=view)
        if code == 1:
            return None
        # Written to a file, reg's output is in the OEM code page, 437 for Wine's default locale.
        out = process.output(encoding="cp437")
        for line in out.splitlines():
            fields = line[4:].split("    ", 2)
            if line.startswith("    ") and len(fields) >= 2 and fields[0] == name:
                return RegValue(fields[1], fields[2] if len(fields) == 3 else "")
        raise RuntimeError(f"unexpected reg output: {out!r}")

    def tree(self, key: str, view: int | None = None) -> dict[str, dict[str, str]]:
        """Every key below `key`, itself included, with its values: full key -> {name: data}."""
        process, _ = self._reg("query", key, "/s", view=view)
        keys: dict[str, dict[str, str]] = {}
        values: dict[str, str] = {}
        for line in process.output(encoding="cp437").splitlines():
            if line.startswith("HKEY_"):
                values = keys.setdefault(line.strip(), {})
            elif line.startswith("    "):
                fields = line[4:].split("    ", 2)
                values[fields[0]] = fields[2] if len(fields) == 3 else ""
        return keys

    def exists(self, key: str, view: int | None = None) -> bool:
        return self._reg("query", key, view=view)[1] == 0

    def add(self, key: str, name: str, data: str, type: str = "REG_SZ",
            view: int | None = None) -> None:
        process, code = self._reg("add", key, "/v", name, "/t", type, "/d", data, "/f", view=view)
        if code:
            raise RuntimeError(f"reg add {key} {name} failed: {process.output()!r}")

    def delete(self, key: str, name: str | None = None, view: int | None = None) -> bool:
        """Deletes a value (or the whole key); False when it was not there."""
        _, code = self._reg("delete", key, *(["/v", name] if name else []), "/f", view=view)
        return code == 0
