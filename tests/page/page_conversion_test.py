"""The page's downloads byte for byte the command line's: the table of programs in every sample language, with an own
table as a table file and as a table text, in both modes; and the marks counted against the replacements."""

import re
import subprocess

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

import page_support
from page_support import LANGUAGES, TABLES, PageTestCase, command_line
from programs import HEADER, lines_with, programs


class Conversion(PageTestCase):
    def write_programs(self):
        return {name: self.write(name, data) for name, data in programs().items()}

    def expect_downloads_as_command_line(self, paths, table, whole_words=False):
        """Every Download of the page against `wordswap [-w] -t TABLE -o - FILE`."""
        links = {link.get_attribute("download"): link for link in self.download_links()}
        self.assertEqual(sorted(links), sorted(paths), self.problems())
        for name, path in paths.items():
            with self.subTest(program=name, table=str(table), whole_words=whole_words):
                expected, errors, status = command_line(table, path, whole_words)
                self.assertEqual(status, 0, errors)
                self.assertEqual(self.download(links[name]), expected)

    def test_every_sample_language_gives_the_command_lines_bytes(self):
        paths = self.write_programs()
        self.choose_programs(*paths.values())
        for code, (_, table) in LANGUAGES.items():
            self.choose_language(code)
            self.expect_downloads_as_command_line(paths, TABLES / table)

    def test_an_own_table_as_a_table_file_and_as_its_text(self):
        sample = (page_support.SOURCE / "examples" / "tables" / "GERMAN.txt").read_text()
        # Foreign words that hold English words of later entries, and an entry
        # whose foreign word holds its own English word: the rule's harder cases.
        own = []
        for line in sample.splitlines():
            if line.startswith("#") or "\t" not in line:
                continue
            english, _ = line.split("\t")
            own.append(english + "\t" + {"Disp": "DispText", "ClrIO": "ClrIOx", "cos": "Zcos"}.get(english,
                                                                                                 english[::-1] + "_"))
        text = self.write("OWN.txt", ("\n".join(own) + "\n").encode())
        table = self.scratch / "OWN.bin"
        subprocess.run([page_support.WORDSWAP_TABLE, "build", str(text), str(table)], capture_output=True, check=True)
        paths = self.write_programs()
        self.choose_programs(*paths.values())
        for chosen in (table, text):
            self.until_converted(lambda: self.element("table-file").send_keys(str(chosen)))
            self.assertIn(chosen.name, self.element("table-in-use").text)
            self.expect_downloads_as_command_line(paths, table)

    def test_whole_words_only_gives_the_command_lines_bytes(self):
        if not page_support.has_whole_words():
            self.skipTest("wordswap has no -w yet: the whole-words mode is not in this build")
        self.assertTrue(self.element("whole-words").is_enabled(), "the page lacks what the command line offers")
        paths = self.write_programs()
        self.choose_programs(*paths.values())
        self.until_converted(lambda: self.element("whole-words").click())
        for code, (_, table) in LANGUAGES.items():
            self.choose_language(code)
            self.expect_downloads_as_command_line(paths, TABLES / table, whole_words=True)

    def test_marks_count_the_replacements_and_the_kept_words(self):
        # The sample tables' foreign words are FR_ and a word in capitals: each
        # replacement is one FR_ word in the download, and one mark. The
        # longer commands are entries of their own, but for the inverses.
        lines = [b":Disp 1:DispG:DispHome", b":y:=cosh(x)+cos(x)+cos\\^-1\\(x)", b":PxlText \"a\",1,1:Text \"b\"",
                 b":tanh\\^-1\\(z)+sin\\^-1\\(w)", b":ClrIO:ClrHome"]
        program = self.write("MARKS.TXT", lines_with(HEADER + lines * 3, b"\r\n"))
        self.choose_programs(program)
        converted = self.download(self.download_links()[0])
        replaced = len(re.findall(rb"FR_[A-Z0-9_]+", converted))
        marks = self.driver.find_elements(By.CSS_SELECTOR, "#results mark")
        kept = self.driver.find_elements(By.CSS_SELECTOR, "#results .kept")
        self.assertEqual(len(marks), replaced)
        self.assertEqual(replaced, 27)
        self.assertTrue(all(re.fullmatch("FR_[A-Z0-9_]+", mark.text) for mark in marks))
        self.assertEqual([word.text for word in kept], ["cos", "tan", "sin"] * 3)
        count = self.driver.find_element(By.CSS_SELECTOR, "#results .count").text
        self.assertEqual(count, "27 words replaced, 9 kept by guard rows")
        self.assertEqual([word.get_attribute("data-reason") for word in kept[:3]],
                         ["cos kept: cos\\^-1\\ is a longer command", "tan kept: tanh\\^-1\\ is a longer command",
                          "sin kept: sin\\^-1\\ is a longer command"])

        # A table that keeps DispG as it is: Disp is kept there by its row.
        sample = (page_support.SOURCE / "examples" / "tables" / "FRENCH.txt").read_bytes()
        own = self.write("OWN.txt", sample.replace(b"DispG\tFR_DISPG", b"DispG\tDispG"))
        self.until_converted(lambda: self.element("table-file").send_keys(str(own)))
        kept = self.driver.find_elements(By.CSS_SELECTOR, "#results .kept")
        self.assertEqual([word.text for word in kept], ["Disp", "cos", "tan", "sin"] * 3)
        self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, "#results .count").text,
                         "24 words replaced, 12 kept by guard rows")
        # The reason shows on focus, as on hover.
        self.driver.execute_script("arguments[0].focus()", kept[0])
        shown = self.driver.execute_script("return getComputedStyle(arguments[0], '::after').content", kept[0])
        self.assertEqual(shown, '"Disp kept: DispG is a longer command"')

    def test_a_long_programs_later_lines_are_marked_as_they_scroll_into_view(self):
        self.choose_programs(self.write("BIG.TXT", programs()["BIG.TXT"]))
        converted = self.driver.find_element(By.CSS_SELECTOR, "#results .views figure:last-child pre")
        blocks = converted.find_elements(By.CLASS_NAME, "lines")
        self.assertGreater(len(blocks), 20)
        marks_in = lambda block: len(block.find_elements(By.TAG_NAME, "mark"))
        self.assertGreater(marks_in(blocks[0]), 0)
        self.assertEqual(marks_in(blocks[-1]), 0)
        self.driver.execute_script("arguments[0].scrollTop = arguments[0].scrollHeight", converted)
        WebDriverWait(self.driver, 60).until(lambda d: marks_in(blocks[-1]) > 0)
        # Every block marked gives the marks the count line counts.
        self.driver.execute_script("""
            const pre = arguments[0];
            for (const block of pre.querySelectorAll('.lines')) block.dispatchEvent(
                Object.assign(new Event('contentvisibilityautostatechange'), {skipped: false}));""", converted)
        count = self.driver.find_element(By.CSS_SELECTOR, "#results .count").text
        marks = len(converted.find_elements(By.TAG_NAME, "mark"))
        kept = len(converted.find_elements(By.CLASS_NAME, "kept"))
        self.assertEqual(count, "%d words replaced, %d kept by guard rows" % (marks, kept))
        self.assertEqual(converted.text.replace("\n", "\r\n") + "\r\n", self.download(self.download_links()[0]).decode("latin-1"))


if __name__ == "__main__":
    page_support.run()
