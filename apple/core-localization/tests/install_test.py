"""Installs the framework into a temporary prefix, then builds and runs a C program through
pkg-config and a C++ program through its CMake package against that prefix alone."""

import argparse
import os
import pathlib
import shlex
import subprocess
import sys
import tempfile

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print(f"FAILED: {what}")
    return ok


def run(cmd, env=None, cwd=None):
    """Runs cmd; its output is shown when it fails, which then ends the test."""
    done = subprocess.run(cmd, env=env, cwd=cwd, capture_output=True, text=True)
    if done.returncode != 0:
        print(f"$ {shlex.join(str(c) for c in cmd)}\n{done.stdout}{done.stderr}")
        print(f"FAILED: exit status {done.returncode}")
        sys.exit(1)
    return done.stdout


def check_library(prefix, version):
    major = version.split(".")[0]
    libs = list(prefix.glob("lib*/**/libQuorvelCoreLocalization.so"))
    if not check(len(libs) == 1, "one libQuorvelCoreLocalization.so installed"):
        return
    link = libs[0]
    check(link.resolve().name == f"libQuorvelCoreLocalization.so.{version}",
          f"the development link leads to the library file of version {version}")
    dynamic = run(["readelf", "-d", str(link.resolve())])
    check(f"Library soname: [libQuorvelCoreLocalization.so.{major}]" in dynamic,
          f"soname carries major version {major}")
    check((link.parent / f"libQuorvelCoreLocalization.so.{major}").resolve() == link.resolve(),
          "the soname link leads to the library file")


def check_installed_files(prefix, public_roots, build_paths):
    """Every installed header comes from a public include folder, and nothing installed but the
    library itself mentions the source or build tree."""
    for f in sorted(p for p in prefix.rglob("*") if p.is_file()):
        rel = f.relative_to(prefix)
        if rel.parts[0] == "include":
            inner = pathlib.Path(*rel.parts[1:])
            check(any((root / inner).is_file() for root in public_roots),
                  f"{rel} is a public header")
        if ".so" in f.name:
            continue
        text = f.read_text(errors="replace")
        for path in build_paths:
            check(path not in text, f"{rel} names {path}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cmake", required=True)
    ap.add_argument("--generator", required=True)
    ap.add_argument("--build-dir", required=True)
    ap.add_argument("--source-dir", required=True)
    ap.add_argument("--public-include", action="append", default=[])
    ap.add_argument("--version", required=True)
    ap.add_argument("--cc", required=True)
    ap.add_argument("--cxx", required=True)
    ap.add_argument("--flags", default="", help="extra compile and link flags (sanitizers)")
    ap.add_argument("--c-program", required=True)
    ap.add_argument("--cxx-project", required=True)
    a = ap.parse_args()
    extra = shlex.split(a.flags)

    with tempfile.TemporaryDirectory(prefix="qv-install-test-") as tmp:
        tmp = pathlib.Path(tmp)
        prefix = tmp / "prefix"
        run([a.cmake, "--install", a.build_dir, "--prefix", str(prefix)])
        check_library(prefix, a.version)
        check_installed_files(prefix, [pathlib.Path(p) for p in a.public_include],
                              [os.path.realpath(a.source_dir), os.path.realpath(a.build_dir)])

        # C, through pkg-config: the header alone, as C11, with the installed include folder.
        env = dict(os.environ)
        env["PKG_CONFIG_PATH"] = os.pathsep.join(str(p) for p in prefix.glob("lib*/**/pkgconfig"))
        check(run(["pkg-config", "--modversion", "quorvel-core-localization"], env).strip()
              == a.version, "pkg-config reports the library's version")
        pc = shlex.split(run(["pkg-config", "--cflags", "--libs", "quorvel-core-localization"], env))
        libdir = run(["pkg-config", "--variable=libdir", "quorvel-core-localization"], env).strip()
        c_exe = tmp / "c_client"
        run([a.cc, "-std=c11", "-Wall", "-Wextra", "-Wpedantic", "-Werror", *extra,
             a.c_program, *pc, f"-Wl,-rpath,{libdir}", "-o", str(c_exe)])
        out = run([str(c_exe)], dict(os.environ, QV_LOCALE="fr", QV_DOUBLE_TEXT=""))
        check("13\tQuitter\n" in out, "the C program shows the French Quit text")

        # C++, through pkg-config as the README has it: the file's flags and the standard beside them.
        cflags = shlex.split(run(["pkg-config", "--cflags", "quorvel-core-localization"], env))
        run([a.cxx, "-std=c++20", "-fsyntax-only", "-Wall", "-Wextra", "-Werror", *extra,
             str(pathlib.Path(a.cxx_project) / "consumer.cpp"), *cflags])

        # C++, through find_package, with no standard of the program's own: the target brings it.
        build = tmp / "cxx-build"
        run([a.cmake, "-S", a.cxx_project, "-B", str(build), "-G", a.generator,
             f"-DCMAKE_CXX_COMPILER={a.cxx}", f"-DCMAKE_PREFIX_PATH={prefix}",
             "-DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF",
             f"-DCMAKE_CXX_FLAGS={a.flags}", f"-DCMAKE_EXE_LINKER_FLAGS={a.flags}"])
        cache = (build / "CMakeCache.txt").read_text()
        check(f"QuorvelCoreLocalization_DIR:PATH={prefix}/" in cache,
              "find_package found the package in the prefix")
        run([a.cmake, "--build", str(build)])
        out = run([str(build / "consumer")], dict(os.environ, QV_DOUBLE_TEXT=""))
        check(out == "Beenden. Mehr Aktionen\nObjekt erstellt in „Quorvel“\n**Been***\nBeenden\n7\n",
              f"the C++ program shows the German texts, not {out!r}")

    print("install test:", "FAILED" if failures else "passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
