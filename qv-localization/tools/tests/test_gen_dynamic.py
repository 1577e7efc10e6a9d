"""The dynamic phrase generator refuses a variant table that the catalogue does not bear out, and
writes the expected text of every variant from the catalogue's own data."""

import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import gen_dynamic  # noqa: E402

OTHERS = ["de", "eo", "es-ES", "fr", "it", "ja", "ko", "nl", "pt-BR", "ru", "zh-CN", "zh-TW"]
ENGLISH = "english = [" + ", ".join(f'"{l}"' for l in OTHERS) + "]\n"
CATALOGUE = (
    f'[MoreActions]\n{ENGLISH}en-US = "More Actions"\n'
    f'[Ok]\n{ENGLISH}en-US = "OK"\n'
    f'[Other]\n{ENGLISH}en-US = "Other way"\n'
    f'[Named]\nargs = ["text"]\n{ENGLISH}en-US = "Hello {{1}}"\n'
    f'[Items]\nargs = ["count"]\n{ENGLISH}en-US = {{ one = "{{1}} item", other = "{{1}} items" }}\n'
    f'[Page]\nargs = ["u32", "u32"]\n{ENGLISH}en-US = "Page {{1}} of {{2}}"\n'
    f'[Body]\nargs = ["text", "text"]\n{ENGLISH}en-US = "Open {{1}} or {{2}}"\n'
    f'[Score]\nargs = ["count", "text"]\n{ENGLISH}en-US = "Score {{1}}: {{2}}"\n')
GOOD = ("0 Ok\n1 Empty empty\n2 Ok2 = Ok\n3 Named text\n4 Items count\n5 Page first=count second=count\n"
        "6 Body text +Other\n7 Score first=count second=text\n[styled]\n0 Other any\n1 Ok\n")


def run(table: str, out: str) -> tuple[int, str]:
    with tempfile.TemporaryDirectory() as d:
        cat = os.path.join(d, "c.toml")
        tab = os.path.join(d, "t.txt")
        with open(cat, "w", encoding="utf-8") as f:
            f.write(CATALOGUE)
        with open(tab, "w", encoding="utf-8") as f:
            f.write(table)
        err = io.StringIO()
        with contextlib.redirect_stderr(err):
            rc = gen_dynamic.main(["--out", out, "--parts", "2", "--variants", tab, cat])
        return rc, err.getvalue()


class GenDynamicTest(unittest.TestCase):
    def test_expected_texts_come_from_the_catalogue(self):
        with tempfile.TemporaryDirectory() as out:
            rc, err = run(GOOD, out)
            self.assertEqual(rc, 0, err)
            with open(os.path.join(out, "tests", "dynamic_cases.inc"), encoding="utf-8") as f:
                cases = f.read()
            for expected in ('"OK"}', '{1, "{\\"type\\":\\"Empty\\"}", ""}', '"Hello T1"', '"7 items"',
                             '"Page 7 of 9"', '"Open T1 or Other way"', '"Score 7: T2"'):
                self.assertIn(expected, cases)
            self.assertTrue(os.path.exists(os.path.join(out, "src", "dispatch_1.cpp")))

    def test_refuses_what_the_catalogue_does_not_bear_out(self):
        bad = [
            ("0 Ok\n1 Missing\n", "the catalogue has no phrase Missing"),
            ("0 Ok\n1 Named\n", "carries (nothing) but the phrase Named takes (text)"),
            ("0 Ok\n1 Named count\n", "carries (count) but the phrase Named takes (text)"),
            ("0 Ok\n1 Score first=text second=count\n", "carries (text, count) but the phrase Score takes (count, text)"),
            ("0 Ok\n1 Body text\n", "carries (text) but the phrase Body takes (text, text)"),
            ("0 Ok\n1 Body text +Named\n", "Named must be a catalogue phrase without arguments"),
            ("0 Ok\n2 Other\n", "variant number 2, expected 1"),
            ("0 Ok\n1 Ok\n", "variant name used twice"),
            ("0 Ok\n[styled]\n0 Missing\n", "the catalogue has no phrase Missing"),
            # An error shows at most 64 characters of a value, then "…" and its length in bytes.
            ("0 Ok\n1 " + "é" * 70 + "\n", "cannot read the line '1 " + "é" * 62 + "…' (142 bytes)"),
            ("0 Ok\n1 " + "M" * 100 + "\n", "the catalogue has no phrase " + "M" * 64 + "… (100 bytes)"),
            ("0 Ok\n1 Named first=" + "x" * 100 + "\n", "cannot read the field 'first=" + "x" * 58 + "…' (106 bytes)"),
        ]
        for table, message in bad:
            with self.subTest(table=table), tempfile.TemporaryDirectory() as out:
                rc, err = run(table, out)
                self.assertEqual(rc, 1)
                self.assertIn(message, err)
                self.assertFalse(os.path.exists(os.path.join(out, "src")))


if __name__ == "__main__":
    unittest.main()
