#!/usr/bin/python3
"""Start-up and idle benchmark of a notification-area program under Wine, against tray_baseline.exe
in the same run and the same Wine session.

Start-up: the time from `wine program.exe` until Wine's tray shows the program's icon, read from the
tray's own trace (the session's desktop runs with +systray, so show_icon is logged the moment the
icon is put into the notification area). The desktop is already up, as it is when a user starts a
program. Each repetition starts the baseline and the program in turn, ends them with SIGKILL (a
TerminateProcess) and waits until the tray has dropped their icons, so that every start finds an
empty notification area.

Several programs given with --exe are measured in the same run, each repetition starting the
baseline and every program in turn, from a place one further along each time, so that their
ratios can be compared with each other. Besides the ratio of the medians, the median of the
ratios within each repetition is given: on a machine whose load changes it compares starts made
moments apart.

Idle: the programs run side by side, and once started they are left alone; the voluntary context
switches of each one's own unix process (the pid of `wine program.exe`, which becomes the Windows
process) are counted over the idle period: of the main thread, which runs the message loop
(/proc/<pid>/status), and of all its threads (/proc/<pid>/task/*/status). At its end each one's
resident memory is read (VmRSS), and the program's excess over the baseline is given.

    /usr/bin/python3 bench/startup.py [--exe build/win32/Dusktray.exe ...] [--runs 10] [--idle 60]
"""

import argparse
import statistics
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))
from harness import DEADLINE, DUSKTRAY, PROBE, TRAY_BASELINE  # noqa: E402
from wine_session import WineSession, make_template  # noqa: E402

POLL = 0.005  # seconds between looks at the tray's trace


class TrayTrace:
    """The +systray lines of the session's desktop, read as they are written."""

    def __init__(self, session: WineSession):
        self.path = session.desktop.err_path
        self.offset = self.path.stat().st_size

    def wait(self, event: str, timeout: float = DEADLINE) -> str:
        """The owner window of the next `event` (show_icon, hide_icon) logged after the last one."""
        deadline = time.monotonic() + timeout
        pending = b""
        marker = f":trace:systray:{event} ".encode()
        with open(self.path, "rb") as log:
            log.seek(self.offset)
            while time.monotonic() < deadline:
                pending += log.read()
                *lines, pending = pending.split(b"\n")
                for line in lines:
                    self.offset += len(line) + 1
                    if marker in line:
                        return line.rsplit(b"hwnd=", 1)[1].decode()
                time.sleep(POLL)
        raise TimeoutError(f"no {event} in the tray's trace within {timeout:.0f} s")


def start_once(session: WineSession, tray: TrayTrace, exe: Path) -> float:
    started = time.monotonic()
    program = session.start(exe, name="bench")
    owner = tray.wait("show_icon")
    elapsed = time.monotonic() - started
    program.popen.kill()
    program.popen.wait()
    while tray.wait("hide_icon") != owner:
        pass
    return elapsed


def summary(times: list[float]) -> str:
    ms = sorted(t * 1000 for t in times)
    q1, _, q3 = statistics.quantiles(ms, n=4)
    return (f"median {statistics.median(ms):7.1f} ms   interquartile {q1:7.1f} .. {q3:7.1f} ms   "
            f"range {ms[0]:7.1f} .. {ms[-1]:7.1f} ms")


def resident_kb(pid: int) -> int:
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    raise ValueError(f"no VmRSS for pid {pid}")


def idle(session: WineSession, exes: dict[str, Path], seconds: float) -> None:
    programs = {}
    for label, exe in exes.items():
        tray = TrayTrace(session)
        programs[label] = session.start(exe, name=f"idle-{label}")
        tray.wait("show_icon")
    time.sleep(2)  # let start-up work drain before counting
    before = {label: p.context_switches() for label, p in programs.items()}
    time.sleep(seconds)
    resident = {}
    for label, program in programs.items():
        after = program.context_switches()
        resident[label] = resident_kb(program.pid)
        raw = Path(f"/proc/{program.pid}/cmdline").read_bytes()
        cmdline = raw.replace(b"\0", b" ").decode().strip()
        print(f"  {label:9} pid {program.pid} ({cmdline}), {after['threads']} threads: "
              f"{after['main'] - before[label]['main']} voluntary switches of the main thread, "
              f"{after['all'] - before[label]['all']} of all threads in {seconds:.0f} s; "
              f"resident {resident[label] / 1024:.1f} MB")
    for label in exes:
        if label != "baseline":
            excess = resident[label] - resident["baseline"]
            print(f"  resident memory, {label} - baseline: {excess / 1024:+.1f} MB")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--exe", type=Path, action="append",
                        help="a program to measure; more than one are alternated in one run "
                             f"(default {DUSKTRAY})")
    parser.add_argument("--runs", type=int, default=10, help="measured starts of each program")
    parser.add_argument("--idle", type=float, default=60,
                        help="seconds of idle counting; 0 skips it")
    args = parser.parse_args()
    programs = args.exe or [DUSKTRAY]
    for exe in (*programs, TRAY_BASELINE, PROBE):
        if not exe.exists():
            parser.error(f"{exe} is missing: build the win32 preset first")
    exes = {"baseline": TRAY_BASELINE}
    for number, exe in enumerate(programs, 1):
        exes["program" if len(programs) == 1 else f"program{number}"] = exe.resolve()

    with tempfile.TemporaryDirectory(prefix="dusktray-bench-") as work:
        work = Path(work)
        home = work / "home"
        started = time.monotonic()
        make_template(work / "template", home, work)
        print(f"template prefix made in {time.monotonic() - started:.1f} s")
        session = WineSession(work / "template", work, home)
        try:
            tray = TrayTrace(session)
            times = {label: [] for label in exes}
            for exe in exes.values():
                start_once(session, tray, exe)  # warm-up: the first start reads the files from disk
            # Each repetition starts one place further along the list, so that no program always
            # follows the same one.
            labels = list(exes)
            for run in range(args.runs):
                shift = run % len(labels)
                for label in labels[shift:] + labels[:shift]:
                    times[label].append(start_once(session, tray, exes[label]))
            print(f"start-up until the icon is in the notification area, {args.runs} runs each:")
            for label, exe in exes.items():
                print(f"  {label:9} {summary(times[label])}   {exe.name}")
            for label in exes:
                if label != "baseline":
                    ratio = statistics.median(times[label]) / statistics.median(times["baseline"])
                    paired = statistics.median(
                        t / base for t, base in zip(times[label], times["baseline"]))
                    print(f"  {label} / baseline: ratio of medians {ratio:.2f}, "
                          f"median of each repetition's ratio {paired:.2f}")
            if args.idle > 0:
                print("idle:")
                idle(session, exes, args.idle)
        finally:
            session.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
