"""The generator refuses each kind of bad data with the file, phrase and locale named."""

import contextlib
import glob
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import gen_catalogue  # noqa: E402

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")
OTHERS = ["de", "eo", "es-ES", "fr", "it", "ja", "ko", "nl", "pt-BR", "ru", "zh-CN", "zh-TW"]

MORE_ACTIONS = '[MoreActions]\nenglish = [{}]\nen-US = "More Actions"\n'.format(", ".join(f'"{l}"' for l in OTHERS))


def english_but(*given):
    return "english = [" + ", ".join(f'"{l}"' for l in OTHERS if l not in given) + "]\n"


# (what is wrong, TOML text of a file "bad.toml", fragment the message must hold)
BAD = [
    ("locale neither given nor english", '[P]\nenglish = ["eo"]\nen-US = "A"\n', "phrase P, locale de: neither given nor listed in english"),
    ("locale given and english", '[P]\n' + english_but() + 'en-US = "A"\nde = "B"\n', "phrase P, locale de: given a text and also listed in english"),
    ("missing English", '[P]\n' + english_but("de") + 'de = "B"\n', "phrase P, locale en-US: the English text is missing"),
    ("empty text", '[P]\n' + english_but("de") + 'en-US = "A"\nde = ""\n', "phrase P, locale de: empty text"),
    ("placeholder set differs", '[P]\nargs = ["text"]\n' + english_but("fr") + 'en-US = "A {1}"\nfr = "B"\n',
     "phrase P, locale fr: placeholders none differ from the English ones {{1}}"),
    ("placeholder out of range", '[P]\nargs = ["text"]\n' + english_but() + 'en-US = "A {1} {2}"\n',
     "phrase P, locale en-US: placeholder {2} but the phrase has 1 argument(s)"),
    ("argument unused", '[P]\nargs = ["text", "text"]\n' + english_but() + 'en-US = "A {1}"\n', "argument {2} is used by no English form"),
    ("missing plural form", '[P]\nargs = ["count"]\n' + english_but("ru") + 'en-US = { one = "{1} a", other = "{1} b" }\nru = { one = "{1} x", many = "{1} y" }\n',
     "phrase P, locale ru: missing plural form 'few'"),
    ("form foreign to the locale", '[P]\nargs = ["count"]\n' + english_but("fr") + 'en-US = { one = "{1} a", other = "{1} b" }\nfr = { one = "{1} x", other = "{1} y", few = "{1} z" }\n',
     "phrase P, locale fr: unknown plural form 'few'"),
    ("forms where one text serves", '[P]\nargs = ["count"]\n' + english_but("ja") + 'en-US = { one = "{1} a", other = "{1} b" }\nja = { one = "{1} x", other = "{1} y" }\n',
     "phrase P, locale ja: this locale has one form for every count"),
    ("forms without a count", '[P]\n' + english_but() + 'en-US = { one = "a", other = "b" }\n', "phrase P, locale en-US: plural forms need a count argument"),
    ("unknown alias", '[P]\nsame_as = "Nowhere"\n', "phrase P: same_as names an unknown phrase 'Nowhere'"),
    ("alias cycle", '[P]\nsame_as = "Q"\n[Q]\nsame_as = "P"\n', "same_as forms a cycle"),
    ("alias with texts", '[P]\nsame_as = "MoreActions"\nen-US = "A"\n', "phrase P: a phrase with same_as holds nothing else but c_code"),
    ("unknown key", '[P]\n' + english_but() + 'en-US = "A"\nen = "B"\n', "phrase P: unknown key 'en'"),
    ("unknown english locale", '[P]\nenglish = ["pt"]\nen-US = "A"\n', "english lists 'pt'"),
    ("unknown argument type", '[P]\nargs = ["string"]\n' + english_but() + 'en-US = "{1}"\n', "unknown argument type 'string'"),
    ("two counts", '[P]\nargs = ["count", "count"]\n' + english_but() + 'en-US = "{1} {2}"\n', "at most one count argument"),
    ("single with other locales", '[P]\nsingle = true\nen-US = "A"\nde = "B"\n', "phrase P, locale de: a single-text phrase gives only its en-US text"),
    ("raw no-break space", '[P]\n' + english_but("fr") + 'en-US = "A ?"\nfr = "A\u00a0?"\n', "bad.toml:4: phrase P: invisible character U+00A0 written raw; write it as \\u00A0"),
    ("raw line feed", '[P]\n' + english_but() + 'en-US = """A\nB"""\n', "multi-line strings are not allowed"),
    ("NUL character", '[P]\n' + english_but() + 'en-US = "A\\u0000B"\n', "phrase P, locale en-US: the text holds a NUL character"),
    ("c_code out of range", '[P]\nc_code = [49]\n' + english_but() + 'en-US = "A"\n', "phrase P: c_code 49 out of range (0 to 48)"),
    ("c_code used twice", '[P]\nc_code = [3]\n' + english_but() + 'en-US = "A"\n[Q]\nc_code = [3]\n' + english_but() + 'en-US = "B"\n', "phrase Q: c_code 3 already used by P"),
    ("c_code with arguments", '[P]\nc_code = [3]\nargs = ["text"]\n' + english_but() + 'en-US = "{1}"\n', "a phrase with arguments cannot have a c_code"),
    ("not TOML", '[P\n', "bad.toml: not valid TOML"),
    ("bad name", '["P-1"]\n' + english_but() + 'en-US = "A"\n', "phrase P-1: the name is not a valid C++ identifier"),
]


def run(files, out):
    err = io.StringIO()
    with contextlib.redirect_stderr(err):
        rc = gen_catalogue.main(["--out", out] + files)
    return rc, err.getvalue()


class BadData(unittest.TestCase):
    def test_each_kind_is_refused_with_its_place(self):
        with tempfile.TemporaryDirectory() as d:
            base = os.path.join(d, "base.toml")
            with open(base, "w", encoding="utf-8") as f:
                f.write(MORE_ACTIONS)
            for what, text, fragment in BAD:
                with self.subTest(what):
                    bad = os.path.join(d, "bad.toml")
                    with open(bad, "w", encoding="utf-8") as f:
                        f.write(text)
                    rc, err = run([base, bad], os.path.join(d, "out"))
                    self.assertEqual(rc, 1)
                    self.assertIn(os.path.join(d, "bad.toml"), err)
                    self.assertIn(fragment, err)
                    self.assertFalse(os.path.exists(os.path.join(d, "out")), "nothing is written on error")

    def test_duplicate_name_across_files(self):
        with tempfile.TemporaryDirectory() as d:
            a, b = os.path.join(d, "a.toml"), os.path.join(d, "b.toml")
            for path in (a, b):
                with open(path, "w", encoding="utf-8") as f:
                    f.write(MORE_ACTIONS)
            rc, err = run([a, b], os.path.join(d, "out"))
            self.assertEqual(rc, 1)
            self.assertIn(f"{b}: phrase MoreActions: duplicate name (also in {a})", err)

    def test_missing_more_actions(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "a.toml")
            with open(path, "w", encoding="utf-8") as f:
                f.write('[P]\n' + english_but() + 'en-US = "A"\n')
            rc, err = run([path], os.path.join(d, "out"))
            self.assertEqual(rc, 1)
            self.assertIn("phrase MoreActions: missing", err)


class GoodData(unittest.TestCase):
    def test_fixtures_generate_and_store_each_text_once(self):
        with tempfile.TemporaryDirectory() as d:
            files = sorted(glob.glob(os.path.join(FIXTURES, "*.toml")))
            rc, err = run(files, d)
            self.assertEqual((rc, err), (0, ""))
            with open(os.path.join(d, "src", "catalogue_data.cpp"), encoding="utf-8") as f:
                data = f.read()
            # "Quit Quit" appears once although two phrases and twelve locales use it.
            self.assertEqual(data.count("Quit Quit"), 1)
            for stem in ("basics", "counts"):
                self.assertTrue(os.path.exists(os.path.join(d, "include", "qv_localization", "catalogue", f"{stem}.hpp")))

    def test_blob_layout(self):
        blob = gen_catalogue.Blob()
        self.assertEqual(blob.add_plain("Quit"), (0, 4))
        self.assertEqual(blob.add_plain("Quit"), (0, 4))
        self.assertEqual(blob.add_plain("Esci"), (9, 4))
        self.assertEqual(bytes(blob.data), b"Quit QuitEsci Esci")
        # A template is pieces: a literal in the store, then an argument number (0: none). A
        # literal equal to a plain text reuses that text's bytes.
        self.assertEqual(blob.add_template(["Esci"]), (0, 1))
        self.assertEqual(blob.add_template(["A ", 1, "!"]), (1, 2))
        self.assertEqual(blob.add_template([1]), (3, 1))
        self.assertEqual(blob.pieces, [(9, 4, 0), (18, 2, 1), (20, 1, 0), (0, 0, 1)])
        self.assertEqual(bytes(blob.data[18:]), b"A !")

    def test_scaled_catalogue_adds_copies_that_share_the_stored_texts(self):
        files = sorted(glob.glob(os.path.join(FIXTURES, "*.toml")))
        with tempfile.TemporaryDirectory() as d:
            plain, scaled = os.path.join(d, "plain"), os.path.join(d, "scaled")
            self.assertEqual(run(files, plain), (0, ""))
            self.assertEqual(run(["--scale-to", "100"] + files, scaled), (0, ""))
            stats = {}
            for name, out in (("plain", plain), ("scaled", scaled)):
                with open(os.path.join(out, "catalogue_stats.txt"), encoding="utf-8") as f:
                    stats[name] = f.read().splitlines()
            self.assertTrue(stats["scaled"][0].startswith("phrases 100:"), stats["scaled"][0])
            # The copies hold the same texts, which the store keeps once.
            self.assertEqual(stats["scaled"][1], stats["plain"][1])
            with open(os.path.join(scaled, "include", "qv_localization", "catalogue", "basics.hpp"),
                      encoding="utf-8") as f:
                header = f.read()
            self.assertIn("using ExitMenuTitle_Copy1 = detail::Plain<", header)

    def test_an_alias_of_an_alias_takes_the_last_ones_texts_in_either_file_order(self):
        target = '[R]\nargs = ["text"]\n' + english_but("de") + 'en-US = "A {1}"\nde = "B {1}"\n'
        aliases = ['[P]\nsame_as = "Q"\n', '[Q]\nsame_as = "R"\n']
        # The real catalogue lists the named alias first; here the other order comes first.
        for order in (aliases, aliases[::-1]):
            with self.subTest(first=order[0].split("]")[0][1:]), tempfile.TemporaryDirectory() as d:
                path = os.path.join(d, "a.toml")
                with open(path, "w", encoding="utf-8") as f:
                    f.write(MORE_ACTIONS + "".join(order) + target)
                errors = gen_catalogue.Errors()
                phrases = gen_catalogue.resolve(gen_catalogue.read_file(path, errors), errors, 49)
                self.assertEqual(errors.messages, [])
                by_name = {p.name: p for p in phrases}
                for alias in ("P", "Q"):
                    self.assertEqual((by_name[alias].args, by_name[alias].texts), (by_name["R"].args, by_name["R"].texts))
                self.assertEqual(run([path], os.path.join(d, "out")), (0, ""))

if __name__ == "__main__":
    unittest.main()
