"""Runs Dusktray.exe under Wine on a private virtual display with Wine's desktop and taskbar,
opens its menu, saves a screenshot of it and keeps it running until Ctrl+C."""

import shutil
import signal
import sys
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO / "tests" / "e2e"))

from dusktray import Dusktray  # noqa: E402
from harness import DUSKTRAY  # noqa: E402
from wine_session import WineSession, make_template  # noqa: E402

RUN = REPO / "build" / "run"
SCREENSHOT = RUN / "dusktray.png"


def main() -> int:
    RUN.mkdir(parents=True, exist_ok=True)
    home, template, session_folder = RUN / "home", RUN / "template", RUN / "session"
    # A prefix made before the prefixes had Wine's own fonts is made anew.
    if not (template / "drive_c" / "windows" / "Fonts" / "sserife.fon").exists():
        print("Making a Wine prefix with a virtual desktop (once, about 15 s)...", flush=True)
        shutil.rmtree(template, ignore_errors=True)
        make_template(template, home, RUN)
    shutil.rmtree(session_folder, ignore_errors=True)
    session_folder.mkdir()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    session = WineSession(template, session_folder, home)
    try:
        app = Dusktray(session, DUSKTRAY)
        app.open_menu()
        shutil.copy(session.display.screenshot("dusktray").path, SCREENSHOT)
        app.close_menu()
        print(f"Dusktray is running on the virtual display {session.display.name}.")
        print(f"A screenshot of it with its menu open: {SCREENSHOT}")
        print("Press Ctrl+C to end it.", flush=True)
        while app.process.running():
            time.sleep(0.5)
        return app.process.exit_code()
    except KeyboardInterrupt:
        return 0
    finally:
        session.close()


if __name__ == "__main__":
    sys.exit(main())
