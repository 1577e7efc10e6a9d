"""The terminology check finds ruled-out renderings in translated texts only, honours the
exemptions, names locale, phrase and rule, and finds nothing in the real catalogue."""

import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import check_terms  # noqa: E402

RULES = """
[[rule]]
id = "ellipsis"
locales = ["fr", "ru", "zh-CN"]
pattern = '\\.\\.\\.'
use = "“…”"
reason = "one ellipsis"

[[rule]]
id = "encrypt-fr"
locales = ["fr"]
pattern = '(?i)crypté'
use = "“chiffré”"
reason = "one verb"

[[rule]]
id = "heading-fr"
locales = ["fr"]
phrase = 'Header$'
pattern = '\\?$'
use = "a noun phrase"
reason = "headings are not questions"
"""

CATALOGUE = """
[Loading]
english = ["eo"]
en-US = "Loading..."
fr = "Chargement..."
ru = "Загрузка…"
zh-CN = "正在加载..."

[Shown]
english = ["fr", "ru"]
en-US = "Shown..."
zh-CN = "显示…"

[Alias]
same_as = "Loading"

[Single]
single = true
en-US = "Only..."

[Counted]
args = ["count"]
en-US = { one = "{1} file...", other = "{1} files..." }
ru = { one = "{1} файл…", few = "{1} файла...", many = "{1} файлов…" }

[Tag]
fr = "Crypté..."

[SignInHeader]
fr = "Comment ?"

[SignInTitle]
fr = "Comment ?"
"""


class CheckTermsTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.rules = self.write("rules.toml", RULES)
        self.cat = self.write("area.toml", CATALOGUE)

    def write(self, name, text):
        path = os.path.join(self.dir.name, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def run_check(self, exemptions=""):
        ex = self.write("exemptions.txt", exemptions)
        out, err = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            rc = check_terms.main(["--rules", self.rules, "--exemptions", ex, self.cat])
        return rc, out.getvalue(), err.getvalue()

    def found(self, exemptions=""):
        rules = check_terms.load_rules(self.rules)
        ex = check_terms.load_exemptions(self.write("exemptions.txt", exemptions), rules)
        return {(f.locale, f.phrase, f.form, f.rule.id) for f in check_terms.check([self.cat], rules, ex)}

    def test_only_translated_texts_are_checked(self):
        # en-US, locales listed in english, aliases and single-text phrases are not translations.
        self.assertEqual(self.found(), {
            ("fr", "Loading", None, "ellipsis"),
            ("zh-CN", "Loading", None, "ellipsis"),
            ("ru", "Counted", "few", "ellipsis"),
            ("fr", "Tag", None, "ellipsis"),
            ("fr", "Tag", None, "encrypt-fr"),
            ("fr", "SignInHeader", None, "heading-fr"),
        })

    def test_exemptions_whole_text_or_named_rules(self):
        found = self.found("# fixed texts\nLoading fr\nTag fr encrypt-fr\n\nNowhere de  # not in this catalogue\n")
        self.assertNotIn(("fr", "Loading", None, "ellipsis"), found)
        self.assertIn(("zh-CN", "Loading", None, "ellipsis"), found)
        self.assertIn(("fr", "Tag", None, "ellipsis"), found)
        self.assertNotIn(("fr", "Tag", None, "encrypt-fr"), found)

    def test_report_names_locale_phrase_and_rule(self):
        rc, out, _ = self.run_check()
        self.assertEqual(rc, 1)
        self.assertIn("fr: 4 text(s) use a ruled-out rendering", out)
        self.assertIn("area.toml: phrase Counted, form few: rule ellipsis: found '...'; use “…” (one ellipsis)", out)
        self.assertIn("area.toml: phrase Tag: rule encrypt-fr: found 'Crypté'; use “chiffré” (one verb)", out)
        # Locales come in catalogue order, each once.
        self.assertLess(out.index("fr:"), out.index("ru:"))
        self.assertLess(out.index("ru:"), out.index("zh-CN:"))

    def test_clean_catalogue_passes_silently(self):
        rc, out, _ = self.run_check("Loading fr\nLoading zh-CN\nCounted ru\nTag fr\nSignInHeader fr\n")
        self.assertEqual((rc, out), (0, ""))

    def test_bad_rules_and_exemptions_are_refused(self):
        cases = [
            ("rules", RULES.replace('"ru", "zh-CN"', '"ru", "zh"'), "locales must be among"),
            ("rules", RULES.replace("'(?i)crypté'", "'(crypté'"), "bad pattern"),
            ("rules", RULES.replace('id = "heading-fr"', 'id = "ellipsis"'), "id used twice"),
            ("rules", RULES.replace('reason = "one verb"', 'why = "one verb"'), "unknown keys ['why']"),
            ("exemptions", "Loading\n", "expected 'Phrase locale [rule-id ...]'"),
            ("exemptions", "Loading fr no-such-rule\n", "unknown rule id(s) no-such-rule"),
            ("exemptions", "Loading fr\nLoading fr ellipsis\n", "Loading fr is listed twice"),
        ]
        for what, text, message in cases:
            with self.subTest(message):
                if what == "rules":
                    self.rules = self.write("bad_rules.toml", text)
                    rc, _, err = self.run_check()
                    self.rules = self.write("rules.toml", RULES)
                else:
                    rc, _, err = self.run_check(text)
                self.assertEqual(rc, 2)
                self.assertIn(message, err)

    def test_real_catalogue_uses_no_ruled_out_rendering(self):
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            rc = check_terms.main([])
        self.assertEqual(rc, 0, "\n" + out.getvalue())


if __name__ == "__main__":
    unittest.main()
