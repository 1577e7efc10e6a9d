"""Fails when the shared library exports a symbol outside its C and C++ library interface."""

import re
import subprocess
import sys

C_SYMBOLS = {"core_localization_init", "core_localized_string", "free_cstring",
             "QuorvelCoreLocalizationVersionNumber", "QuorvelCoreLocalizationVersionString"}
# C++ functions that must be reachable from outside, by their demangled qualified names (an ABI
# tag such as [abi:cxx11] may follow the name).
CXX_INTERFACE = ["qv_localization::dynamic::phrase_from_json_text",
                 "qv_localization::dynamic::styled_phrase_from_json_text",
                 "qv_localization::dynamic::localize_dynamic",
                 "qv_localization::dynamic::localize_styled_dynamic"]
NAMESPACES = re.compile(r"\b(qv_localization|qv_base|qv_i18n|qv_log|qv_now|qv_plural_rules|CoreLocalization)::")

out = subprocess.run(["nm", "-D", "--defined-only", "-C", sys.argv[1]], check=True,
                     capture_output=True, text=True).stdout
names = [line.split(" ", 2)[2] for line in out.splitlines() if line.count(" ") >= 2]
stray = [n for n in names if n not in C_SYMBOLS and not NAMESPACES.search(n)]
missing = sorted(C_SYMBOLS - set(names))
missing += [c for c in CXX_INTERFACE if not any(re.match(re.escape(c) + r"[(\[]", n) for n in names)]
for n in stray:
    print(f"exported but not interface: {n}")
for n in missing:
    print(f"interface not exported: {n}")
print(f"{len(names)} exported symbols")
sys.exit(1 if stray or missing else 0)
