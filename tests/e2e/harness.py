"""What every part of the end-to-end harness shares: where the build puts the programs under test
and the probes, and how long and how to wait for what they do.

The harness runs Windows programs under Wine on a private X display and watches them from
outside, one concern a module:

- wine_session: the Wine session and its prefix, the programs started in it, and windows, tray
  icons and pop-up menus as another process (the probe) sees them;
- display: the private X display, mouse and keyboard on it, and screenshots;
- traces: Wine's +relay and +menu traces of a program, read into calls, messages and menus;
- registry: `reg query`, `reg add` and `reg delete` in the session.
"""

from __future__ import annotations

import os
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("DUSKTRAY_BUILD", REPO / "build" / "win32"))
PROBES = BUILD / "tests" / "e2e" / "probes"
PROBE = PROBES / "probe.exe"
TRAY_BASELINE = PROBES / "tray_baseline.exe"
RECORDER = PROBES / "recorder.exe"
RECORDER64 = PROBES / "recorder64.exe"  # the same, a 64-bit program
READER = PROBES / "reader.exe"
DUSKTRAY = BUILD / "Dusktray.exe"

DEADLINE = 60.0  # seconds; generous, since a loaded two-core machine runs Wine slowly


def wait_for(condition, what: str, timeout: float = DEADLINE, interval: float = 0.05):
    """Polls `condition` until it returns something true, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise TimeoutError(f"gave up after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)
