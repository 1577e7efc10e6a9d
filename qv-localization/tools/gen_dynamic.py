#!/usr/bin/env python3
"""Checks the dynamic phrase table against the catalogue and turns it into C++.

Usage: gen_dynamic.py --out DIR --variants catalogue/dynamic-phrases.txt [--parts N] FILE.toml...

Every variant must name a catalogue phrase that takes exactly the arguments the variant carries.
Writes the variant tables for reading (src/variants.cpp), the dispatch split into N files by
variant ranges (src/dispatch_<k>.cpp), and the expected en-US text of every variant for the
tests (tests/dynamic_cases.inc). All errors of a run are reported together and nothing is written
when there is one. Python standard library only.
"""

from __future__ import annotations

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_catalogue as cat  # noqa: E402

FIELDS = ("first", "second", "third")
KINDS = ("text", "count")
LINE_RE = re.compile(r"(\d+) ([A-Za-z_][A-Za-z0-9_]*)((?: \S+)*)\Z")
# The sample arguments of the test table: distinct texts, counts that take the "other" form.
SAMPLE_TEXTS = ("T1", "T2", "T3")
SAMPLE_COUNTS = (7, 9, 11)
# An error shows at most this many characters of an offending value, as the run time's errors do.
QUOTED_CHARACTERS = 64


def shown(value: str, quote: str = "") -> str:
    """The value as an error shows it: whole, or its first characters, then "…" and its length."""
    if len(value) <= QUOTED_CHARACTERS:
        return f"{quote}{value}{quote}"
    return f"{quote}{value[:QUOTED_CHARACTERS]}…{quote} ({len(value.encode())} bytes)"


class Variant:
    def __init__(self, number: int, name: str, line: int) -> None:
        self.number, self.name, self.line = number, name, line
        self.shape = "unit"        # unit | empty | text | count | record | any
        self.fields: list[str] = []  # argument kinds, in argument order
        self.phrase = name         # the catalogue phrase it stands for
        self.appended: str | None = None  # a plain phrase whose text is the last argument


def read_table(path: str, errors: cat.Errors) -> tuple[list[Variant], list[Variant]]:
    phrases: list[Variant] = []
    styled: list[Variant] = []
    target = phrases
    with open(path, encoding="utf-8") as f:
        for lineno, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            if line == "[styled]":
                target = styled
                continue
            where = f"{path}:{lineno}"
            m = LINE_RE.match(line)
            if not m:
                errors.add(where, None, None, "cannot read the line " + shown(line, "'"))
                continue
            v = Variant(int(m.group(1)), m.group(2), lineno)
            words = m.group(3).split()
            if words and words[-1].startswith("+"):
                v.appended = words.pop()[1:]
            if words == ["empty"]:
                v.shape = "empty"
            elif words == ["any"]:
                v.shape = "any"
            elif len(words) == 2 and words[0] == "=":
                v.phrase = words[1]
            elif len(words) == 1 and words[0] in KINDS:
                v.shape, v.fields = words[0], [words[0]]
            elif words:
                v.shape = "record"
                for i, w in enumerate(words):
                    field, _, kind = w.partition("=")
                    if i >= len(FIELDS) or field != FIELDS[i] or kind not in KINDS:
                        errors.add(where, shown(v.name), None, "cannot read the field " + shown(w, "'")
                                   + " (fields are first, second, third in that order, each =text or =count)")
                    v.fields.append(kind)
            target.append(v)
    for table, what in ((phrases, "variant"), (styled, "styled variant")):
        for i, v in enumerate(table):
            if v.number != i:
                errors.add(f"{path}:{v.line}", shown(v.name), None, f"{what} number {v.number}, expected {i}")
        seen: dict[str, int] = {}
        for v in table:
            if v.name in seen:
                errors.add(f"{path}:{v.line}", shown(v.name), None, f"{what} name used twice (also line {seen[v.name]})")
            seen.setdefault(v.name, v.line)
    return phrases, styled


def check(path: str, variants: list[Variant], styled: list[Variant], by_name: dict, errors: cat.Errors) -> None:
    def plain(name: str) -> bool:
        p = by_name.get(name)
        return p is not None and not p.args

    for v in variants + styled:
        where = f"{path}:{v.line}"
        if v.shape == "empty":
            continue
        p = by_name.get(v.phrase)
        if p is None:
            errors.add(where, shown(v.name), None, f"the catalogue has no phrase {shown(v.phrase)}")
            continue
        expected = list(v.fields)
        if v.appended is not None:
            if not plain(v.appended):
                errors.add(where, shown(v.name), None, f"{shown(v.appended)} must be a catalogue phrase without arguments")
            expected.append("text")
        # A count of the table is any unsigned 32-bit argument of the catalogue.
        if [("count" if a == "u32" else a) for a in p.args] != expected:
            errors.add(where, shown(v.name), None, f"carries ({', '.join(expected) or 'nothing'}) but the phrase "
                       f"{shown(v.phrase)} takes ({', '.join(p.args) or 'nothing'})")


# ---------------------------------------------------------------------------------------------
# Emission

SHAPES = {"unit": "Unit", "empty": "Unit", "text": "Text", "count": "Count", "record": "Record"}


def branch(v: Variant) -> str:
    if v.shape == "empty":
        return "return std::string();"
    args = []
    for i, kind in enumerate(v.fields):
        args.append(f"p.text({i})" if kind == "text" else f"p.count({i})")
    if v.appended is not None:
        args.append(f"cat::{v.appended}{{}}.localize<std::string_view>()")
    return f"return cat::{v.phrase}{{{', '.join(args)}}}.localize<std::string>();"


def dispatch_file(banner: str, part: int, chunk: list[Variant]) -> str:
    first, last = chunk[0].number, chunk[-1].number
    cases = "".join(f"        case {v.number}: {branch(v)}\n" for v in chunk)
    return (banner
            + '#include "dispatch.hpp"\n\n#include <qv_localization/phrases.hpp>\n\n'
            + "namespace qv_localization::dynamic::detail {\n\n"
            + "namespace cat = ::qv_localization::Phrase;\n\n"
            + f"// Variants {first} to {last}.\n"
            + f"std::string localize_part_{part}(const Phrase& p) {{\n"
            + "    switch (p.variant()) {\n" + cases
            + "        default: break;\n    }\n"
            + "    // A value is only ever made with a valid number, in the part its number selects.\n"
            + "    std::abort();\n}\n\n}  // namespace qv_localization::dynamic::detail\n")


def en_text(p, args: list) -> str:
    forms = dict(p.texts["en-US"])
    count_index = p.args.index("count") if "count" in p.args else None
    if "" in forms:
        pieces = forms[""]
    else:
        n = args[count_index]
        pieces = forms["one"] if n == 1 and "one" in forms else forms["0"] if n == 0 and "0" in forms else forms["other"]
    return "".join(x if isinstance(x, str) else str(args[x - 1]) for x in pieces)


def json_string(s: str) -> str:
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def sample(v: Variant) -> tuple[str, list]:
    """The serialized value of a variant with sample arguments, and those arguments."""
    values = [SAMPLE_TEXTS[i] if k == "text" else SAMPLE_COUNTS[i] for i, k in enumerate(v.fields)]
    rendered = [json_string(x) if isinstance(x, str) else str(x) for x in values]
    text = f'{{"type":"{v.name}"'
    if v.shape in ("text", "count"):
        text += f',"content":{rendered[0]}'
    elif v.shape == "record":
        text += ',"content":{' + ",".join(f'"{FIELDS[i]}":{r}' for i, r in enumerate(rendered)) + "}"
    return text + "}", values


NAME_SLOTS = 4096


def name_hash(name: str) -> int:
    """name_hash of variants.hpp: FNV-1a over little-endian eight-byte words, high half folded in."""
    data = name.encode()
    h = 0xCBF29CE484222325 ^ len(data)
    for i in range(0, len(data), 8):
        h = ((h ^ int.from_bytes(data[i:i + 8], "little")) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
        h ^= h >> 32
    return h


def name_slots(variants: list[Variant]) -> list[int]:
    """The hash table of find_variant: variant number + 1 by name, linear probing, 0 when free."""
    slots = [0] * NAME_SLOTS
    for v in variants:
        slot = name_hash(v.name) % NAME_SLOTS
        while slots[slot]:
            slot = (slot + 1) % NAME_SLOTS
        slots[slot] = v.number + 1
    return slots


def emit(out: str, variants: list[Variant], styled: list[Variant], by_name: dict, parts: int) -> None:
    banner = "// Generated from qv-localization/catalogue/dynamic-phrases.txt by tools/gen_dynamic.py. Do not edit.\n"
    os.makedirs(os.path.join(out, "src"), exist_ok=True)
    os.makedirs(os.path.join(out, "tests"), exist_ok=True)
    n = len(variants)
    size = -(-n // parts)

    def info(v: Variant) -> str:
        counts = sum(1 << i for i, k in enumerate(v.fields) if k == "count")
        return f'{{"{v.name}", Shape::{SHAPES[v.shape]}, {len(v.fields)}u, {counts}u}}'

    slots = name_slots(variants)
    src = [banner, '#include "variants.hpp"\n\n#include "dispatch.hpp"\n\n',
           "namespace qv_localization::dynamic::detail {\n\n",
           f"static_assert(kPhraseVariantCount == {n}, \"the table has {n} variants\");\n",
           f"static_assert(kStyledPhraseVariantCount == {len(styled)}, \"the table has {len(styled)} styled variants\");\n",
           f"static_assert(kDispatchPartSize == {size} && kDispatchParts == {parts});\n\n",
           "constinit const VariantInfo kVariants[kPhraseVariantCount] = {\n    "
           + ",\n    ".join(info(v) for v in variants) + "};\n\n",
           f"static_assert(kNameSlots == {NAME_SLOTS});\n",
           "// By name, for reading (see find_variant).\n",
           "constinit const std::uint16_t kVariantSlots[kNameSlots] = {\n"
           + "".join("    " + ", ".join(str(x) for x in slots[i:i + 32]) + ",\n" for i in range(0, len(slots), 32))
           + "};\n\n",
           "constinit const std::string_view kStyledNames[kStyledPhraseVariantCount] = {\n    "
           + ",\n    ".join(f'"{v.name}"' for v in styled) + "};\n\n",
           "constinit const DispatchPart kDispatch[kDispatchParts] = {\n    "
           + ", ".join(f"localize_part_{k}" for k in range(parts)) + "};\n\n",
           "}  // namespace qv_localization::dynamic::detail\n"]
    cat.write_if_changed(os.path.join(out, "src", "variants.cpp"), "".join(src))

    for k in range(parts):
        chunk = variants[k * size:(k + 1) * size]
        cat.write_if_changed(os.path.join(out, "src", f"dispatch_{k}.cpp"), dispatch_file(banner, k, chunk))

    styled_cases = "".join(f"        case {v.number}: return cat::{v.phrase}{{}}.localize<std::string>();\n"
                           for v in styled)
    cat.write_if_changed(os.path.join(out, "src", "styled_dispatch.cpp"), (
        banner + '#include "dispatch.hpp"\n\n#include <qv_localization/phrases.hpp>\n\n'
        "namespace qv_localization::dynamic::detail {\n\nnamespace cat = ::qv_localization::Phrase;\n\n"
        "std::string localize_styled(const StyledPhrase& p) {\n    switch (p.variant()) {\n" + styled_cases
        + "        default: break;\n    }\n    std::abort();\n}\n\n}  // namespace qv_localization::dynamic::detail\n"))

    # The test table: every variant's serialized sample and the en-US text that the catalogue
    # gives its phrase for those arguments.
    rows = []
    for v in variants:
        text, values = sample(v)
        if v.shape == "empty":
            expected = ""
        else:
            p = by_name[v.phrase]
            if v.appended is not None:
                values = values + [en_text(by_name[v.appended], [])]
            expected = en_text(p, values)
        rows.append(f"    {{{v.number}, {cat.cpp_string(text.encode(), 1 << 20)}, "
                    f"{cat.cpp_string(expected.encode(), 1 << 20)}}},\n")
    cat.write_if_changed(os.path.join(out, "tests", "dynamic_cases.inc"), banner + "".join(rows))


def main(argv: list[str]) -> int:
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--out", required=True)
    ap.add_argument("--variants", required=True)
    ap.add_argument("--parts", type=int, default=4)
    ap.add_argument("--check-only", action="store_true")
    ap.add_argument("files", nargs="+")
    ns = ap.parse_args(argv)

    errors = cat.Errors()
    phrases = []
    for path in sorted(ns.files):
        phrases.extend(cat.read_file(path, errors))
    phrases = cat.resolve(phrases, errors, None)
    by_name = {p.name: p for p in phrases}
    variants, styled = read_table(ns.variants, errors)
    if not errors.messages:
        check(ns.variants, variants, styled, by_name, errors)
    if not variants:
        errors.add(ns.variants, None, None, "no variants")
    if errors.messages:
        for m in errors.messages:
            print(f"error: {m}", file=sys.stderr)
        return 1
    if not ns.check_only:
        emit(ns.out, variants, styled, by_name, max(1, ns.parts))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
