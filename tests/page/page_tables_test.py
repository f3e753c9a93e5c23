"""Tables in the page: a damaged one refused in the command line's words, a short program refused, Back to English with
the reversed table, and a table edited, checked live, saved, and then used by the command line."""

import subprocess

from selenium.webdriver.common.by import By
from selenium.webdriver.support import expected_conditions
from selenium.webdriver.support.ui import Select, WebDriverWait

import page_support
from page_support import TABLES, WORDSWAP_TABLE, PageTestCase, command_line
from programs import HEADER, BODY, lines_with

FRENCH_TEXT = page_support.SOURCE / "examples" / "tables" / "FRENCH.txt"


def tool(*args, cwd=None):
    return subprocess.run([WORDSWAP_TABLE, *map(str, args)], capture_output=True, cwd=cwd, timeout=60)


class Tables(PageTestCase):
    def test_a_damaged_table_is_refused_in_the_command_lines_words(self):
        program = self.write("PROG.TXT", lines_with(HEADER + BODY, b"\r\n"))
        self.choose_programs(program)
        self.assertEqual(len(self.download_links()), 1)
        table = bytearray((TABLES / "FRENCH.bin").read_bytes())
        table[10 * 128:10 * 128 + 2] = b"\xff\x00"  # record 11 claims 255 bytes
        self.write("BAD.bin", bytes(table))
        _, errors, status = command_line("BAD.bin", program, cwd=self.scratch)
        self.assertEqual(status, 1)
        self.assertEqual(errors, "wordswap: BAD.bin: damaged table: record 11 has length 255 (at most 126)\n")
        self.element("table-file").send_keys(str(self.scratch / "BAD.bin"))
        WebDriverWait(self.driver, 60).until(lambda d: self.problems())
        self.assertEqual(self.problems(), errors[len("wordswap: "):].strip())
        self.assertEqual(self.download_links(), [], "an earlier result's Download goes too")
        # The table in use stays what it was: what is edited and saved is the table the status names.
        self.assertEqual(self.element("table-in-use").text, "Table in use: French (sample table)")
        self.assertEqual(Select(self.element("language")).first_selected_option.get_attribute("value"), "FRENCH")
        self.element("edit").click()
        self.assertEqual(self.entry_inputs(1)[1].get_attribute("value"), self.french_foreign(1))
        self.element("save").click()
        saved = [link.get_attribute("download") for link in self.element("saved").find_elements(By.TAG_NAME, "a")]
        self.assertEqual(saved, ["FRENCH.bin", "FRENCH.txt"])
        # Another table chosen is used again.
        self.until_converted(lambda: self.choose_language("GERMAN"))
        self.assertEqual(self.problems(), "")
        self.assertEqual(len(self.download_links()), 1)

    def test_a_program_shorter_than_its_header_is_refused(self):
        good = self.write("GOOD.TXT", lines_with(HEADER + BODY, b"\r\n"))
        short = self.write("SHORT.TXT", lines_with(HEADER[:3], b"\r\n"))
        self.choose_programs(good)
        self.choose_programs(short)
        self.assertEqual(self.download_links(), [], "no Download for it, and the earlier one's gone")
        refusal = self.driver.find_element(By.CSS_SELECTOR, "#results .refusal").text
        self.assertEqual(refusal, "SHORT.TXT: not a TI-89 text program: it has 3 lines, fewer than its 5 header lines")
        _, errors, status = command_line(TABLES / "FRENCH.bin", "SHORT.TXT", cwd=self.scratch)
        if status != 0:  # a run for scripts that refuses it says the same
            self.assertEqual(errors, "wordswap: " + refusal + "\n")

    def test_back_to_english_gives_the_program_back(self):
        original = lines_with(HEADER + BODY, b"\r\n")
        program = self.write("PROG.TXT", original)
        self.choose_programs(program)
        converted = self.write("CONVERTED.TXT", self.download(self.download_links()[0]))
        self.assertNotEqual(converted.read_bytes(), original)
        self.choose_programs(converted)
        self.until_converted(lambda: self.element("back").click())
        back = self.download(self.download_links()[0])
        self.assertEqual(back, original)
        self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, ".reversed").text,
                         "The reversed table: no problems found.")
        # As the table tool's reversed table converts it.
        self.assertEqual(tool("reverse", TABLES / "FRENCH.bin", self.scratch / "REV.bin").returncode, 0)
        self.assertEqual(command_line(self.scratch / "REV.bin", converted)[0], back)

    def test_back_to_english_shows_what_no_order_makes_safe(self):
        # Two English words that become the same foreign word cannot be told apart on the way back.
        own = self.write("OWN.txt", FRENCH_TEXT.read_bytes().replace(b"\nText\tFR_TEXT", b"\nText\tFR_DISP"))
        program = self.write("PROG.TXT", lines_with(HEADER + BODY, b"\r\n"))
        self.element("table-file").send_keys(str(own))
        WebDriverWait(self.driver, 60).until(lambda d: "OWN.txt" in self.element("table-in-use").text)
        self.choose_programs(program)
        self.until_converted(lambda: self.element("back").click())
        self.assertEqual(tool("build", own, self.scratch / "OWN.bin").returncode, 0)
        reversed_run = tool("reverse", self.scratch / "OWN.bin", self.scratch / "REV.bin")
        self.assertEqual(reversed_run.returncode, 1)
        prefix = "wordswap-table: %s: " % (self.scratch / "REV.bin")
        expected = [line[len(prefix):] for line in reversed_run.stderr.decode().splitlines()]
        self.assertTrue(expected)
        shown = [item.text for item in self.driver.find_elements(By.CSS_SELECTOR, ".reversed li")]
        self.assertEqual(shown, expected)
        self.assertEqual(self.download(self.download_links()[0]), command_line(self.scratch / "REV.bin", program)[0])

    def entry_inputs(self, entry):
        row = self.element("entry-%d" % entry)
        return row.find_elements(By.TAG_NAME, "input")

    def french_foreign(self, entry):
        lines = [l for l in FRENCH_TEXT.read_text().splitlines() if l and not l.startswith("#")]
        return lines[entry - 1].split("\t")[1]

    def entry_of(self, english):
        for line_number, line in enumerate(l for l in FRENCH_TEXT.read_text().splitlines()
                                           if l and not l.startswith("#")):
            if line.split("\t")[0] == english:
                return line_number + 1
        raise AssertionError(english)

    def test_a_table_edited_and_saved_converts_in_the_command_line_as_in_the_page(self):
        program = self.write("PROG.TXT", lines_with(HEADER + BODY, b"\r\n"))
        self.choose_programs(program)
        self.element("edit").click()
        self.assertTrue(self.element("editor").is_displayed())
        self.assertEqual(self.element("findings").text, "273 entries, no problems found")
        disp = self.entry_of("Disp")
        english, foreign = self.entry_inputs(disp)
        self.assertEqual((english.get_attribute("value"), foreign.get_attribute("value")), ("Disp", "FR_DISP"))
        # A foreign word with a byte above 127, typed as its Latin-1 character.
        self.until_converted(lambda: (foreign.clear(), foreign.send_keys("AFFICH\u00c9")))
        converted_view = self.driver.find_element(By.CSS_SELECTOR, "#results .views figure:last-child pre")
        self.assertIn("AFFICH\u00c9", converted_view.text)
        # Findings, live beside the entries they concern: Dis, the English word
        # of an earlier entry, inside later ones (Disp).
        dispg = self.entry_of("DispG")
        self.assertLess(dispg, disp)
        earlier_english, _ = self.entry_inputs(dispg)
        self.until_converted(lambda: (earlier_english.clear(), earlier_english.send_keys("Dis")))
        notes = self.element("entry-%d" % dispg).find_element(By.CLASS_NAME, "notes").text
        self.assertIn("entries %d and %d" % (dispg, disp), self.element("entry-%d" % disp).text)
        self.assertNotEqual(notes, "")
        # Saved as a table file and as its text.
        self.element("save").click()
        links = {link.get_attribute("download"): link for link in self.element("saved").find_elements(By.TAG_NAME, "a")}
        self.assertEqual(sorted(links), ["FRENCH.bin", "FRENCH.txt"])
        saved = self.write("SAVED.bin", self.download(links["FRENCH.bin"]))
        text = self.write("SAVED.txt", self.download(links["FRENCH.txt"]))
        page_result = self.download(self.driver.find_element(By.CSS_SELECTOR, "#results a.download"))
        expected, errors, status = command_line(saved, program)
        self.assertEqual(status, 0, errors)
        self.assertEqual(page_result, expected)
        self.assertIn("AFFICH\xc9".encode("latin-1"), saved.read_bytes())
        self.assertEqual(tool("build", text, self.scratch / "REBUILT.bin").returncode, 0)
        self.assertEqual((self.scratch / "REBUILT.bin").read_bytes(), saved.read_bytes())
        # The findings beside the entries and above them are the table tool's.
        check = tool("check", "SAVED.bin", cwd=self.scratch)
        self.assertEqual(check.returncode, 1)
        expected_findings = [line[len("SAVED.bin: "):] for line in check.stdout.decode().splitlines()]
        shown = [item.text for item in self.element("findings").find_elements(By.CSS_SELECTOR, "li a")]
        self.assertEqual(shown, expected_findings)
        self.assertIn(expected_findings[0], notes)

    def test_an_edited_table_gives_way_to_another_only_when_the_user_says_so(self):
        self.element("edit").click()
        _, foreign = self.entry_inputs(1)
        foreign.send_keys("X")
        WebDriverWait(self.driver, 60).until(lambda d: "edited" in self.element("table-in-use").text)
        own = self.write("OWN.txt", FRENCH_TEXT.read_bytes())
        language = Select(self.element("language"))
        for answer_yes in (False, True):
            language.select_by_value("GERMAN")
            question = WebDriverWait(self.driver, 60).until(expected_conditions.alert_is_present())
            self.assertEqual(question.text, "The edited table is not saved. Take the German sample table instead?")
            if answer_yes:
                question.accept()
                WebDriverWait(self.driver, 60).until(lambda d: "German" in self.element("table-in-use").text)
                break
            question.dismiss()
            self.assertEqual(language.first_selected_option.get_attribute("value"), "FRENCH", "the choice shown stays")
            self.assertEqual(self.element("table-in-use").text, "Table in use: French (sample table), edited")
            self.element("table-file").send_keys(str(own))
            question = WebDriverWait(self.driver, 60).until(expected_conditions.alert_is_present())
            self.assertEqual(question.text, "The edited table is not saved. Take the table OWN.txt instead?")
            question.dismiss()
            self.assertEqual(self.element("table-in-use").text, "Table in use: French (sample table), edited")
            self.assertEqual(foreign.get_attribute("value"), self.french_foreign(1) + "X", "the edit stays")
        self.assertEqual(self.element("table-in-use").text, "Table in use: German (sample table)")

    def test_leaving_with_unsaved_edits_asks_first(self):
        # Headless Chromium answers the question itself; its DevTools events
        # tell that it was asked.
        self.element("edit").click()
        _, foreign = self.entry_inputs(1)
        foreign.send_keys("X")
        self.browser_events("Page.javascriptDialogOpening")
        self.driver.execute_script("setTimeout(() => { location.href = 'about:blank'; }, 0)")
        WebDriverWait(self.driver, 60).until(lambda d: d.current_url == "about:blank")
        asked = self.browser_events("Page.javascriptDialogOpening")
        self.assertEqual([event["type"] for event in asked], ["beforeunload"])
        # Saved, it leaves without asking.
        self.open_page()
        self.element("edit").click()
        _, foreign = self.entry_inputs(1)
        foreign.send_keys("X")
        self.element("save").click()
        self.download(self.element("saved").find_elements(By.TAG_NAME, "a")[0])
        self.driver.execute_script("setTimeout(() => { location.href = 'about:blank'; }, 0)")
        WebDriverWait(self.driver, 60).until(lambda d: d.current_url == "about:blank")
        self.assertEqual(self.browser_events("Page.javascriptDialogOpening"), [])


if __name__ == "__main__":
    page_support.run()
