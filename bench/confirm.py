#!/usr/bin/python3
"""Benchmarks of the confirmation screen under Wine, each against its baseline measured in the same
run, at display sizes 1024x768, 1920x1080 and 3840x2160 (a private Xvfb and Wine's virtual desktop
of that size, a fresh copy of one template prefix per size), and on desks of two 1920x1080 and of
two 3840x2160 monitors side by side (a nested Xephyr with one X screen a monitor, without the
virtual desktop, which shows one monitor):

- the memory: the bytes of the snapshot's bitmap, and what the screen's creation adds to the
  process's resident memory (confirm_bench memory);

- the snapshot: FormCreate's capture of the desktop plus its dimming pass, against the capture
  alone into the same bitmap, and one read of the display's size (confirm_bench snapshot);
- the showing: ShutDown's menu handler until every window is painted (the screen, its panel, its
  buttons), against a bare full-screen form shown the same way (confirm_bench show). The first
  showing creates the windows and is reported apart; the medians are over the later ones.
- with --parts, where the showing's extra time goes: the bare form against forms with the
  screen's parts added one at a time and against the screen itself, in turn (confirm_bench
  parts); the median of the paired differences is what the first N parts cost over the bare
  form (cumulative), and its growth from the row before is the N-th part's own share.

Progress goes to standard error, one line a desk and measure with the time taken so far. The
whole run with --parts took 51 minutes on the build machine: some 2.5 minutes each one-monitor
desk, 22 each two-monitor one, whose nested display makes every showing slow; without --parts,
some 8 minutes.

    /usr/bin/python3 bench/confirm.py [--exe build/win32/bench/confirm_bench.exe] [--runs 41]
                                      [--parts] [--desk 1920x1080+1920x1080 ...]

Several --exe (builds of the bench from two commits, say) are measured in turn on each desk, each
in a fresh copy of the same prefix, so that their figures come from one run.
"""

import argparse
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))
from display import Display, NestedDisplay  # noqa: E402
from harness import BUILD, DEADLINE  # noqa: E402
from wine_session import make_template, wine_env  # noqa: E402

# One monitor each, then two side by side.
DESKS = [[(1024, 768)], [(1920, 1080)], [(3840, 2160)], [(1920, 1080)] * 2, [(3840, 2160)] * 2]
PARTS = ["+ snapshot", "+ panel", "+ title, sign", "+ buttons", "+ focus on show",
         "the screen itself"]


def run_logged(args, env, folder: Path, name: str, timeout: float) -> str:
    """Runs a Wine command with its output in files (a pipe would never reach its end)."""
    out, err = folder / f"{name}.out", folder / f"{name}.err"
    with open(out, "wb") as out_file, open(err, "wb") as err_file:
        code = subprocess.run(args, env=env, stdout=out_file, stderr=err_file,
                              stdin=subprocess.DEVNULL, timeout=timeout).returncode
    if code:
        raise RuntimeError(f"{' '.join(map(str, args))} exited with {code}, see {err}")
    return out.read_text()


def desk_label(screens) -> str:
    return " + ".join(f"{width}x{height}" for width, height in screens)


def desk_screens(text: str) -> list[tuple[int, int]]:
    return [tuple(int(n) for n in screen.split("x")) for screen in text.split("+")]


def progress(start: float, text: str) -> None:
    print(f"[{(time.monotonic() - start) / 60:5.1f} min] {text}", file=sys.stderr, flush=True)


def measure(template: Path, home: Path, folder: Path, screens, exe: Path, runs: int,
            parts: bool, start: float) -> dict:
    name = desk_label(screens).replace(" + ", "-")
    if len(screens) == 1:
        display = Display(folder, f"xvfb-{name}", screens[0])
    else:
        display = NestedDisplay(folder, screens)
    prefix = folder / f"prefix-{name}"
    try:
        subprocess.run(["cp", "-a", str(template), str(prefix)], check=True)
        env = wine_env(prefix, display.name, home)
        if len(screens) == 1:
            run_logged(["wine", "reg", "add", "HKCU\\Software\\Wine\\Explorer\\Desktops",
                        "/v", "Default", "/d", name, "/f"], env, folder, "reg", DEADLINE)
        else:
            run_logged(["wine", "reg", "delete", "HKCU\\Software\\Wine\\Explorer",
                        "/v", "Desktop", "/f"], env, folder, "reg", DEADLINE)
        run_logged(["wineserver", "-w"], env, folder, "wait", 300)
        records = {}
        modes = ["memory", "snapshot", "show"] + (["parts"] if parts else [])
        for mode in modes:
            progress(start, f"{desk_label(screens)}: {mode}")
            out = run_logged(["wine", str(exe), mode, "1" if mode == "memory" else str(runs)],
                             env, folder, f"{mode}-{name}", 1800)
            records[mode] = [tuple(float(v) for v in line.split("\t")[1:])
                             for line in out.splitlines() if line.startswith(mode)]
        return records
    finally:
        env = wine_env(prefix, display.name, home)
        subprocess.run(["wineserver", "-k"], env=env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        display.stop()
        shutil.rmtree(prefix, ignore_errors=True)


def report(screens, records) -> None:
    [(pixels, before, after)] = records["memory"]
    mb = 1024 * 1024
    capture, snapshot, read = zip(*records["snapshot"])
    print(desk_label(screens))
    print(f"  snapshot's pixels   {pixels / mb:8.1f} MB   resident memory grew by "
          f"{(after - before) / mb:.1f} MB, {(after - before - pixels) / mb:+.1f} MB beyond them")
    print(f"  capture alone       median {statistics.median(capture):8.3f} ms")
    print(f"  snapshot + dimming  median {statistics.median(snapshot):8.3f} ms   "
          f"ratio of medians {statistics.median(snapshot) / statistics.median(capture):5.2f}")
    print(f"  display size read   median {statistics.median(read):8.3f} µs")
    (bare_first, screen_first), *later = records["show"]
    bare, screen = zip(*later)
    print(f"  bare form shown     median {statistics.median(bare):8.3f} ms   "
          f"(first {bare_first:.1f} ms)")
    print(f"  confirmation screen median {statistics.median(screen):8.3f} ms   "
          f"(first {screen_first:.1f} ms)"
          f"   ratio of medians {statistics.median(screen) / statistics.median(bare):5.2f}")
    if "parts" not in records:
        return
    print("  against the bare form in turn, the forms with the screen's first parts and the screen")
    print("  (each row holds the rows above it; its own share is its growth from the row before):")
    before = 0.0
    for n, label in enumerate(PARTS, 1):
        # The first run creates the windows.
        bare, form = zip(*[(b, f) for parts, b, f in records["parts"][len(PARTS):] if parts == n])
        extra = statistics.median(f - b for b, f in zip(bare, form))
        print(f"    {label:18} bare {statistics.median(bare):8.3f} ms   "
              f"form {statistics.median(form):8.3f} ms"
              f"   ratio of medians {statistics.median(form) / statistics.median(bare):5.2f}"
              f"   median extra {extra:+7.3f} ms   own share {extra - before:+7.3f} ms")
        before = extra


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--exe", type=Path, action="append",
                        help="a build of confirm_bench.exe; repeat for several")
    parser.add_argument("--runs", type=int, default=41)
    parser.add_argument("--parts", action="store_true", help="also take the screen apart")
    parser.add_argument("--desk", action="append", type=desk_screens,
                        help="only this desk, its monitors left to right: 1920x1080+1920x1080")
    args = parser.parse_args()
    exes = args.exe or [BUILD / "bench" / "confirm_bench.exe"]
    for exe in exes:
        if not exe.exists():
            sys.exit(f"{exe} is missing: build the win32 preset first")
    start = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="confirm-bench-") as tmp:
        folder = Path(tmp)
        home, template = folder / "home", folder / "template"
        progress(start, "making the Wine prefix")
        make_template(template, home, folder)
        for screens in args.desk or DESKS:
            for exe in exes:
                records = measure(template, home, folder, screens, exe, args.runs, args.parts,
                                  start)
                if len(exes) > 1:
                    print(exe)
                report(screens, records)
                sys.stdout.flush()
    progress(start, "done")


if __name__ == "__main__":
    main()
