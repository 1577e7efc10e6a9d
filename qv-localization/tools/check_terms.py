#!/usr/bin/env python3
"""Lists the catalogue texts that use a rendering the terminology rules rule out.

Usage: check_terms.py [--rules FILE] [--exemptions FILE] [FILE.toml ...]

Without files it reads every *.toml of the catalogue folder beside this one, so that an area added
later is held to the same rules. The rules (term_rules.toml) and the exemptions
(term_exemptions.txt) live beside this script. A text is checked where it is our own translation:
not the en-US text, not a locale that the phrase lists in `english`, not an alias (`same_as`, which
follows its target). An exemption names a phrase and a locale whose text must stay as it is,
optionally limited to some rule ids. Prints one block per locale and exits 1 when anything is found,
2 when the rules or the exemptions cannot be read. Python standard library only.
"""

from __future__ import annotations

import argparse
import glob
import os
import re
import sys
import tomllib
from dataclasses import dataclass

from gen_catalogue import OTHER_LOCALES as LOCALES

HERE = os.path.dirname(os.path.abspath(__file__))
CATALOGUE = os.path.join(HERE, "..", "catalogue")
RULES_FILE = os.path.join(HERE, "term_rules.toml")
EXEMPTIONS_FILE = os.path.join(HERE, "term_exemptions.txt")

RULE_KEYS = {"id", "locales", "pattern", "use", "reason", "phrase"}


class BadInput(Exception):
    pass


@dataclass
class Rule:
    id: str
    locales: list[str]
    pattern: re.Pattern
    use: str
    reason: str
    phrase: re.Pattern | None


@dataclass
class Finding:
    locale: str
    phrase: str
    file: str
    form: str | None
    rule: Rule
    found: str


def load_rules(path: str) -> list[Rule]:
    try:
        with open(path, "rb") as f:
            data = tomllib.load(f)
    except (OSError, tomllib.TOMLDecodeError) as e:
        raise BadInput(f"{path}: {e}")
    rules, seen = [], set()
    for n, entry in enumerate(data.get("rule", []), 1):
        where = f"{path}: rule {entry.get('id', n)}"
        unknown = set(entry) - RULE_KEYS
        missing = {"id", "locales", "pattern", "use", "reason"} - set(entry)
        if unknown or missing:
            raise BadInput(f"{where}: unknown keys {sorted(unknown)}, missing keys {sorted(missing)}")
        if entry["id"] in seen:
            raise BadInput(f"{where}: id used twice")
        seen.add(entry["id"])
        bad = [l for l in entry["locales"] if l not in LOCALES]
        if bad or not entry["locales"]:
            raise BadInput(f"{where}: locales must be among {', '.join(LOCALES)}, not {bad or 'empty'}")
        try:
            pattern = re.compile(entry["pattern"])
            phrase = re.compile(entry["phrase"]) if "phrase" in entry else None
        except re.error as e:
            raise BadInput(f"{where}: bad pattern: {e}")
        rules.append(Rule(entry["id"], list(entry["locales"]), pattern, entry["use"], entry["reason"], phrase))
    if not rules:
        raise BadInput(f"{path}: no rules")
    return rules


def load_exemptions(path: str, rules: list[Rule]) -> dict[tuple[str, str], set[str] | None]:
    """(phrase, locale) -> the rule ids it is exempt from, None for every rule."""
    ids = {r.id for r in rules}
    out: dict[tuple[str, str], set[str] | None] = {}
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError as e:
        raise BadInput(f"{path}: {e}")
    for n, line in enumerate(lines, 1):
        words = line.split("#", 1)[0].split()
        if not words:
            continue
        if len(words) < 2 or words[1] not in LOCALES:
            raise BadInput(f"{path}:{n}: expected 'Phrase locale [rule-id ...]', got {line.strip()!r}")
        unknown = [w for w in words[2:] if w not in ids]
        if unknown:
            raise BadInput(f"{path}:{n}: unknown rule id(s) {', '.join(unknown)}")
        key = (words[0], words[1])
        if key in out:
            raise BadInput(f"{path}:{n}: {words[0]} {words[1]} is listed twice")
        out[key] = set(words[2:]) or None
    return out


def texts_of_ours(path: str):
    """Yields (phrase, locale, form, text) for each translated text of one catalogue file."""
    try:
        with open(path, "rb") as f:
            data = tomllib.load(f)
    except (OSError, tomllib.TOMLDecodeError) as e:
        raise BadInput(f"{path}: {e}")
    for name, table in data.items():
        if not isinstance(table, dict) or "same_as" in table or table.get("single"):
            continue
        english = set(table.get("english", []))
        for loc in LOCALES:
            value = table.get(loc)
            if value is None or loc in english:
                continue
            if isinstance(value, dict):
                for form, text in value.items():
                    if isinstance(text, str):
                        yield name, loc, str(form), text
            elif isinstance(value, str):
                yield name, loc, None, value


def check(files: list[str], rules: list[Rule], exemptions) -> list[Finding]:
    findings = []
    for path in files:
        for name, loc, form, text in texts_of_ours(path):
            exempt = exemptions.get((name, loc), set())
            for rule in rules:
                if loc not in rule.locales or (rule.phrase and not rule.phrase.search(name)):
                    continue
                if exempt is None or rule.id in exempt:
                    continue
                m = rule.pattern.search(text)
                if m:
                    findings.append(Finding(loc, name, os.path.basename(path), form, rule, m.group(0)))
    return findings


def report(findings: list[Finding]) -> str:
    lines = []
    for loc in LOCALES:
        mine = [f for f in findings if f.locale == loc]
        if not mine:
            continue
        lines.append(f"{loc}: {len(mine)} text(s) use a ruled-out rendering")
        for f in sorted(mine, key=lambda f: (f.file, f.phrase, f.form or "")):
            form = f", form {f.form}" if f.form else ""
            lines.append(f"  {f.file}: phrase {f.phrase}{form}: rule {f.rule.id}: found {f.found!r}; "
                         f"use {f.rule.use} ({f.rule.reason})")
    return "\n".join(lines)


def main(argv: list[str]) -> int:
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--rules", default=RULES_FILE)
    ap.add_argument("--exemptions", default=EXEMPTIONS_FILE)
    ap.add_argument("files", nargs="*")
    args = ap.parse_args(argv)
    files = args.files or sorted(glob.glob(os.path.join(CATALOGUE, "*.toml")))
    try:
        rules = load_rules(args.rules)
        exemptions = load_exemptions(args.exemptions, rules)
        findings = check(files, rules, exemptions)
    except BadInput as e:
        print(f"check_terms: {e}", file=sys.stderr)
        return 2
    if findings:
        print(report(findings))
        print(f"\n{len(findings)} finding(s). Use the rendering named, or, where the text is quoted as it "
              f"stands, list the phrase and locale in {os.path.basename(args.exemptions)}.")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
