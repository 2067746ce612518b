"""The Windows Installer package as a user and an administrator meet it: built reproducibly beside
the zip, signed when asked, installed silently into a fresh Wine prefix, upgraded, repaired and
removed again; and the one version it shares with the exe."""

from __future__ import annotations

import os
import re
import shutil
import struct
import subprocess
import time
import xml.etree.ElementTree as ElementTree
import zipfile
from pathlib import Path

import pytest

from dusktray import (FOLDER, ICON_FILE, OPTIONS_KEY, RUN_KEY, TIP, Dusktray,
                      assert_shows_icon_frame, icon_in_cell, wow64_views)
from harness import BUILD, PROBE, REPO, wait_for
from registry import RegValue

MSI = BUILD / "Dusktray-1.0-win32.msi"
ZIP = BUILD / "Dusktray-1.0-win32.zip"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
WOW64_UNINSTALL_KEY = r"HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall"
HOME_PAGE = "https://www.vernwood.example/dusktray"
FILES = ["Dkthelp.hlp", "Dkthelp.htm", "Dusktray.adml", "Dusktray.admx", "Dusktray.exe"]
LATER_VERSION_MESSAGE = "A later version of Dusktray is already installed."


@pytest.fixture(scope="module")
def msi():
    if not MSI.exists():
        pytest.fail(f"{MSI} is missing: cmake --build --preset win32 --target package")
    return MSI


def cpack(out: Path, *args: str, env: dict[str, str] | None = None):
    return subprocess.run(["cpack", "--config", str(BUILD / "CPackConfig.cmake"), "-B", str(out),
                           *args], env=env, capture_output=True, text=True)


def clean_env() -> dict[str, str]:
    return {k: v for k, v in os.environ.items()
            if k != "SOURCE_DATE_EPOCH" and not k.startswith("DUSKTRAY_SIGN")}


def table(package: Path, name: str) -> list[list[str]]:
    """The rows of one table of a package, as msiinfo exports them (after the three header
    lines)."""
    out = subprocess.run(["msiinfo", "export", str(package), name], check=True,
                         capture_output=True, text=True).stdout
    return [line.split("\t") for line in out.splitlines()[3:]]


def properties(package: Path) -> dict[str, str]:
    return {row[0]: row[1] for row in table(package, "Property")}


def zip_files(package: Path) -> dict[str, bytes]:
    with zipfile.ZipFile(package) as archive:
        return {name: archive.read(name) for name in archive.namelist()}


def folder_files(folder: Path) -> dict[str, bytes]:
    """The files below a folder by their paths in it, as a zip names them ("en-US/x.adml")."""
    return {p.relative_to(folder).as_posix(): p.read_bytes()
            for p in sorted(folder.rglob("*")) if p.is_file()}


# Without Wine -----------------------------------------------------------------------------------

def slowed_wixl(folder: Path) -> dict[str, str]:
    """An environment whose wixl is the real one started 1.5 s late, as on a busy machine: the
    build's clock has gone on past the second it was set to before wixl reads it."""
    folder.mkdir()
    wrapper = folder / "wixl"
    wrapper.write_text(f'#!/bin/sh\nsleep 1.5\nexec {shutil.which("wixl")} "$@"\n')
    wrapper.chmod(0o755)
    return clean_env() | {"PATH": f"{folder}{os.pathsep}{os.environ['PATH']}"}


def test_two_builds_give_the_same_msi_no_larger_than_the_zip_and_40_kb(msi, tmp_path):
    for run, env in (("a", clean_env()), ("b", slowed_wixl(tmp_path / "slow"))):
        result = cpack(tmp_path / run, env=env)
        assert result.returncode == 0, result.stdout + result.stderr
        # The package's times are in seconds: the next build is made in another second.
        started = int(time.time())
        wait_for(lambda: int(time.time()) > started, "the next second", interval=0.02)
    first, second = (tmp_path / run / MSI.name for run in ("a", "b"))
    assert first.read_bytes() == second.read_bytes()
    assert msi.stat().st_size <= ZIP.stat().st_size + 40 * 1024


def fixed_file_version(exe: bytes) -> str:
    """FILEVERSION of the exe's version record (VS_FIXEDFILEINFO, found by its signature)."""
    at = exe.index(struct.pack("<I", 0xFEEF04BD))
    ms, ls = struct.unpack_from("<II", exe, at + 8)
    return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"


def version_string(exe: bytes, name: str) -> str:
    """A string of the version record's StringFileInfo ("CompanyName"), UTF-16 as stored."""
    key = name.encode("utf-16-le") + b"\0\0"
    at = exe.index(key) + len(key)
    at += -at % 4  # the value is aligned to four bytes
    end = exe.index(b"\0\0", at)
    end += (end - at) % 2
    return exe[at:end].decode("utf-16-le")


def test_one_version_reaches_the_exe_the_manifest_the_msi_and_the_names(msi):
    cache = (BUILD / "CMakeCache.txt").read_text()
    [version] = re.findall(r"^CMAKE_PROJECT_VERSION:STATIC=(.+)$", cache, re.M)
    exe = zip_files(ZIP)["Dusktray.exe"]
    assert fixed_file_version(exe) == version
    short = ".".join(version.split(".")[:2])
    assert version_string(exe, "FileVersion") == short
    assert f'name="Vernwood.Dusktray" version="{version}"'.encode() in exe
    props = properties(msi)
    assert props["ProductVersion"] == version
    assert props["Manufacturer"] == version_string(exe, "CompanyName")
    assert MSI.name == ZIP.name[:-4] + ".msi" == f"Dusktray-{short}-win32.msi"


def test_the_package_holds_the_zips_files_the_icon_file_and_one_shortcut(msi, tmp_path):
    subprocess.run(["msiextract", "-C", str(tmp_path), str(msi)], check=True,
                   capture_output=True)
    [folder] = {p.parent for p in tmp_path.rglob("Dusktray.exe")}
    assert folder_files(folder) == zip_files(ZIP)
    assert sorted(p.name for p in tmp_path.rglob("*") if p.is_file()) == FILES
    props = properties(msi)
    assert props["ALLUSERS"] == "1"
    assert (props["ARPPRODUCTICON"], props["ARPURLINFOABOUT"]) == ("Dusktray.ico", HOME_PAGE)
    assert (props["ARPNOMODIFY"], props["ARPNOREPAIR"]) == ("1", "1")
    # Every property the README gives an administrator, so that none is lost when a standard
    # user's msiexec elevates at the consent prompt.
    assert ({"INSTALLDIR", "START_WITH_WINDOWS", "SHOW_WARNINGS"}
            <= set(props["SecureCustomProperties"].split(";")))
    icons = tmp_path / "icons"
    icons.mkdir()
    subprocess.run(["msidump", "-t", str(msi)], cwd=icons, check=True,
                   capture_output=True)
    assert (icons / "Icon" / "Icon.Dusktray.ico").read_bytes() == ICON_FILE.read_bytes()
    [shortcut] = table(msi, "Shortcut")
    assert shortcut[1:5] == ["ProgramMenuFolder", "Dusktray", "Program", "[#Dusktray.exe]"]
    assert shortcut[11] == "INSTALLDIR"


POLICY = "{http://schemas.microsoft.com/GroupPolicy/2006/07/PolicyDefinitions}"


def cpp_constant(header: Path, name: str) -> str:
    """A string constant of the program, as C++ writes it, unescaped."""
    [literal] = re.findall(rf'constexpr const char\* {name} = "((?:[^"\\]|\\.)*)";',
                           header.read_text())
    return re.sub(r"\\(.)", r"\1", literal)


def test_the_policy_template_writes_what_the_program_reads(msi):
    files = zip_files(ZIP)
    admx = ElementTree.fromstring(files["Dusktray.admx"])
    adml = ElementTree.fromstring(files["en-US/Dusktray.adml"])
    strings = {s.get("id"): s.text for s in adml.iter(f"{POLICY}string")}
    presentations = {p.get("id") for p in adml.iter(f"{POLICY}presentation")}
    for element in admx.iter():
        for value in element.attrib.values():
            for kind, name in re.findall(r"\$\((string|presentation)\.([^)]*)\)", value):
                assert name in (strings if kind == "string" else presentations), name
    [category] = admx.iter(f"{POLICY}category")
    assert strings[category.get("displayName")[9:-1]] == "Dusktray"
    [policy] = admx.iter(f"{POLICY}policy")
    assert (strings[policy.get("displayName")[9:-1]]
            == "Confirm before logging off, restarting or shutting down")
    assert policy.find(f"{POLICY}parentCategory").get("ref") == category.get("name")
    supported = policy.find(f"{POLICY}supportedOn").get("ref")
    assert supported in {d.get("name") for d in admx.iter(f"{POLICY}definition")}
    header = REPO / "src" / "settings" / "options_store.h"
    assert policy.get("class") == "Machine"
    assert (policy.get("key"), policy.get("valueName")) == (
        cpp_constant(header, "kPolicyKey"), cpp_constant(header, "kPolicyValue"))
    # Enabled always confirms, disabled never; not configured leaves no value.
    for state, value in (("enabledValue", "1"), ("disabledValue", "0")):
        [number] = policy.find(f"{POLICY}{state}")
        assert (number.tag, number.get("value")) == (f"{POLICY}decimal", value)


def throwaway_certificate(folder: Path, password: str) -> tuple[Path, Path, Path]:
    """A self-signed code-signing certificate: (its .pfx, the password file, the certificate)."""
    key, cert, pfx = folder / "key.pem", folder / "cert.pem", folder / "sign.pfx"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=Dusktray test signer", "-addext", "extendedKeyUsage=codeSigning",
                    "-keyout", str(key), "-out", str(cert)], check=True, capture_output=True)
    password_file = folder / "password.txt"
    password_file.write_text(password + "\n")
    subprocess.run(["openssl", "pkcs12", "-export", "-inkey", str(key), "-in", str(cert),
                    "-out", str(pfx), "-passout", f"file:{password_file}"], check=True,
                   capture_output=True)
    return pfx, password_file, cert


def verifies(file: Path, cert: Path) -> bool:
    return subprocess.run(["osslsigncode", "verify", "-CAfile", str(cert), "-in", str(file)],
                          capture_output=True).returncode == 0


def test_signed_packages_verify_and_a_wrong_password_signs_nothing(msi, tmp_path):
    password = "Dusk-7fq2-secret"
    pfx, password_file, cert = throwaway_certificate(tmp_path, password)
    env = clean_env() | {"DUSKTRAY_SIGN_PFX": str(pfx),
                         "DUSKTRAY_SIGN_PASSWORD_FILE": str(password_file)}
    result = cpack(tmp_path / "signed", env=env)
    assert result.returncode == 0, result.stdout + result.stderr
    assert password not in result.stdout + result.stderr
    signed_msi = tmp_path / "signed" / MSI.name
    exe = tmp_path / "Dusktray.exe"
    exe.write_bytes(zip_files(tmp_path / "signed" / ZIP.name)["Dusktray.exe"])
    assert verifies(exe, cert) and verifies(signed_msi, cert)
    extracted = tmp_path / "extracted"
    subprocess.run(["msiextract", "-C", str(extracted), str(signed_msi)], check=True,
                   capture_output=True)
    [installed] = extracted.rglob("Dusktray.exe")
    assert installed.read_bytes() == exe.read_bytes(), "the MSI holds the signed exe"
    for file in (exe, signed_msi):
        data = bytearray(file.read_bytes())
        data[len(data) // 3] ^= 0x01
        file.write_bytes(data)
        assert not verifies(file, cert), f"{file.name} with one byte flipped"

    password_file.write_text("not the password\n")
    result = cpack(tmp_path / "wrong", env=env)
    output = result.stdout + result.stderr
    assert result.returncode != 0
    assert "Signing Dusktray.exe" in output and "failed" in output
    assert password not in output
    assert not list((tmp_path / "wrong").rglob("*.signed"))
    assert not list((tmp_path / "wrong").glob("Dusktray-*"))
    assert "DUSKTRAY_SIGN" not in (BUILD / "CMakeCache.txt").read_text()


# Under Wine -------------------------------------------------------------------------------------

def msiexec(wine, *args: str) -> tuple[int, str]:
    """Runs the system's msiexec, 64-bit on 64-bit Windows as there, with a verbose log; returns
    its exit code and the log."""
    count = len(list(wine.folder.glob("msiexec-*.log")))
    log = wine.folder / f"msiexec-{count + 1}.log"
    code, _ = wine.run("msiexec", *args, "/l*v", f"Z:{log}".replace("/", "\\"), timeout=180,
                       native=True)
    return code, log.read_text(errors="replace") if log.exists() else ""


def windows_path(path: Path) -> str:
    return "Z:" + str(path).replace("/", "\\")


def program_files(wine) -> str:
    """The package's default folder, a folder of drive C: Program Files/Dusktray, on 64-bit Windows
    the 32-bit programs' Program Files (x86)/Dusktray."""
    return "Program Files (x86)/Dusktray" if wine.bits == 64 else FOLDER


def installed_exe(wine, folder: str | None = None) -> str:
    """The Windows path of the exe installed into a folder of drive C: (the default one)."""
    return "C:\\" + (folder or program_files(wine)).replace("/", "\\") + "\\Dusktray.exe"


def run_entry(wine) -> str:
    """WinMenu as the program's own option writes it for the installed program."""
    return f'"{installed_exe(wine)}"'


def uninstall_entries(wine, key: str = UNINSTALL_KEY, view: int | None = None):
    """The uninstall entries named Dusktray below `key`: key -> {value name: data}."""
    entries = wine.registry.tree(key, view)
    return {key: v for key, v in entries.items() if v.get("DisplayName") == "Dusktray"}


def shortcut_target(lnk: bytes) -> tuple[str, str]:
    """(target path, working folder) of a shell link (MS-SHLLINK): the target from the link
    info's local base path, the working folder from the string data."""
    flags = struct.unpack_from("<I", lnk, 0x14)[0]
    at = 0x4C
    if flags & 0x1:  # HasLinkTargetIDList
        at += 2 + struct.unpack_from("<H", lnk, at)[0]
    target = ""
    if flags & 0x2:  # HasLinkInfo
        base = at + struct.unpack_from("<I", lnk, at + 16)[0]
        target = lnk[base:lnk.index(b"\0", base)].decode("cp1252")
        at += struct.unpack_from("<I", lnk, at)[0]
    unicode = flags & 0x80
    strings = {}
    for bit, name in ((0x4, "name"), (0x8, "relative"), (0x10, "working")):
        if flags & bit:
            count = struct.unpack_from("<H", lnk, at)[0]
            size = count * (2 if unicode else 1)
            text = lnk[at + 2:at + 2 + size]
            # Wine counts the terminating zero.
            strings[name] = text.decode("utf-16-le" if unicode else "cp1252").rstrip("\0")
            at += 2 + size
    return target, strings.get("working", "")


def start_menu_links(wine) -> list[Path]:
    """Every Dusktray.lnk in the prefix. Wine puts a per-machine package's ProgramMenuFolder into
    the user's Start menu; Windows, for ALLUSERS=1, into the one of all users."""
    return [p for p in (wine.prefix / "drive_c").rglob("Dusktray.lnk")]


def installed_files(wine, folder: str | None = None) -> dict[str, bytes]:
    """The files below a folder of drive C: ("Tools/Dusk"; the package's default one)."""
    return folder_files(wine.prefix / "drive_c" / (folder or program_files(wine)))


@pytest.fixture(scope="module")
def earlier_msi(msi, tmp_path_factory):
    """The same package as an earlier version, 0.9.0.0."""
    out = tmp_path_factory.mktemp("earlier")
    result = cpack(out, "-D", "CPACK_DUSKTRAY_VERSION=0.9.0.0", env=clean_env())
    assert result.returncode == 0, result.stdout + result.stderr
    return out / MSI.name


def test_install_upgrade_repair_refuse_and_uninstall(wine, msi, earlier_msi):
    code, _ = msiexec(wine, "/i", windows_path(earlier_msi), "/qn")
    assert code == 0
    assert [e["DisplayVersion"] for e in uninstall_entries(wine).values()] == ["0.9.0.0"]

    # The upgrade, as an administrator would have the program start at log-on.
    code, _ = msiexec(wine, "/i", windows_path(msi), "/qn", "START_WITH_WINDOWS=1")
    assert code == 0
    [entry] = uninstall_entries(wine).values()
    exe = zip_files(ZIP)["Dusktray.exe"]
    assert {k: entry[k] for k in ("DisplayName", "DisplayVersion", "Publisher", "URLInfoAbout",
                                  "NoModify", "NoRepair")} == {
        "DisplayName": "Dusktray", "DisplayVersion": fixed_file_version(exe),
        "Publisher": version_string(exe, "CompanyName"), "URLInfoAbout": HOME_PAGE,
        "NoModify": "0x1", "NoRepair": "0x1"}
    # Wine's msiexec writes no DisplayIcon (Windows writes it from ARPPRODUCTICON); the icon
    # file it has published for the entry is the program's own.
    product = entry["UninstallString"].rsplit("/X", 1)[1]
    published = wine.prefix / "drive_c" / "windows" / "Installer" / product / "Dusktray.ico"
    assert published.read_bytes() == ICON_FILE.read_bytes()
    assert installed_files(wine) == zip_files(ZIP)
    [link] = start_menu_links(wine)
    target, working = shortcut_target(link.read_bytes())
    exe_path = installed_exe(wine)
    assert (target, working.rstrip("\\")) == (exe_path, exe_path.rsplit("\\", 1)[0])
    assert wine.registry.query(RUN_KEY, "WinMenu").data == run_entry(wine)
    if wine.bits == 64:
        # Where 32-bit programs' entries are, which Windows reads at log-on too; none of them in
        # the native view.
        assert uninstall_entries(wine, view=64) == {}
        assert len(uninstall_entries(wine, WOW64_UNINSTALL_KEY, view=64)) == 1
        assert wow64_views(wine, RUN_KEY, "WinMenu") == (RegValue("REG_SZ", run_entry(wine)), None)

    # The installed program, started from its folder, shows its icon and its ticked option.
    app = Dusktray(wine, wine.prefix / "drive_c" / program_files(wine) / "Dusktray.exe")
    icon = icon_in_cell(app.icon.rect)
    wine.display.wait_screen(
        lambda s: s.pixel(*icon.center) != s.pixel(icon.left - 1, icon.top - 1),
        "the icon to be drawn")
    assert_shows_icon_frame(wine.display.settled_screenshot("installed"), icon)
    assert app.option_marks() == [True, True]
    app.choose("Exit")
    assert app.process.exit_code() == 0
    wine.wait_no_tray_icon(TIP)

    # The same version again repairs: a lost help page comes back, and there is still one entry.
    (wine.prefix / "drive_c" / program_files(wine) / "Dkthelp.htm").unlink()
    code, _ = msiexec(wine, "/i", windows_path(msi), "/qn")
    assert code == 0
    assert installed_files(wine) == zip_files(ZIP)
    assert len(uninstall_entries(wine)) == 1

    # An earlier version is refused: silently with a failure code, and with a message to a
    # person who opens the package (which Wine's log does not hold).
    code, _ = msiexec(wine, "/i", windows_path(earlier_msi), "/qn")
    assert code != 0
    opened = wine.start("msiexec", "/i", windows_path(earlier_msi), native=True)
    box = wait_for(lambda: next((w for w in wine.windows() if w.visible and w.cls == "#32770"
                                 and w.exe.lower() == "msiexec.exe"), None),
                   "the installer's message")
    assert LATER_VERSION_MESSAGE in [c.text for c in wine.children(box)][-1]
    wine.probe("close", "#32770", box.title)
    assert opened.exit_code() != 0
    assert [e["DisplayVersion"] for e in uninstall_entries(wine).values()] == ["1.0.0.0"]

    # Removed as an administrator removes it without the package: by the installed product's
    # code, the name of its uninstall entry.
    [key] = uninstall_entries(wine)
    code, _ = msiexec(wine, "/x", key.rsplit("\\", 1)[1], "/qn")
    assert code == 0
    assert not (wine.prefix / "drive_c" / program_files(wine)).exists()
    assert start_menu_links(wine) == []
    assert not published.parent.exists()
    assert uninstall_entries(wine) == {}
    assert wine.registry.query(RUN_KEY, "WinMenu") is None
    if wine.bits == 64:
        assert wow64_views(wine, RUN_KEY, "WinMenu") == (None, None)


OTHER_COPY = r'"C:\Dusktray\Dusktray.exe"'


def test_the_uninstall_removes_winmenu_only_when_it_names_the_installed_exe(wine, msi):
    wine.registry.add(OPTIONS_KEY, "SetMenu", "Show Warnings")
    # The program takes any WinMenu for "on": the installed exe's without double quotes too.
    for winmenu, left in [(run_entry(wine), None), (installed_exe(wine), None),
                          (OTHER_COPY, OTHER_COPY)]:
        code, _ = msiexec(wine, "/i", windows_path(msi), "/qn")
        assert code == 0
        assert wine.registry.query(RUN_KEY, "WinMenu") is None, "written only when asked"
        # As the program's option writes it, from the installed copy or from another one.
        wine.registry.add(RUN_KEY, "WinMenu", winmenu)
        code, _ = msiexec(wine, "/x", windows_path(msi), "/qn")
        assert code == 0
        value = wine.registry.query(RUN_KEY, "WinMenu")
        assert (value and value.data) == left, winmenu
    assert wine.registry.query(OPTIONS_KEY, "SetMenu") is not None


def test_an_upgrade_while_it_runs_and_the_close_request_of_restart_manager(
        wine, msi, earlier_msi):
    assert msiexec(wine, "/i", windows_path(earlier_msi), "/qn")[0] == 0
    app = Dusktray(wine, wine.prefix / "drive_c" / program_files(wine) / "Dusktray.exe")
    app.choose("Options", "Show Warnings")
    # Wine's msiexec has no Restart Manager: it replaces the running program's files and leaves
    # the program running.
    assert msiexec(wine, "/i", windows_path(msi), "/qn")[0] == 0
    assert installed_files(wine) == zip_files(ZIP)
    assert app.process.running()
    # What Windows Installer has Restart Manager send; the program ends as at a session end,
    # saving its options on the way: a SetMenu deleted behind its back is written again.
    assert wine.registry.delete(OPTIONS_KEY, "SetMenu")
    answers = [f[2] for f in wine.probe("close-app", "Dusktray.exe") if f[0] == "query"]
    assert answers and set(answers) == {"1"}
    assert app.process.exit_code() == 0
    wine.wait_no_tray_icon(TIP)
    assert wine.registry.query(OPTIONS_KEY, "SetMenu") is not None


def winmenu(wine) -> str | None:
    value = wine.registry.query(RUN_KEY, "WinMenu")
    return value and value.data


def test_an_upgrade_goes_where_the_installed_copy_is_and_keeps_start_with_windows(
        wine, msi, earlier_msi):
    # Without START_WITH_WINDOWS on the upgrade; Wine's msiexec removes the earlier version as an
    # uninstall, whose removal of WinMenu the upgrade must make good.
    for folder in (program_files(wine), "Tools/Dusk"):
        exe = installed_exe(wine, folder)
        into = [] if folder == program_files(wine) else [f"INSTALLDIR={exe.rsplit(chr(92), 1)[0]}"]
        code, _ = msiexec(wine, "/i", windows_path(earlier_msi), "/qn", "START_WITH_WINDOWS=1",
                          *into)
        assert code == 0
        assert winmenu(wine) == f'"{exe}"'
        assert msiexec(wine, "/i", windows_path(msi), "/qn")[0] == 0
        assert [e["DisplayVersion"] for e in uninstall_entries(wine).values()] == ["1.0.0.0"]
        assert installed_files(wine, folder) == zip_files(ZIP), folder
        if folder != program_files(wine):
            assert installed_files(wine) == {}
        [link] = start_menu_links(wine)
        assert shortcut_target(link.read_bytes())[0] == exe
        assert winmenu(wine) == f'"{exe}"'
        assert msiexec(wine, "/x", windows_path(msi), "/qn")[0] == 0
        assert installed_files(wine, folder) == {}
        assert winmenu(wine) is None


@pytest.fixture(scope="module")
def failing_msi(msi, tmp_path_factory):
    """The package with one more deferred action, after those that write and delete WinMenu and
    write SetMenu, which fails when FAIL=1: reg.exe asked for a key that is not there."""
    package = tmp_path_factory.mktemp("failing") / MSI.name
    shutil.copy(msi, package)
    [last] = [row for row in table(msi, "InstallExecuteSequence") if row[0] == "WriteSetMenu"]
    [deferred] = {row[1] for row in table(msi, "CustomAction") if row[0] == "AddWinMenu"}
    subprocess.run(
        ["msibuild", str(package),
         "-q", "INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES "
               f"('Fail', {deferred}, 'REG_EXE', 'query HKLM\\Software\\Vernwood\\Missing')",
         "-q", "INSERT INTO `InstallExecuteSequence` (`Action`, `Condition`, `Sequence`) VALUES "
               f"('Fail', 'FAIL = 1', {int(last[2]) + 1})"],
        check=True, capture_output=True)
    return package


def test_a_failed_install_or_uninstall_puts_winmenu_back_as_it_was(wine, failing_msi):
    package = windows_path(failing_msi)
    # Nothing; another copy, as the program writes it; a path without quotes, as a person may.
    for before in (None, OTHER_COPY, OTHER_COPY.strip('"')):
        if before:
            wine.registry.add(RUN_KEY, "WinMenu", before)
        code, log = msiexec(wine, "/i", package, "/qn", "START_WITH_WINDOWS=1", "FAIL=1")
        assert code != 0
        assert log.index("AddWinMenu") < log.index("Fail"), "the entry was written first"
        assert winmenu(wine) == before
        assert uninstall_entries(wine) == {}
    wine.registry.delete(RUN_KEY, "WinMenu")

    assert msiexec(wine, "/i", package, "/qn")[0] == 0
    # A file of the user's keeps each folder: Wine's msiexec cannot put back the files of a failed
    # removal into a folder it has removed, and stops its rollback there, before WinMenu's.
    for folder in ("", "en-US"):
        (wine.prefix / "drive_c" / program_files(wine) / folder / "notes.txt").write_text("mine\n")
    for before in (run_entry(wine), installed_exe(wine)):
        wine.registry.add(RUN_KEY, "WinMenu", before)
        code, log = msiexec(wine, "/x", package, "/qn", "FAIL=1")
        assert code != 0
        assert log.index("DeleteWinMenu") < log.index("Fail"), "the entry was deleted first"
        assert winmenu(wine) == before  # (Wine's rollback puts the files back, not the entry)


def test_an_uninstall_while_it_runs_leaves_no_run_entry_after_the_session_ends(wine, msi):
    assert msiexec(wine, "/i", windows_path(msi), "/qn", "START_WITH_WINDOWS=1")[0] == 0
    wine.set_relay(include=["kernel32.ExitProcess"], from_include=["Dusktray"])
    exe = wine.prefix / "drive_c" / program_files(wine) / "Dusktray.exe"
    app = Dusktray(wine, exe, debug=("+relay",))
    assert app.option_marks() == [True, True]
    # Wine's msiexec removes the running program's entry and leaves it running.
    assert msiexec(wine, "/x", windows_path(msi), "/qn")[0] == 0
    assert wine.registry.query(RUN_KEY, "WinMenu") is None
    assert app.process.running()
    wine.run(PROBE, "logoff")
    assert app.process.exit_code() == 0
    assert app.calls("kernel32.ExitProcess") == ["00000000"], "the program's own end"
    assert wine.registry.query(RUN_KEY, "WinMenu") is None


def test_a_failed_upgrade_leaves_the_earlier_version_and_its_start_with_windows(
        wine, earlier_msi, failing_msi):
    assert msiexec(wine, "/i", windows_path(earlier_msi), "/qn", "START_WITH_WINDOWS=1")[0] == 0
    before = installed_files(wine)
    code, log = msiexec(wine, "/i", windows_path(failing_msi), "/qn", "FAIL=1")
    assert code != 0
    assert log.index("AddWinMenu") < log.index("Fail"), "the new entry was written first"
    assert [e["DisplayVersion"] for e in uninstall_entries(wine).values()] == ["0.9.0.0"]
    assert winmenu(wine) == run_entry(wine)
    # Wine's rollback also undoes the copy of the files that the failure came before, deleting
    # the earlier version's files there (Windows puts back the files it replaced). The earlier
    # package, run again, repairs its installation: it is still installed.
    assert installed_files(wine) == {}
    assert msiexec(wine, "/i", windows_path(earlier_msi), "/qn")[0] == 0
    assert [e["DisplayVersion"] for e in uninstall_entries(wine).values()] == ["0.9.0.0"]
    assert installed_files(wine) == before
    assert winmenu(wine) == run_entry(wine)
    # And removable, taking its WinMenu with it.
    assert msiexec(wine, "/x", windows_path(earlier_msi), "/qn")[0] == 0
    assert installed_files(wine) == {} and winmenu(wine) is None


SET_MENU = RegValue("REG_SZ", "Show Warnings")  # as the program's own option writes it


def set_menu(wine) -> RegValue | None:
    return wine.registry.query(OPTIONS_KEY, "SetMenu")


def test_show_warnings_0_turns_the_warnings_off_for_good_and_a_failure_takes_it_back(
        wine, msi, earlier_msi, failing_msi, dusktray_exe):
    code, log = msiexec(wine, "/i", windows_path(failing_msi), "/qn", "SHOW_WARNINGS=0", "FAIL=1")
    assert code != 0
    assert log.index("WriteSetMenu") < log.index("Fail"), "the value was written first"
    assert set_menu(wine) is None

    assert msiexec(wine, "/i", windows_path(earlier_msi), "/qn", "SHOW_WARNINGS=1")[0] == 0
    assert set_menu(wine) is None, "1 leaves the options as they are"
    assert msiexec(wine, "/x", windows_path(earlier_msi), "/qn")[0] == 0
    assert msiexec(wine, "/i", windows_path(earlier_msi), "/qn", "SHOW_WARNINGS=0")[0] == 0
    assert set_menu(wine) == SET_MENU
    # The upgrade and a repair, with 1 too, keep it; the removal leaves it.
    assert msiexec(wine, "/i", windows_path(msi), "/qn")[0] == 0
    assert set_menu(wine) == SET_MENU
    assert msiexec(wine, "/i", windows_path(msi), "/qn", "SHOW_WARNINGS=1")[0] == 0
    assert set_menu(wine) == SET_MENU
    app = Dusktray(wine, wine.prefix / "drive_c" / program_files(wine) / "Dusktray.exe")
    assert app.option_marks() == [False, False]
    app.choose("Exit")
    assert app.process.exit_code() == 0
    assert msiexec(wine, "/x", windows_path(msi), "/qn")[0] == 0
    assert set_menu(wine) == SET_MENU
    # The program reads it as its own: LogOff by its hot key logs off at once, no screen first
    # (which ends this Wine session).
    wine.set_relay(include=["user32.ExitWindowsEx", "user32.CreateWindowExA"],
                   from_include=["dusktray"])
    app = Dusktray(wine, wine.install(dusktray_exe), debug=("+relay",))
    wine.display.key("alt+3")
    assert app.process.exit_code() == 0
    assert app.calls("user32.ExitWindowsEx") == ["00000000,00000000"]
    assert not [args for args in app.calls("user32.CreateWindowExA") if '"TForm3"' in args]
