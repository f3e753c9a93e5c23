"""Test support for the page: headless Chromium driven as a user drives the page, its downloads caught in a folder of
the test's own, and the command line's conversion of the same files to compare them with.

Settings come from the environment, set by CTest (tests/page/page_tests.cmake):
WORDSWAP_PAGE (build/page/wordswap.html), WORDSWAP_EXE, WORDSWAP_TABLE_EXE, WORDSWAP_SAMPLE_TABLES (the built sample tables),
WORDSWAP_SOURCE_DIR, WORDSWAP_PAGE_OUTPUT (where screenshots are kept), CHROMIUM and CHROMEDRIVER.
"""

import json
import os
import pathlib
import shutil
import subprocess
import tempfile
import time
import unittest

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

PAGE = pathlib.Path(os.environ["WORDSWAP_PAGE"])
WORDSWAP = os.environ["WORDSWAP_EXE"]
WORDSWAP_TABLE = os.environ["WORDSWAP_TABLE_EXE"]
TABLES = pathlib.Path(os.environ["WORDSWAP_SAMPLE_TABLES"])
SOURCE = pathlib.Path(os.environ["WORDSWAP_SOURCE_DIR"])
OUTPUT = pathlib.Path(os.environ.get("WORDSWAP_PAGE_OUTPUT", tempfile.gettempdir()))

LANGUAGES = {"PORT": ("Portuguese", "PORT.BIN"), "FRENCH": ("French", "FRENCH.bin"),
             "ITALIAN": ("Italian", "ITALIAN.bin"), "GERMAN": ("German", "GERMAN.bin"),
             "SPANISH": ("Spanish", "SPANISH.bin")}

HEADER = b"\\START92\\\r\n\\COMMENT=\r\n\\NAME=prog\r\n\\FILE=PROG.89P\r\n()\r\n"


def command_line(table, program, whole_words=False, cwd=None):
    """What `wordswap [-w] -t TABLE -o - FILE` writes, its errors and its exit status."""
    args = [WORDSWAP] + (["-w"] if whole_words else []) + ["-t", str(table), "-o", "-", str(program)]
    run = subprocess.run(args, capture_output=True, cwd=cwd, timeout=60,
                         env=dict(os.environ, WORDSWAP_TABLES="", XDG_DATA_HOME=str(cwd or "/nonexistent"),
                                  XDG_DATA_DIRS="/nonexistent"))
    return run.stdout, run.stderr.decode("latin-1"), run.returncode


def has_whole_words():
    """Whether the command line offers -w yet."""
    run = subprocess.run([WORDSWAP, "-w", "--help"], capture_output=True, timeout=60)
    return run.returncode == 0


class PageTestCase(unittest.TestCase):
    """A test with a Chromium of its own, on a new empty profile, the page opened from disk."""

    def setUp(self):
        self.scratch = pathlib.Path(tempfile.mkdtemp(prefix="wordswap-page-"))
        self.addCleanup(shutil.rmtree, self.scratch, True)
        self.downloads = self.scratch / "downloads"
        self.downloads.mkdir()
        options = webdriver.ChromeOptions()
        options.binary_location = os.environ.get("CHROMIUM", "chromium")
        for flag in ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--user-data-dir=" + str(self.scratch / "profile")]:
            options.add_argument(flag)
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium does not start as root without it
        options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
        options.add_experimental_option("perfLoggingPrefs", {"enableNetwork": True, "enablePage": True})
        options.add_experimental_option("prefs", {"profile.default_content_setting_values.automatic_downloads": 1})
        self.driver = webdriver.Chrome(service=Service(os.environ.get("CHROMEDRIVER", "chromedriver")),
                                       options=options)
        self.addCleanup(self.driver.quit)
        self.driver.set_window_size(1280, 900)
        self.events = []
        self.open_page()

    def open_page(self):
        self.driver.get(PAGE.as_uri())
        WebDriverWait(self.driver, 60).until(lambda d: d.execute_script("return document.body.dataset.ready"))

    def element(self, element_id):
        return self.driver.find_element(By.ID, element_id)

    def write(self, name, data):
        path = self.scratch / name
        path.write_bytes(data)
        return path

    # The user's steps.

    def converted_count(self):
        return int(self.driver.execute_script("return Number(document.body.dataset.converted || 0)"))

    def until_converted(self, action):
        """Does `action` and waits until the page has converted and shown the programs again."""
        before = self.converted_count()
        action()
        WebDriverWait(self.driver, 60).until(lambda d: self.converted_count() > before)

    def choose_programs(self, *paths):
        """Chooses the files, in place of those chosen before (the driver adds to them otherwise)."""
        chooser = self.element("program-file")
        chooser.clear()
        self.until_converted(lambda: chooser.send_keys("\n".join(str(p) for p in paths)))

    def choose_language(self, code):
        select = Select(self.element("language"))
        if select.first_selected_option.get_attribute("value") == code:
            return
        self.until_converted(lambda: select.select_by_value(code)) if self.results() else select.select_by_value(code)

    def results(self):
        return self.driver.find_elements(By.CSS_SELECTOR, "#results article")

    def download_links(self):
        return self.driver.find_elements(By.CSS_SELECTOR, "a.download")

    def problems(self):
        return self.element("problems").text

    def download(self, link, timeout=60):
        """Clicks a Download link and gives the bytes of the file it saved, which it then removes.

        A click that a loaded machine's browser drops (nothing at all arrives
        in the folder for a while) is made once more; a download that has
        begun is waited for."""
        folder = pathlib.Path(tempfile.mkdtemp(dir=self.downloads))
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": str(folder)})
        name = link.get_attribute("download")
        link.click()
        target = folder / name
        started = time.monotonic()
        clicked_again = False
        while time.monotonic() < started + timeout:
            if target.exists() and not list(folder.glob("*.crdownload")):
                return target.read_bytes()
            if not clicked_again and time.monotonic() > started + timeout / 3 and not os.listdir(folder):
                link.click()
                clicked_again = True
            time.sleep(0.05)
        self.fail("no download of %s in %s: %s" % (name, folder, os.listdir(folder)))

    # What the page must never do.

    def browser_events(self, method):
        """The parameters of the DevTools events `method` since the last look."""
        self.events.extend(json.loads(entry["message"])["message"] for entry in self.driver.get_log("performance"))
        found = [event["params"] for event in self.events if event.get("method") == method]
        self.events = [event for event in self.events if event.get("method") != method]
        return found

    def page_requests(self):
        """The requests the page made of its own (those of a document of the page's), other than for the page itself
        and its downloads; and every request of the browser's to the network, if any."""
        requests = []
        for params in self.browser_events("Network.requestWillBeSent"):
            url = params["request"]["url"]
            from_page = params.get("documentURL", "").startswith("file:")
            if url.startswith(("http:", "https:", "ws:", "wss:", "ftp:")) or (
                    from_page and not url.startswith(("file:", "blob:", "data:"))):
                requests.append(url)
        return requests

    def console_errors(self):
        return [entry for entry in self.driver.get_log("browser") if entry["level"] == "SEVERE"]

    def screenshot(self, name):
        OUTPUT.mkdir(parents=True, exist_ok=True)
        path = OUTPUT / name
        self.driver.save_screenshot(str(path))
        print("screenshot: %s" % path)
        return path


def run():
    try:
        unittest.main(verbosity=2)
    except TimeoutException as error:  # pragma: no cover - a clearer line than a stack
        raise SystemExit("timed out: %s" % error)
