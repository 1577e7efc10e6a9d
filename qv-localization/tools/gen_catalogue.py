#!/usr/bin/env python3
"""Checks the phrase catalogue and turns it into C++.

Usage: gen_catalogue.py --out DIR [--c-codes N] [--scale-to N] FILE.toml...

Every error names the file, the phrase and the locale; all errors of a run are reported
together and nothing is written when there is one. Python standard library only.
"""

from __future__ import annotations

import argparse
import os
import re
import sys
import tomllib
from dataclasses import dataclass, field

LOCALES = ["en-US", "de", "eo", "es-ES", "fr", "it", "ja", "ko", "nl", "pt-BR", "ru", "zh-CN", "zh-TW"]
OTHER_LOCALES = LOCALES[1:]

# Plural rule family per locale: the forms a table may hold, the forms it must hold.
RULE_FAMILY = {
    "en-US": "en", "de": "en", "eo": "en", "es-ES": "en", "it": "en", "nl": "en",
    "fr": "fr", "pt-BR": "fr",
    "ru": "ru",
    "ja": "none", "ko": "none", "zh-CN": "none", "zh-TW": "none",
}
FORMS_ALLOWED = {"en": {"one", "other", "0"}, "fr": {"one", "other"}, "ru": {"one", "few", "many", "other"}}

# The plural families of qv_plural_rules (PluralFamilyN) that pick a locale's template, with their
# forms in the family's order; an exact "0" form, where a phrase has one, follows them.
FAMILY_FORMS = {0: ("other",), 1: ("one", "other"), 2: ("one", "other"), 7: ("one", "few", "many", "other")}
FAMILY_OF = {"en": 1, "fr": 2, "ru": 7}
# The run time's rule codes (detail::PluralRule), by number: a family, with or without the exact
# "0" form; None is the single template. The generated code checks both tables at compile time.
RULES = [None, (0, True), (1, False), (1, True), (2, False), (7, False)]


def rule_name(rule) -> str:
    return "kRuleNone" if rule is None else f"kRuleFamily{rule[0]}{'Zero' if rule[1] else ''}"

# Argument type -> C++ parameter type of the phrase's constructor.
ARG_TYPES = {
    "text": "detail::TextArg",
    "count": "std::uint32_t",
    "u32": "std::uint32_t",
    "u16": "std::uint16_t",
    "u8": "std::uint8_t",
    "i32": "std::int32_t",
    "i16": "std::int16_t",
    "i8": "std::int8_t",
    "f64": "double",
    "f32": "float",
    "bool": "bool",
}
MAX_ARGS = 9
# detail::ArgKind, by number; the generated code checks the numbers at compile time.
ARG_KINDS = ["Text", "Unsigned", "Signed", "Double", "Float", "Bool"]
KIND_OF = {"text": "Text", "count": "Unsigned", "u32": "Unsigned", "u16": "Unsigned", "u8": "Unsigned",
           "i32": "Signed", "i16": "Signed", "i8": "Signed", "f64": "Double", "f32": "Float", "bool": "Bool"}
META_KEYS = {"args", "single", "english", "same_as", "c_code"}

# Characters a reader cannot see or easily confuses: the data must write them as \u escapes.
INVISIBLE = {
    "\t": "\\t", "\u00a0": "\\u00A0", "\u00ad": "\\u00AD", "\u2007": "\\u2007", "\u2009": "\\u2009",
    "\u200a": "\\u200A", "\u200b": "\\u200B", "\u200c": "\\u200C", "\u200d": "\\u200D",
    "\u202f": "\\u202F", "\u2060": "\\u2060", "\u3000": "\\u3000", "\ufeff": "\\uFEFF",
}

NAME_RE = re.compile(r"[A-Za-z_][A-Za-z0-9_]*\Z")
PLACEHOLDER_RE = re.compile(r"\{([0-9]+)\}")
HEADER_RE = re.compile(r"\s*\[\s*\"?([^\]\"]+)\"?\s*\]")


class Errors:
    def __init__(self) -> None:
        self.messages: list[str] = []

    def add(self, file: str, phrase: str | None, locale: str | None, message: str) -> None:
        where = file
        if phrase is not None:
            where += f": phrase {phrase}"
        if locale is not None:
            where += f", locale {locale}"
        self.messages.append(f"{where}: {message}")


@dataclass
class Phrase:
    name: str
    file: str
    stem: str
    args: list[str] = field(default_factory=list)
    single: bool = False
    same_as: str | None = None
    c_codes: list[int] = field(default_factory=list)
    # locale -> list of (form, pieces); form "" for a plain text. Pieces: str or int (argument).
    texts: dict[str, list[tuple[str, list]]] = field(default_factory=dict)
    english: set[str] = field(default_factory=set)
    # filled when ids are assigned
    kind: str = ""
    id: int = -1

    @property
    def has_count(self) -> bool:
        return "count" in self.args


def parse_template(text: str, nargs: int, err, where) -> list | None:
    """Splits a text into literal pieces and argument numbers (1-based)."""
    pieces: list = []
    pos = 0
    ok = True
    for m in PLACEHOLDER_RE.finditer(text):
        n = int(m.group(1))
        if n < 1 or n > nargs:
            err(where, f"placeholder {{{m.group(1)}}} but the phrase has {nargs} argument(s)")
            ok = False
            continue
        if m.start() > pos:
            pieces.append(text[pos:m.start()])
        pieces.append(n)
        pos = m.end()
    if pos < len(text):
        pieces.append(text[pos:])
    return pieces if ok else None


def placeholders(pieces: list) -> set[int]:
    return {p for p in pieces if isinstance(p, int)}


def check_raw_source(path: str, raw: str, errors: Errors) -> None:
    """Refuses invisible characters written raw and multi-line strings (raw line feeds)."""
    phrase = None
    for lineno, line in enumerate(raw.splitlines(), 1):
        m = HEADER_RE.match(line)
        if m and not line.lstrip().startswith("#"):
            phrase = m.group(1).strip()
        if line.lstrip().startswith("#"):
            continue
        code = line
        for ch, escape in INVISIBLE.items():
            if ch in code:
                errors.add(f"{path}:{lineno}", phrase, None,
                           f"invisible character U+{ord(ch):04X} written raw; write it as {escape}")
        if '"""' in code or "'''" in code:
            errors.add(f"{path}:{lineno}", phrase, None,
                       "multi-line strings are not allowed; write line feeds as \\n")


def read_file(path: str, errors: Errors) -> list[Phrase]:
    try:
        with open(path, "rb") as f:
            raw_bytes = f.read()
    except OSError as e:
        errors.add(path, None, None, f"cannot read: {e.strerror}")
        return []
    try:
        raw = raw_bytes.decode("utf-8")
    except UnicodeDecodeError as e:
        errors.add(path, None, None, f"not valid UTF-8 at byte {e.start}")
        return []
    check_raw_source(path, raw, errors)
    try:
        data = tomllib.loads(raw)
    except tomllib.TOMLDecodeError as e:
        errors.add(path, None, None, f"not valid TOML: {e}")
        return []

    stem = os.path.splitext(os.path.basename(path))[0]
    phrases = []
    for name, table in data.items():
        p = read_phrase(path, stem, name, table, errors)
        if p is not None:
            phrases.append(p)
    return phrases


def read_phrase(path: str, stem: str, name: str, table, errors: Errors) -> Phrase | None:
    def err(locale, message):
        errors.add(path, name, locale, message)

    if not NAME_RE.match(name):
        err(None, "the name is not a valid C++ identifier")
        return None
    if not isinstance(table, dict):
        err(None, "a phrase must be a table")
        return None
    p = Phrase(name=name, file=path, stem=stem)
    for key in table:
        if key not in META_KEYS and key not in LOCALES:
            err(None, f"unknown key '{key}'")

    codes = table.get("c_code", [])
    if not isinstance(codes, list) or not all(isinstance(c, int) and not isinstance(c, bool) for c in codes):
        err(None, "c_code must be an array of integers")
    else:
        p.c_codes = codes

    if "same_as" in table:
        target = table["same_as"]
        if not isinstance(target, str):
            err(None, "same_as must be a phrase name")
            return None
        extra = [k for k in table if k not in ("same_as", "c_code")]
        if extra:
            err(None, f"a phrase with same_as holds nothing else but c_code (found {', '.join(extra)})")
        p.same_as = target
        return p

    args = table.get("args", [])
    if not isinstance(args, list) or not all(isinstance(a, str) for a in args):
        err(None, "args must be an array of type names")
        args = []
    for a in args:
        if a not in ARG_TYPES:
            err(None, f"unknown argument type '{a}' (known: {', '.join(ARG_TYPES)})")
    if args.count("count") > 1:
        err(None, "at most one count argument")
    if len(args) > MAX_ARGS:
        err(None, f"at most {MAX_ARGS} arguments")
    p.args = [a for a in args if a in ARG_TYPES]

    single = table.get("single", False)
    if not isinstance(single, bool):
        err(None, "single must be true or false")
        single = False
    p.single = single

    english = table.get("english", [])
    if not isinstance(english, list) or not all(isinstance(e, str) for e in english):
        err(None, "english must be an array of locale codes")
        english = []
    for e in english:
        if e not in OTHER_LOCALES:
            err(None, f"english lists '{e}', which is not one of {', '.join(OTHER_LOCALES)}")
        elif english.count(e) > 1:
            err(e, "listed twice in english")
    p.english = {e for e in english if e in OTHER_LOCALES}

    if "en-US" not in table:
        err("en-US", "the English text is missing")
        return None
    if p.single:
        if english:
            err(None, "a single-text phrase has no english list: its one text serves every locale")
        for loc in OTHER_LOCALES:
            if loc in table:
                err(loc, "a single-text phrase gives only its en-US text")
    else:
        for loc in OTHER_LOCALES:
            if loc in table and loc in p.english:
                err(loc, "given a text and also listed in english")
            elif loc not in table and loc not in p.english:
                err(loc, "neither given nor listed in english")

    english_set = None
    for loc in LOCALES:
        if loc not in table:
            continue
        forms = read_locale(p, loc, table[loc], err)
        if forms is None:
            continue
        p.texts[loc] = forms
        if loc == "en-US":
            english_set = set().union(*(placeholders(pc) for _, pc in forms))
            for n in range(1, len(p.args) + 1):
                if n not in english_set:
                    err(loc, f"argument {{{n}}} is used by no English form")
    if english_set is not None:
        count_arg = p.args.index("count") + 1 if p.has_count else None
        for loc, forms in p.texts.items():
            if loc == "en-US":
                continue
            union = set().union(*(placeholders(pc) for _, pc in forms))
            if union != english_set:
                err(loc, f"placeholders {fmt_set(union)} differ from the English ones {fmt_set(english_set)}")
                continue
            for form, pieces in forms:
                missing = english_set - placeholders(pieces) - {count_arg}
                if missing:
                    err(loc, f"form '{form}' lacks placeholder(s) {fmt_set(missing)}")
    return p


def fmt_set(s: set[int]) -> str:
    return "{" + ", ".join(f"{{{n}}}" for n in sorted(s)) + "}" if s else "none"


def read_locale(p: Phrase, loc: str, value, err) -> list | None:
    nargs = len(p.args)
    family = "en" if p.single else RULE_FAMILY[loc]

    def text_of(form, text):
        if not isinstance(text, str):
            err(loc, f"form '{form}' must be a text" if form else "the text must be a string or a table of plural forms")
            return None
        if text == "":
            err(loc, "empty text" if not form else f"empty text in form '{form}'")
            return None
        if "\0" in text:
            err(loc, "the text holds a NUL character")
            return None
        return parse_template(text, nargs, lambda _w, m: err(loc, m), None)

    if isinstance(value, str):
        pieces = text_of("", value)
        return None if pieces is None else [("", pieces)]
    if not isinstance(value, dict):
        err(loc, "the text must be a string or a table of plural forms")
        return None
    if not p.has_count:
        err(loc, "plural forms need a count argument")
        return None
    if family == "none":
        err(loc, "this locale has one form for every count: give a plain string")
        return None
    allowed = FORMS_ALLOWED[family]
    for form in value:
        if form not in allowed:
            err(loc, f"unknown plural form '{form}' (this locale takes {', '.join(sorted(allowed))})")
    required = {"en": set(), "fr": {"one", "other"}, "ru": {"one", "few", "many"}}[family]
    if family == "en":
        required = {"other"} | ({"one"} if "0" not in value else set())
    for form in sorted(required - set(value)):
        err(loc, f"missing plural form '{form}'")
    forms = []
    for form in ("one", "few", "many", "other", "0"):
        if form in value:
            pieces = text_of(form, value[form])
            if pieces is None:
                return None
            forms.append((form, pieces))
    if required - set(value) or set(value) - allowed:
        return None
    return forms


def resolve(phrases: list[Phrase], errors: Errors, c_code_limit: int | None) -> list[Phrase]:
    by_name: dict[str, Phrase] = {}
    for p in phrases:
        if p.name in by_name:
            errors.add(p.file, p.name, None, f"duplicate name (also in {by_name[p.name].file})")
            continue
        by_name[p.name] = p

    for p in by_name.values():
        if p.same_as is None:
            continue
        chain, t = [p.name], p
        while t is not None and t.same_as is not None:
            nxt = by_name.get(t.same_as)
            if nxt is None:
                if t is p:
                    errors.add(p.file, p.name, None, f"same_as names an unknown phrase '{p.same_as}'")
                t = None
            elif nxt.name in chain:
                errors.add(p.file, p.name, None, f"same_as forms a cycle: {' -> '.join(chain + [nxt.name])}")
                t = None
            else:
                chain.append(nxt.name)
                t = nxt
        if t is not None:
            p.args, p.single, p.texts, p.english = t.args, t.single, t.texts, t.english

    codes: dict[int, str] = {}
    for p in by_name.values():
        for c in p.c_codes:
            if c < 0 or (c_code_limit is not None and c >= c_code_limit):
                limit = f"0 to {c_code_limit - 1}" if c_code_limit is not None else "not negative"
                errors.add(p.file, p.name, None, f"c_code {c} out of range ({limit})")
            elif c in codes:
                errors.add(p.file, p.name, None, f"c_code {c} already used by {codes[c]}")
            else:
                codes[c] = p.name
            if p.args:
                errors.add(p.file, p.name, None, "a phrase with arguments cannot have a c_code")
    return sorted(by_name.values(), key=lambda p: p.name)


# ---------------------------------------------------------------------------------------------
# Emission


class Blob:
    """One byte string holding every text once, and the pieces of the templates.

    A plain text is stored as its doubled form "T T" only: the normal text is its first |T| bytes.
    A template is a run of pieces, each a literal in the store followed by an argument number
    (0 for none), so the run time fills it without scanning.
    """

    def __init__(self) -> None:
        self.data = bytearray()
        self.doubled: dict[bytes, int] = {}
        self.normal: dict[bytes, int] = {}
        self.literals: dict[bytes, int] = {}
        self.pieces: list[tuple[int, int, int]] = []
        self.templates: dict[tuple, tuple[int, int]] = {}

    def add_plain(self, text: str) -> tuple[int, int]:
        t = text.encode()
        if t not in self.doubled:
            self.doubled[t] = len(self.data)
            self.normal.setdefault(t, len(self.data))
            self.data += t + b" " + t
        return self.doubled[t], len(t)

    def add_literal(self, t: bytes) -> int:
        if t in self.normal:
            return self.normal[t]
        if t not in self.literals:
            self.literals[t] = len(self.data)
            self.data += t
        return self.literals[t]

    def add_template(self, pieces: list) -> tuple[int, int]:
        """Returns (first piece, number of pieces)."""
        key = tuple(pieces)
        if key not in self.templates:
            runs, literal = [], b""
            for p in pieces:
                if isinstance(p, str):
                    literal += p.encode()
                else:
                    runs.append((literal, p))
                    literal = b""
            if literal or not runs:
                runs.append((literal, 0))
            first = len(self.pieces)
            for lit, arg in runs:
                if len(lit) > 0xFFFF:
                    raise ValueError("a literal piece of a template exceeds 65535 bytes")
                self.pieces.append((self.add_literal(lit) if lit else 0, len(lit), arg))
            self.templates[key] = (first, len(runs))
        return self.templates[key]


def locale_forms(p: Phrase, loc: str) -> tuple[int, list[list]]:
    """The rule and the templates, in rule order, that a locale of an argument phrase uses."""
    if p.single or loc not in p.texts:
        loc = "en-US"
    forms = dict(p.texts[loc])
    if "" in forms:
        return RULES.index(None), [forms[""]]
    family = FAMILY_OF["en" if p.single or loc == "en-US" else RULE_FAMILY[loc]]
    # A table with only "0" and "other" needs no rule but the exact zero.
    if family == 1 and "one" not in forms:
        family = 0
    exact_zero = "0" in forms
    # Family 7's last form takes only fractional counts; a table may leave it to "many".
    templates = [forms.get(f, forms.get("many")) for f in FAMILY_FORMS[family]]
    return RULES.index((family, exact_zero)), templates + ([forms["0"]] if exact_zero else [])


def agreement_checks() -> str:
    """Compile-time checks that this generator and the run time read the tables alike."""
    out = ["// What this generator assumed of the run time; a mismatch stops the build.\n",
           f"static_assert(kLocaleCount == {len(LOCALES)}, \"the catalogue has {len(LOCALES)} locales\");\n"]
    for number, loc in enumerate(LOCALES, 1):
        out.append(f"static_assert(static_cast<int>(SupportedLocales::{loc.upper().replace('-', '_')}) == {number});\n")
    for number, rule in enumerate(RULES):
        out.append(f"static_assert({rule_name(rule)} == {number});\n")
    for number, kind in enumerate(ARG_KINDS):
        out.append(f"static_assert(static_cast<int>(ArgKind::{kind}) == {number});\n")
    out.append(f"static_assert(kMaxArgs == {MAX_ARGS});\n")
    for family, forms in FAMILY_FORMS.items():
        f = f"qv_plural_rules::PluralFamily{family}::kForms"
        out.append(f"static_assert({f}.size() == {len(forms)}"
                   + "".join(f" && {f}[{i}] == \"{name.capitalize()}\"" for i, name in enumerate(forms)) + ");\n")
    return "".join(out) + "\n"


def plain_text(p: Phrase, loc: str) -> str:
    pieces = p.texts["en-US" if p.single or loc not in p.texts else loc][0][1]
    return "".join(pieces)


_ESCAPES = {b: (f"\\{chr(b)}" if chr(b) in '\\"?' else chr(b) if 0x20 <= b < 0x7F else f"\\{b:03o}")
            for b in range(256)}


def cpp_string(data: bytes, width: int = 64) -> str:
    """A C++ string literal of the bytes, one line per `width` bytes; octal escapes never run on."""
    table = {b: _ESCAPES[b] for b in range(256)}
    text = data.decode("latin-1")
    lines = ['"' + text[i:i + width].translate(table) + '"' for i in range(0, len(text), width)] or ['""']
    return "\n    ".join(lines)


def cpp_comment(text: str) -> str:
    return text.encode("unicode_escape").decode("ascii").replace("*/", "* /")


def assign_ids(phrases: list[Phrase]) -> dict[str, int]:
    """Numbers every phrase within its kind, aliases too: an alias is a type of its own, which
    its own row gives it (the row holds its target's texts, which the store keeps once)."""
    counters = {"plain": 0, "single": 0, "args": 0}
    for p in phrases:
        p.kind = "args" if p.args else ("single" if p.single else "plain")
        p.id = counters[p.kind]
        counters[p.kind] += 1
    return counters


def alias_target(p: Phrase, by_name: dict[str, Phrase]) -> Phrase:
    while p.same_as is not None:
        p = by_name[p.same_as]
    return p


def emit(phrases: list[Phrase], out: str, c_code_limit: int) -> None:
    counts = assign_ids(phrases)
    blob = Blob()
    by_name = {p.name: p for p in phrases}

    plain_rows, single_rows, form_rows, choice_rows, arg_rows = [], [], [], [], []
    for p in (q for q in phrases if q.kind == "plain"):
        plain_rows.append([blob.add_plain(plain_text(p, loc)) for loc in LOCALES])
    for p in (q for q in phrases if q.kind == "single"):
        single_rows.append(blob.add_plain(plain_text(p, "en-US")))
    # An alias shares its target's choices and templates.
    first_choices: dict[str, int] = {}
    arg_rows_of: dict[str, tuple] = {}
    for p in (q for q in phrases if q.kind == "args"):
        target = alias_target(p, by_name).name
        if target in first_choices:
            arg_rows.append((first_choices[target],) + arg_rows_of[target][1:])
            continue
        first_choice = len(choice_rows)
        first_choices[target] = first_choice
        for loc in (["en-US"] if p.single else LOCALES):
            rule, templates = locale_forms(p, loc)
            choice_rows.append((len(form_rows), rule))
            form_rows.extend(blob.add_template(t) for t in templates)
        count_arg = p.args.index("count") if p.has_count else 255
        kinds = [KIND_OF[a] for a in p.args]
        arg_rows.append((first_choice, int(p.single), len(p.args), count_arg, kinds))
        arg_rows_of[target] = arg_rows[-1]

    c_table = [-1] * c_code_limit
    for p in phrases:
        for c in p.c_codes:
            c_table[c] = p.id
    more_actions = next((p for p in phrases if p.name == "MoreActions"), None)

    inc = os.path.join(out, "include", "qv_localization")
    os.makedirs(os.path.join(inc, "catalogue"), exist_ok=True)
    os.makedirs(os.path.join(out, "src"), exist_ok=True)
    banner = "// Generated from qv-localization/catalogue by tools/gen_catalogue.py. Do not edit.\n"

    stems = sorted({p.stem for p in phrases})
    for stem in stems:
        lines = [banner, "#pragma once\n#include <qv_localization/phrase_base.hpp>\n",
                 "namespace qv_localization::Phrase {\n"]
        for p in (q for q in phrases if q.stem == stem):
            lines.append(phrase_type(p))
        lines.append("}  // namespace qv_localization::Phrase\n")
        write_if_changed(os.path.join(inc, "catalogue", f"{stem}.hpp"), "".join(lines))

    umbrella = [banner, "#pragma once\n"] + [f"#include <qv_localization/catalogue/{s}.hpp>\n" for s in stems]
    write_if_changed(os.path.join(inc, "phrases.hpp"), "".join(umbrella))

    # A list of every phrase type by kind, for tests that walk the whole catalogue.
    # Arguments of a phrase with arguments are given as a sample: texts "x", every number `n`.
    lst = [banner, "#pragma once\n"]
    for kind, macro in (("plain", "QV_PLAIN_PHRASES"), ("single", "QV_SINGLE_PHRASES")):
        names = [p.name for p in phrases if p.kind == kind]
        lst.append(f"#define {macro}(X)" + "".join(f" \\\n    X({n})" for n in names) + "\n")
    samples = [(p.name, ", ".join('"x"' if a == "text" else "n" for a in p.args)) for p in phrases if p.kind == "args"]
    lst.append("#define QV_ARG_PHRASES(X)" + "".join(f" \\\n    X({n}, ({a}))" for n, a in samples) + "\n")
    write_if_changed(os.path.join(inc, "phrase_list.hpp"), "".join(lst))

    def refs(rows):
        return ",\n    ".join(", ".join(f"{{{o}u, {n}u}}" for o, n in row) if isinstance(row, list)
                               else f"{{{row[0]}u, {row[1]}u}}" for row in rows)

    src = [banner,
           '#include "catalogue_data.hpp"\n\n',
           "#include <iterator>\n\n",
           "#include <qv_localization/supported_locales.hpp>\n",
           "#include <qv_plural_rules/families.hpp>\n\n",
           "// The text store is one string literal far beyond the length ISO C++ requires compilers to\n"
           "// accept; both compilers of this project take it.\n",
           "#pragma GCC diagnostic ignored \"-Woverlength-strings\"\n\n",
           "namespace qv_localization::detail {\n\n",
           agreement_checks(),
           f"const std::size_t kTextBlobSize = {len(blob.data)};\n",
           f"const char kTextBlob[] =\n    {cpp_string(bytes(blob.data))};\n\n",
           f"const std::uint32_t kPlainCount = {counts['plain']};\n",
           f"const TextRef kPlainTexts[] = {{\n    {refs(plain_rows) or '{0u, 0u}'}}};\n",
           "static_assert(std::size(kPlainTexts) == (kPlainCount ? kLocaleCount * kPlainCount : 1));\n\n",
           f"const std::uint32_t kSingleCount = {counts['single']};\n",
           f"const TextRef kSingleTexts[] = {{\n    {refs(single_rows) or '{0u, 0u}'}}};\n",
           "static_assert(std::size(kSingleTexts) == (kSingleCount ? kSingleCount : 1));\n\n",
           f"const TextRef kForms[] = {{\n    {refs(form_rows) or '{0u, 0u}'}}};\n\n",
           "const TemplatePiece kPieces[] = {\n    "
           + (",\n    ".join(f"{{{o}u, {n}u, {a}u}}" for o, n, a in blob.pieces) or "{0u, 0u, 0u}") + "};\n\n",
           "const Choice kChoices[] = {\n    "
           + (",\n    ".join(f"{{{f}u, {r}u}}" for f, r in choice_rows) or "{0u, 0u}") + "};\n\n",
           f"const std::uint32_t kArgPhraseCount = {counts['args']};\n",
           "const ArgPhraseInfo kArgPhrases[] = {\n    "
           + (",\n    ".join(f"{{{a}u, {s}u, {n}u, {c}u, {{{', '.join(f'ArgKind::{k}' for k in kinds)}}}}}"
                                for a, s, n, c, kinds in arg_rows) or "{0u, 0u, 0u, 0u, {}}")
           + "};\n",
           "static_assert(std::size(kArgPhrases) == (kArgPhraseCount ? kArgPhraseCount : 1));\n\n",
           f"static_assert(kCCodeCount == {len(c_table)}, \"the C interface's phrase table has {len(c_table)} entries\");\n",
           f"const std::int32_t kCCodes[kCCodeCount] = {{{', '.join(map(str, c_table))}}};\n",
           f"const std::int32_t kMoreActionsId = {more_actions.id if more_actions else -1};\n\n",
           "}  // namespace qv_localization::detail\n"]
    write_if_changed(os.path.join(out, "src", "catalogue_data.cpp"), "".join(src))

    distinct_doubled = sum(2 * len(t) + 1 for t in blob.doubled)
    piece_bytes = 8 * len(blob.pieces)
    unit_entries = 13 * len(plain_rows) + len(single_rows)
    stats = (f"phrases {len(phrases)}: plain {sum(p.kind == 'plain' for p in phrases)}, "
             f"single-text {sum(p.kind == 'single' for p in phrases)}, "
             f"with arguments {sum(p.kind == 'args' for p in phrases)} (aliases included)\n"
             f"text store {len(blob.data)} bytes: distinct doubled texts {distinct_doubled}, "
             f"template literals {len(blob.data) - distinct_doubled}\n"
             f"template pieces {piece_bytes} bytes for {len(blob.pieces)} pieces\n"
             f"text table {8 * unit_entries} bytes for {unit_entries} (phrase, locale) entries\n")
    write_if_changed(os.path.join(out, "catalogue_stats.txt"), stats)


def phrase_type(p: Phrase) -> str:
    """One phrase: a name for the shared phrase template of its kind at the phrase's own row.

    The row makes the type the phrase's own, and naming a class template's specialization costs
    the compiler next to nothing until a file uses the phrase, however large the catalogue.
    """
    if p.kind in ("plain", "single"):
        return f"using {p.name} = detail::{'Plain' if p.kind == 'plain' else 'Single'}<{p.id}u>;\n"
    english = " | ".join(cpp_comment("".join(x if isinstance(x, str) else f"{{{x}}}" for x in pc))
                         for _, pc in p.texts["en-US"])
    template = "SingleWithArgs" if p.single else "WithArgs"
    params = ", ".join(ARG_TYPES[a] for a in p.args)
    return f"// en-US: {english}\nusing {p.name} = detail::{template}<{p.id}u, {params}>;\n"


def write_if_changed(path: str, text: str) -> None:
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def scale_to(phrases: list[Phrase], total: int) -> list[Phrase]:
    """Adds copies of the phrases under new names until there are `total`, for measuring what a
    catalogue of that size costs to compile before all of its data exists. A copy keeps its
    phrase's area, arguments and texts (an alias copy names the original's target), not its
    C numbers."""
    out = list(phrases)
    names = {p.name for p in phrases}
    round_ = 1
    while phrases and len(out) < total:
        for p in phrases:
            if len(out) >= total:
                break
            name = f"{p.name}_Copy{round_}"
            if name in names:
                continue
            names.add(name)
            out.append(Phrase(name=name, file=p.file, stem=p.stem, args=p.args, single=p.single,
                              same_as=p.same_as, texts=p.texts, english=p.english))
        round_ += 1
    return out


def main(argv: list[str]) -> int:
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--out", required=True, help="output folder in the build tree")
    ap.add_argument("--c-codes", type=int, default=49, help="size of the C interface's phrase table")
    ap.add_argument("--check-only", action="store_true", help="validate without writing")
    ap.add_argument("--scale-to", type=int, default=0, metavar="N",
                    help="add copies of the phrases under new names up to N phrases (compile-time measurement)")
    ap.add_argument("files", nargs="+")
    ns = ap.parse_args(argv)

    errors = Errors()
    phrases: list[Phrase] = []
    for path in sorted(ns.files):
        phrases.extend(read_file(path, errors))
    if ns.scale_to:
        phrases = scale_to(phrases, ns.scale_to)
    phrases = resolve(phrases, errors, ns.c_codes)
    more = next((p for p in phrases if p.name == "MoreActions"), None)
    if more is None:
        errors.add(", ".join(sorted(ns.files)), "MoreActions", None, "missing: every more_actions appends its text")
    elif more.args or more.single:
        errors.add(more.file, "MoreActions", None, "must be a plain phrase without arguments that follows the locale")
    if errors.messages:
        for m in errors.messages:
            print(f"error: {m}", file=sys.stderr)
        return 1
    if not ns.check_only:
        emit(phrases, ns.out, ns.c_codes)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
