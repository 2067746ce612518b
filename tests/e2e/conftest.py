"""Fixtures for the Wine end-to-end tests: template prefixes made once in each run (in each
pytest-xdist worker), one private Wine session per test. Run with /usr/bin/python3 -m pytest
tests/e2e (-n WORKERS: side by side) after building the win32 preset."""

import shutil
import time

import pytest

from dusktray import FOLDER, Dusktray
from harness import DUSKTRAY, PROBE
from wine_session import WineSession, make_template


def pytest_configure(config):
    config.addinivalue_line(
        "markers", "win32_only: runs in the 32-bit prefix alone, since what it proves does not "
        "depend on the Windows under the program (its own forms, drawn and laid out)")


def pytest_generate_tests(metafunc):
    """Every test with a Wine session runs in a 32-bit Windows and, unless it is marked
    `win32_only`, in a 64-bit one, where the program runs under WOW64; the tests are grouped by
    prefix, each template made once."""
    if "wine_template" in metafunc.fixturenames:
        bits = [32] if metafunc.definition.get_closest_marker("win32_only") else [32, 64]
        metafunc.parametrize("windows_bits", bits, ids=[f"win{b}" for b in bits],
                             scope="session")


@pytest.fixture(scope="session")
def wine_home(tmp_path_factory):
    """HOME for every Wine process, so that Wine never writes into the real one."""
    return tmp_path_factory.mktemp("home")


@pytest.fixture(scope="session")
def templates(tmp_path_factory, wine_home):
    """Makes a template prefix the first time a test asks for it, `templates(bits, wine_fonts)`:
    a 32-bit or a 64-bit Windows with the virtual desktop switched on, in Wine's own fonts or in
    those fontconfig gives in their place. Each pytest-xdist worker makes its own, each once,
    however its tests alternate between the prefixes (which sets `wine_template` up anew at each
    change). Removed at the end, over half a gigabyte each; their logs stay."""
    if not PROBE.exists():
        pytest.fail(f"{PROBE} is missing: build the win32 preset first "
                    "(cmake --preset win32 && cmake --build --preset win32)")
    made = {}

    def template(bits: int, wine_fonts: bool = True):
        if (bits, wine_fonts) not in made:
            folder = tmp_path_factory.mktemp(
                f"template-win{bits}{'' if wine_fonts else '-fallback-fonts'}")
            started = time.monotonic()
            make_template(folder / "prefix", wine_home, folder, bits, wine_fonts)
            (folder / "made-in.txt").write_text(f"{time.monotonic() - started:.1f} s\n")
            made[bits, wine_fonts] = folder / "prefix"
        return made[bits, wine_fonts]

    yield template
    for prefix in made.values():
        shutil.rmtree(prefix, ignore_errors=True)


@pytest.fixture(scope="session")
def wine_template(templates, windows_bits):
    """The prefix of a 32-bit or a 64-bit Windows (`windows_bits`) with the virtual desktop
    switched on and Wine's own fonts; sessions start from copies of it."""
    return templates(windows_bits)


@pytest.fixture
def wine(wine_template, wine_home, tmp_path):
    """A private Wine session with a taskbar; logs and screenshots stay in the test's tmp_path."""
    session = WineSession(wine_template, tmp_path, wine_home)
    yield session
    session.close()


@pytest.fixture
def dusktray_exe():
    """The program under test; its tests are skipped until it has been built."""
    if not DUSKTRAY.exists():
        pytest.skip(f"{DUSKTRAY} has not been built")
    return DUSKTRAY


@pytest.fixture
def installed(wine, dusktray_exe):
    """Dusktray.exe copied into C:\\Program Files\\Dusktray, a folder with a space in its path."""
    return wine.install(dusktray_exe, FOLDER)


@pytest.fixture
def app(wine, installed):
    """The running program, once its icon is in the notification area."""
    return Dusktray(wine, installed)
