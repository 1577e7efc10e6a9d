#!/usr/bin/env python3
"""Runs a command on a terminal of its own (a pty, its controlling terminal) and types passwords
at the prompts it shows, as a person at that terminal would.

  type-passwords.py --transcript FILE --prompts FILE --timeout SECONDS
                    [--account NAME=PASSWORD]... [--installer-prompt NAME] -- COMMAND...

"[sudo] password for NAME: " is answered with NAME's password; the installer's own prompt, which
names no account, with the password of the account that --installer-prompt names. Any other text
is only recorded. Everything the terminal shows goes to the transcript, and each prompt answered,
one a line, to the prompts file. Ends with the command's status, or 124 after killing its process
group when it has not ended within the timeout (an alert waiting at the terminal, say).
"""

import argparse
import os
import pty
import re
import select
import signal
import sys
import termios
import time

SUDO_PROMPT = re.compile(rb"\[sudo\] password for ([^:\s]+): ")
# The installer gives sudo its words followed by sudo's own "Password: " on a line of its own.
INSTALLER_PROMPT = re.compile(
    rb"(Quorvel needs to update some of its files, which requires the password you use to log in to your Mac\.)"
    rb"\r?\nPassword: ")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--transcript", required=True)
    ap.add_argument("--prompts", required=True)
    ap.add_argument("--timeout", type=float, required=True)
    ap.add_argument("--account", action="append", default=[])
    ap.add_argument("--installer-prompt")
    ap.add_argument("command", nargs="+")
    a = ap.parse_args()
    passwords = dict(entry.split("=", 1) for entry in a.account)

    pid, terminal = pty.fork()
    if pid == 0:
        try:
            os.execvp(a.command[0], a.command)
        finally:
            os._exit(127)

    seen = b""
    answered_up_to = 0
    deadline = time.monotonic() + a.timeout
    status = None
    with open(a.transcript, "ab") as transcript, open(a.prompts, "a") as prompts:
        while True:
            ready, _, _ = select.select([terminal], [], [], 0.1)
            if ready:
                try:
                    chunk = os.read(terminal, 65536)
                except OSError:  # every end of the terminal closed
                    chunk = b""
                transcript.write(chunk)
                transcript.flush()
                seen += chunk
            # The first prompt shown since the last answer: sudo's own names its account.
            rest = seen[answered_up_to:]
            found = []
            if m := SUDO_PROMPT.search(rest):
                found.append((m, passwords.get(m.group(1).decode(), ""), m.group(0).decode()))
            if m := INSTALLER_PROMPT.search(rest):
                found.append((m, passwords.get(a.installer_prompt, ""), m.group(1).decode() + "\nPassword: "))
            if found:
                match, password, words = min(found, key=lambda f: f[0].start())
                answered_up_to += match.end()
                prompts.write(words.replace("\n", "\\n") + "\n")
                prompts.flush()
                # As a person does, once the prompt has turned echo off (the terminal's settings
                # are those the command set), however long a busy machine takes to get there.
                echo_off_by = time.monotonic() + 30
                while termios.tcgetattr(terminal)[3] & termios.ECHO and time.monotonic() < echo_off_by:
                    time.sleep(0.01)
                os.write(terminal, password.encode() + b"\n")
            # What the command left running (a server in the background) may keep the terminal
            # open: the command's own end is the end.
            done, wait_status = os.waitpid(pid, os.WNOHANG)
            if done == pid:
                status = os.waitstatus_to_exitcode(wait_status)
                break
            if time.monotonic() > deadline:
                transcript.write(f"\n[type-passwords: no end within {a.timeout:g} s]\n".encode())
                os.killpg(pid, signal.SIGKILL)
                os.waitpid(pid, 0)
                status = 124
                break
        # What it wrote just before it ended.
        while select.select([terminal], [], [], 0.2)[0]:
            try:
                chunk = os.read(terminal, 65536)
            except OSError:
                break
            if not chunk:
                break
            transcript.write(chunk)
    return status if status >= 0 else 128 - status


if __name__ == "__main__":
    sys.exit(main())
