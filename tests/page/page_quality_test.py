"""The page's quality: no request of its own and no console error, 1280 and 360 pixels wide without sideways
scrolling (screenshots kept with the test's output), every control labelled and reached by the keyboard alone, and the
times it takes: ready, and a 64 KB program converted and shown."""

import statistics

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.common.action_chains import ActionChains

import page_support
from page_support import PageTestCase
from programs import big_program, HEADER, BODY, lines_with

CONTROLS = ["program-file", "language", "table-file", "whole-words", "back", "edit"]


class Quality(PageTestCase):
    def test_no_request_and_no_console_error_at_1280_and_360_pixels(self):
        program = self.write("DEMO.TXT", (page_support.SOURCE / "examples" / "DEMO.TXT").read_bytes())
        big = self.write("BIG.TXT", big_program())
        self.choose_programs(program, big)
        self.screenshot("page-1280.png")
        self.driver.set_window_size(360, 900)
        width = self.driver.execute_script("return [document.documentElement.scrollWidth, window.innerWidth]")
        self.assertLessEqual(width[0], width[1], "the page scrolls sideways at 360 pixels")
        self.screenshot("page-360.png")
        # Every part of the page in use, at 360 pixels too.
        self.until_converted(lambda: self.element("back").click())
        self.element("edit").click()
        if self.element("whole-words").is_enabled():
            self.until_converted(lambda: self.element("whole-words").click())
        self.driver.execute_script("document.getElementById('editor').scrollIntoView()")
        width = self.driver.execute_script("return [document.documentElement.scrollWidth, window.innerWidth]")
        self.assertLessEqual(width[0], width[1], "the editor scrolls sideways at 360 pixels")
        self.screenshot("page-360-editor.png")
        self.driver.set_window_size(1280, 900)
        self.assertEqual(self.page_requests(), [])
        self.assertEqual(self.console_errors(), [])

    def test_the_keyboard_alone_reaches_and_works_every_control(self):
        # Every control has a label that names it.
        names = self.driver.execute_script("""
            return arguments[0].map((id) => {
              const control = document.getElementById(id);
              const label = control.labels && control.labels.length ? control.labels[0].textContent : '';
              return (label || control.getAttribute('aria-label') || control.textContent).trim();
            });""", CONTROLS)
        self.assertEqual(names, ["Program file", "Language", "Table file", "Whole words only", "Back to English",
                                 "Edit table"])
        # Tab reaches them in order (Whole words only where the page's
        # converter offers it).
        whole_words = self.element("whole-words").is_enabled()
        controls = [c for c in CONTROLS if whole_words or c != "whole-words"]
        body = self.driver.find_element(By.TAG_NAME, "body")
        body.click()
        reached = []
        for _ in controls:
            ActionChains(self.driver).send_keys(Keys.TAB).perform()
            reached.append(self.driver.execute_script("return document.activeElement.id"))
        self.assertEqual(reached, controls)
        # A program chosen (the file dialog is the system's), then the rest by keys alone.
        self.choose_programs(self.write("PROG.TXT", lines_with(HEADER + BODY, b"\r\n")))
        if whole_words:
            self.until_converted(lambda: self.element("whole-words").send_keys(Keys.SPACE))
            self.assertTrue(self.element("whole-words").is_selected())
            self.until_converted(lambda: self.element("whole-words").send_keys(Keys.SPACE))
        self.element("edit").send_keys(Keys.ENTER)
        self.assertTrue(self.element("editor").is_displayed())
        self.element("save").send_keys(Keys.ENTER)
        self.assertEqual(len(self.element("saved").find_elements(By.TAG_NAME, "a")), 2)
        self.assertEqual(self.driver.execute_script("return document.activeElement.textContent"), "Download FRENCH.bin")
        # The results: the Download, the program views and each kept word are reached by Tab.
        focusable = self.driver.execute_script("""
            return Array.from(document.querySelectorAll('#results a, #results [tabindex="0"]'))
                        .map((e) => e.tagName.toLowerCase() + (e.className ? '.' + e.className : ''));""")
        self.assertEqual(focusable[:3], ["a.download", "pre", "pre"])
        self.assertIn("span.kept", focusable)
        unlabelled = self.driver.execute_script("""
            return Array.from(document.querySelectorAll('input, select, button'))
                        .filter((c) => !(c.labels && c.labels.length) && !c.getAttribute('aria-label')
                                       && !c.textContent.trim()).map((c) => c.outerHTML);""")
        self.assertEqual(unlabelled, [])

    def test_ready_and_a_64_kb_program_shown_in_time(self):
        # Medians of several runs: the page opened anew, and the program chosen anew.
        big = self.write("BIG.TXT", big_program())
        ready = []
        shown = []
        for _ in range(7):
            self.open_page()
            ready.append(self.driver.execute_script("return wordswapTimes.ready"))
            self.choose_programs(big)
            shown.append(self.driver.execute_script("return wordswapTimes.shown"))
        ready_median = statistics.median(ready)
        shown_median = statistics.median(shown)
        print("ready: median %.1f ms of %s" % (ready_median, ["%.1f" % t for t in ready]))
        print("64 KB converted and shown: median %.1f ms of %s" % (shown_median, ["%.1f" % t for t in shown]))
        self.assertLess(ready_median, 300)
        self.assertLess(shown_median, 100)
        self.assertEqual(self.console_errors(), [])


if __name__ == "__main__":
    page_support.run()
