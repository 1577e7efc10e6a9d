"""Fails when the shared library exports a symbol outside its C and C++ library interface."""

import re
import subprocess
import sys

C_SYMBOLS = {"core_localization_init", "core_localized_string", "free_cstring",
             "QuorvelCoreLocalizationVersionNumber", "QuorvelCoreLocalizationVersionString"}
NAMESPACES = re.compile(r"\b(qv_localization|qv_base|qv_i18n|qv_log|qv_now|qv_plural_rules|CoreLocalization)::")

out = subprocess.run(["nm", "-D", "--defined-only", "-C", sys.argv[1]], check=True,
                     capture_output=True, text=True).stdout
names = [line.split(" ", 2)[2] for line in out.splitlines() if line.count(" ") >= 2]
stray = [n for n in names if n not in C_SYMBOLS and not NAMESPACES.search(n)]
missing = sorted(C_SYMBOLS - set(names))
for n in stray:
    print(f"exported but not interface: {n}")
for n in missing:
    print(f"interface not exported: {n}")
print(f"{len(names)} exported symbols")
sys.exit(1 if stray or missing else 0)
