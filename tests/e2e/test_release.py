"""The release as it leaves the build, read without Wine: the PE header of Dusktray.exe as Windows'
binary checks read it, the dates of the zip's entries, which must not depend on when, where or
in which time zone the zip was made, and the build's use of a libjpeg already built for the cross
compiler."""

import os
import re
import shutil
import struct
import subprocess
import time
import zipfile

import pytest

from harness import BUILD, REPO

DYNAMIC_BASE, NX_COMPAT, NO_SEH, TERMINAL_SERVER_AWARE = 0x0040, 0x0100, 0x0400, 0x8000
LARGE_ADDRESS_AWARE = 0x0020  # of the file header's characteristics
SHARED, EXECUTE, WRITE = 0x10000000, 0x20000000, 0x80000000


def pe_header(exe):
    """(time stamp, Characteristics, DllCharacteristics, [(section name, characteristics)])."""
    data = exe.read_bytes()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    assert data[pe:pe + 4] == b"PE\0\0"
    _, sections, stamp, _, _, optional_size, characteristics = struct.unpack_from(
        "<HHIIIHH", data, pe + 4)
    optional = pe + 24
    assert struct.unpack_from("<H", data, optional)[0] == 0x10B  # PE32
    dll_characteristics = struct.unpack_from("<H", data, optional + 70)[0]
    table = optional + optional_size
    return stamp, characteristics, dll_characteristics, [
        (data[at:at + 8].rstrip(b"\0").decode(), struct.unpack_from("<I", data, at + 36)[0])
        for at in range(table, table + 40 * sections, 40)]


def test_the_exe_is_marked_as_windows_binary_checks_want_it_and_has_no_time_stamp(dusktray_exe):
    stamp, characteristics, dll_characteristics, sections = pe_header(dusktray_exe)
    marks = DYNAMIC_BASE | NX_COMPAT | NO_SEH | TERMINAL_SERVER_AWARE
    assert dll_characteristics & marks == marks, f"{dll_characteristics:#06x}"
    # 4 GB of address space on 64-bit Windows, for the snapshot of a very large desk.
    assert characteristics & LARGE_ADDRESS_AWARE, f"{characteristics:#06x}"
    assert [name for name, flags in sections if flags & WRITE and flags & (EXECUTE | SHARED)] == []
    assert stamp == 0


def imports(exe) -> set[str]:
    """Every function the exe imports, as "user32.dll:EnumDisplayMonitors"."""
    dump = subprocess.run(["i686-w64-mingw32-objdump", "-p", str(exe)], check=True,
                          capture_output=True, text=True).stdout
    found, dll = set(), None
    for line in dump[dump.index("The Import Tables"):].splitlines():
        if "DLL Name:" in line:
            dll = line.split("DLL Name:")[1].strip().lower()
        elif dll and re.match(r"^\t[0-9a-f]+\s+\d+\s+\w+$", line):
            found.add(f"{dll}:{line.split()[-1]}")
        elif not line.strip():
            dll = None
    return found


def test_the_functions_that_not_every_windows_has_are_not_imported(dusktray_exe):
    # Looked up at run time instead, so that the exe still starts where they are missing and the
    # icon's shell table still serves those Windows.
    later = {"user32.dll:EnumDisplayMonitors", "user32.dll:ChangeWindowMessageFilter",
             "user32.dll:ChangeWindowMessageFilterEx", "advapi32.dll:SystemFunction036",
             "powrprof.dll:GetPwrCapabilities", "shell32.dll:DllGetVersion"}
    found = imports(dusktray_exe)
    assert "user32.dll:TrackPopupMenu" in found, "the import table is read"
    assert found & later == set()


def dos_date(epoch):
    """The date of a zip entry made at `epoch` in UTC, to the two seconds a DOS date holds."""
    return time.gmtime(epoch - epoch % 2)[:6]


def last_commit_time():
    return int(subprocess.run(["git", "-C", str(REPO), "log", "-1", "--format=%ct"],
                              check=True, capture_output=True, text=True).stdout)


@pytest.mark.parametrize("source_date_epoch", [None, 1700000001])
def test_zip_entries_carry_the_last_commits_date_or_source_date_epoch(
        dusktray_exe, tmp_path, source_date_epoch):
    config = BUILD / "CPackConfig.cmake"
    env = {name: value for name, value in os.environ.items() if name != "SOURCE_DATE_EPOCH"}
    if source_date_epoch:
        env["SOURCE_DATE_EPOCH"] = str(source_date_epoch)
    env["TZ"] = "EST5"  # a builder five hours west of Greenwich
    subprocess.run(["cpack", "--config", str(config), "-B", str(tmp_path)], env=env, check=True,
                   capture_output=True)
    [package] = tmp_path.glob("Dusktray-*-win32.zip")
    with zipfile.ZipFile(package) as archive:
        entries = {entry.filename: entry.date_time for entry in archive.infolist()}
    # The program with both forms of its help beside it, where it looks for them.
    assert sorted(entries) == ["Dkthelp.hlp", "Dkthelp.htm", "Dusktray.admx", "Dusktray.exe",
                               "en-US/Dusktray.adml"]
    expected = dos_date(source_date_epoch or last_commit_time())
    assert entries == {name: expected for name in entries}


def test_a_libjpeg_built_for_the_cross_compiler_is_used_from_the_toolchains_root(
        dusktray_exe, tmp_path):
    # A prefix laid out as MSYS2's and Fedora's packages lay it out, holding the libjpeg this
    # build made, static; and an import library beside it, which must not be taken.
    built = BUILD / "libjpeg-turbo"
    root = tmp_path / "root"
    (root / "lib").mkdir(parents=True)
    (root / "include").mkdir()
    shutil.copy(built / "build" / "libjpeg.a", root / "lib")
    (root / "lib" / "libjpeg.dll.a").write_bytes(b"!<arch>\n")
    for header in ("source/jpeglib.h", "source/jerror.h", "source/jmorecfg.h", "build/jconfig.h"):
        shutil.copy(built / header, root / "include")
    tree = tmp_path / "build"
    configure = subprocess.run(
        ["cmake", "-S", str(REPO), "-B", str(tree), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
         f"-DCMAKE_TOOLCHAIN_FILE={REPO / 'cmake' / 'mingw-i686.cmake'}",
         f"-DCMAKE_FIND_ROOT_PATH={root}"], capture_output=True, text=True)
    assert configure.returncode == 0, configure.stdout + configure.stderr
    assert f"libjpeg for Windows: {root}/lib/libjpeg.a" in configure.stdout
    assert "libjpeg-turbo" not in (tree / "build.ninja").read_text(), "no source package build"
    # The decoder compiles against the prefix's headers.
    compile_jpeg = subprocess.run(
        ["ninja", "-C", str(tree), "src/CMakeFiles/forms.dir/forms/jpeg.cpp.obj"],
        capture_output=True, text=True)
    assert compile_jpeg.returncode == 0, compile_jpeg.stdout
