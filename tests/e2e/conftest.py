"""Fixtures for the Wine end-to-end tests: one template prefix per test run, one private Wine
session per test. Run with /usr/bin/python3 -m pytest tests/e2e after building the win32 preset."""

import shutil
import time

import pytest

from dusktray import FOLDER, Dusktray
from harness import DUSKTRAY, PROBE
from wine_session import WineSession, make_template


@pytest.fixture(scope="session")
def wine_home(tmp_path_factory):
    """HOME for every Wine process, so that Wine never writes into the real one."""
    return tmp_path_factory.mktemp("home")


@pytest.fixture(scope="session")
def wine_template(tmp_path_factory, wine_home):
    """A fresh prefix with the virtual desktop switched on; sessions start from copies of it."""
    if not PROBE.exists():
        pytest.fail(f"{PROBE} is missing: build the win32 preset first "
                    "(cmake --preset win32 && cmake --build --preset win32)")
    folder = tmp_path_factory.mktemp("template")
    prefix = folder / "prefix"
    started = time.monotonic()
    make_template(prefix, wine_home, folder)
    (folder / "made-in.txt").write_text(f"{time.monotonic() - started:.1f} s\n")
    yield prefix
    shutil.rmtree(prefix, ignore_errors=True)  # over half a gigabyte; the logs stay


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
