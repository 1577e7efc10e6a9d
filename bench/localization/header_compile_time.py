#!/usr/bin/env python3
"""What including the library costs a file that shows one phrase, in compile time.

Compiles, with the compiler and flags the build uses for the library's own sources, a file that
includes <qv_localization/qv_localization.hpp> and localizes one phrase, the same file with one
catalogue area's header instead, and a baseline file with <string> and <cstdio> only. The
catalogue is made full size (--phrases, 4,278 by default) from the present data by the
generator, which adds copies of phrases under new names, so the figure holds before every area
has landed. Each file is compiled --repeat times; the least processor time counts. The full header is also
measured with a catalogue twice that size, which gives the cost of each added phrase.

Usage: bench/localization/header_compile_time.py [--build build/default] [--phrases 4278]
"""

from __future__ import annotations

import argparse
import glob
import json
import os
import resource
import shlex
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
LOCALIZATION = os.path.join(ROOT, "qv-localization")

BASELINE = """#include <string>
#include <cstdio>
int main() {
    std::string s = "Quit";
    std::puts(s.c_str());
}
"""

ONE_PHRASE = """#include <{header}>
#include <cstdio>
int main() {{
    std::string s = qv_localization::Phrase::{phrase}{{}}.localize<std::string>();
    std::puts(s.c_str());
}}
"""


def library_command(build: str) -> list[str]:
    """The build's compile command of a library source that includes the main header."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        commands = json.load(f)
    for entry in commands:
        if entry["file"].endswith(os.path.join("qv-localization", "src", "human_readable.cpp")):
            return shlex.split(entry["command"]) if "command" in entry else entry["arguments"]
    sys.exit(f"{build}/compile_commands.json has no command for qv-localization/src/human_readable.cpp")


def compiler_and_flags(command: list[str], generated_include: str) -> list[str]:
    """The command without its source and output, the generated catalogue's folder swapped."""
    out, skip = [], False
    for arg in command:
        if skip:
            skip = False
            continue
        if arg in ("-o", "-c", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if arg in ("-MD", "-MMD") or arg.endswith(".cpp"):
            continue
        if arg.startswith("-I") and os.path.join("generated", "qv_localization", "include") in arg:
            arg = "-I" + generated_include
        out.append(arg)
    return out


def best_time(cmd: list[str], source: str, repeat: int) -> float:
    """The compiler's processor time (user and system), which other work on a shared machine
    disturbs less than the elapsed time."""
    best = float("inf")
    for _ in range(repeat):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        subprocess.run(cmd + ["-c", source, "-o", os.devnull], check=True)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        best = min(best, (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime))
    return best


def main(argv: list[str]) -> int:
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "default"), help="configured build folder")
    ap.add_argument("--phrases", type=int, default=4278, help="catalogue size to measure with")
    ap.add_argument("--repeat", type=int, default=5, help="compilations per file; the best counts")
    ap.add_argument("--phrase", default="ExitMenuTitle", help="the phrase the files localize")
    ap.add_argument("--area", default="core", help="the catalogue area whose header is measured alone")
    ns = ap.parse_args(argv)

    command = library_command(ns.build)
    toml = sorted(glob.glob(os.path.join(LOCALIZATION, "catalogue", "*.toml")))
    times = {}
    with tempfile.TemporaryDirectory(prefix="qv-header-cost-") as tmp:
        files = {
            "baseline": BASELINE,
            "full": ONE_PHRASE.format(header="qv_localization/qv_localization.hpp", phrase=ns.phrase),
            "area": ONE_PHRASE.format(header=f"qv_localization/catalogue/{ns.area}.hpp", phrase=ns.phrase),
        }
        for name, text in files.items():
            with open(os.path.join(tmp, f"{name}.cpp"), "w", encoding="utf-8") as f:
                f.write(text)
        for size in (ns.phrases, 2 * ns.phrases):
            generated = os.path.join(tmp, f"generated-{size}")
            subprocess.run([sys.executable, os.path.join(LOCALIZATION, "tools", "gen_catalogue.py"),
                            "--out", generated, "--scale-to", str(size)] + toml, check=True)
            if size == ns.phrases:
                with open(os.path.join(generated, "catalogue_stats.txt"), encoding="utf-8") as f:
                    stats = f.readline().strip()
            cmd = compiler_and_flags(command, os.path.join(generated, "include"))
            for name in (("baseline", "full", "area") if size == ns.phrases else ("full",)):
                times[name, size] = best_time(cmd, os.path.join(tmp, f"{name}.cpp"), ns.repeat)

    base = times["baseline", ns.phrases]
    full = times["full", ns.phrases]
    area = times["area", ns.phrases]
    per_thousand = (times["full", 2 * ns.phrases] - full) / ns.phrases * 1000
    print(f"compiler: {cmd[0]}; flags: {' '.join(a for a in cmd[1:] if not a.startswith('-I'))}")
    print(f"catalogue: {stats}")
    print(f"compiler processor time, best of {ns.repeat}:")
    rows = [("baseline: <string> and <cstdio> only", base, None),
            ("one phrase: <qv_localization/qv_localization.hpp>", full, full - base),
            (f"one phrase: <qv_localization/catalogue/{ns.area}.hpp>", area, area - base)]
    for label, t, extra in rows:
        print(f"  {label:52s} {t:5.2f} s" + (f"  ({extra:+.2f} s)" if extra is not None else ""))
    print(f"  each 1,000 phrases more (full header, {ns.phrases} to {2 * ns.phrases} phrases)  "
          f"{per_thousand:+.3f} s")
    print("target: the full header at most 1.0 s, and at most 0.4 s above the baseline")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
