"""The registry of a Wine session, read and written with Wine's own `reg`, as another program
would."""

from __future__ import annotations

from dataclasses import dataclass


@dataclass(frozen=True)
class RegValue:
    type: str
    data: str


class Registry:
    """`start` starts a program in the session: `start("reg", ...)` gives a WineProcess."""

    def __init__(self, start):
        self._start = start

    def _reg(self, *args: str):
        process = self._start("reg", *args)
        return process, process.exit_code()

    def query(self, key: str, name: str) -> RegValue | None:
        """A value's type and data as `reg query` prints them, or None when key or value is
        missing."""
        process, code = self._reg("query", key, "/v", name)
        if code == 1:
            return None
        # Written to a file, reg's output is in the OEM code page, 437 for Wine's default locale.
        out = process.output(encoding="cp437")
        for line in out.splitlines():
            fields = line[4:].split("    ", 2)
            if line.startswith("    ") and len(fields) >= 2 and fields[0] == name:
                return RegValue(fields[1], fields[2] if len(fields) == 3 else "")
        raise RuntimeError(f"unexpected reg output: {out!r}")

    def add(self, key: str, name: str, data: str, type: str = "REG_SZ") -> None:
        process, code = self._reg("add", key, "/v", name, "/t", type, "/d", data, "/f")
        if code:
            raise RuntimeError(f"reg add {key} {name} failed: {process.output()!r}")

    def delete(self, key: str, name: str | None = None) -> bool:
        """Deletes a value (or the whole key); False when it was not there."""
        _, code = self._reg("delete", key, *(["/v", name] if name else []), "/f")
        return code == 0
