#!/usr/bin/env bash
# Runs the README's "Installing for real" as written: each block marked "<!-- recipe: NAME -->"
# is taken from the README itself, so the page cannot drift from what works.
#
#   tests/e2e/readme-recipe.sh <checkout>
#
# Takes: the checkout, built into build/default as the README builds it (its build block then
# finds nothing to do). Needs the superuser (ends with 77, skipped, without it). Ends with 0 when
# both installs of the recipe worked: hers, through her sudo rule into a /Applications of root's,
# and an administrator's for her. The sandbox is a mount and process namespace of its own: the
# system is an overlay of / on a memory file system, in which the accounts "her" and "admin" (each
# with a password of its own and a sudo rule that asks for it), /Applications and a fresh /tmp are
# made, and the checkout an overlay of its own that is wholly hers at the path it has, with the way
# to it open to her; nothing reaches the machine, and every process the recipe left ends with the
# namespace. Each account pastes its blocks at a terminal of its own, where type-passwords.py types
# the passwords that the prompts ask for, and the prompts are checked: whose password each wants,
# in the words that the README gives. Writes what the terminals showed, and her installer's log, to
# standard error when a step fails.
set -euo pipefail
top=$(cd "${1:?usage: readme-recipe.sh <checkout>}" && pwd -P)
if [ "$(id -u)" -ne 0 ]; then
  echo "needs the superuser to make the recipe's accounts and /Applications in a sandbox"
  exit 77
fi

# The lines of the block after "<!-- recipe: NAME -->", without the indentation of its fence.
block() {
  local text
  text=$(awk -v marker="<!-- recipe: $1 -->" '
    !fence && $0 ~ /^ *<!-- recipe: / { sub(/^ */, ""); want = ($0 == marker); next }
    want && !fence && /^ *```/ { fence = 1; match($0, /^ */); indent = RLENGTH; next }
    fence && /^ *```/ { exit }
    fence { print substr($0, indent + 1) }' "$top/README.md")
  [ -n "$text" ] || { echo "the README has no recipe block \"$1\"" >&2; exit 1; }
  printf '%s\n' "$text"
}

# Her shell: every block of hers in one shell, as she pastes them, at the checkout's top; then a
# fresh copy of the installer for the administrator's run, as the README says (hers went to her
# Trash). She waits, server up, while he types his block in his terminal, then stops the server.
# Her shell expands what the printf lines give it.
# shellcheck disable=SC2016
her_script=$(
  printf 'set -euo pipefail\ncd %q\n' "$top"
  for name in build publish archive installer serve settings applications install; do block "$name"; done
  # The application notes its launch shortly after the installer ended.
  printf 'for _ in $(seq 300); do [ -s "$try/launched" ] && break; sleep 0.1; done\n'
  block installer
  printf ': > /tmp/qv-recipe-her-ready\n'
  printf 'for _ in $(seq 3000); do [ -e /tmp/qv-recipe-admin-done ] && break; sleep 0.1; done\n'
  block stop
)
admin_script=$(printf 'set -euo pipefail\n'; block for-her)

sandbox=$(mktemp -d /tmp/qv-readme-recipe-XXXXXX)
trap 'rm -rf "$sandbox"' EXIT
printf '%s\n' "$her_script" > "$sandbox/her.sh"
printf '%s\n' "$admin_script" > "$sandbox/admin.sh"

# In the namespaces, as root: build the sandbox, run her blocks, then the administrator's, and
# check what each left.
cat > "$sandbox/inside.sh" <<'EOF'
set -euo pipefail
sandbox=$1 top=$2
mount --make-rprivate /
mount -t tmpfs tmpfs "$sandbox/mnt"
mkdir "$sandbox/mnt/up" "$sandbox/mnt/work" "$sandbox/mnt/root" "$sandbox/mnt/top-up" "$sandbox/mnt/top-work"
root=$sandbox/mnt/root
mount -t overlay overlay -o "lowerdir=/,upperdir=$sandbox/mnt/up,workdir=$sandbox/mnt/work" "$root"
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount --rbind /sys "$root/sys"
mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
mount -t tmpfs -o mode=755 tmpfs "$root/run"
# The checkout last, so that a fresh /tmp or /run does not hide a checkout that stands in one.
mkdir -p "$root$top"
# Metadata copied up alone: the checkout and its build become hers without a copy of their bytes.
mount -t overlay overlay -o "lowerdir=$top,upperdir=$sandbox/mnt/top-up,workdir=$sandbox/mnt/top-work,metacopy=on" "$root$top"
cp "$sandbox/her.sh" "$sandbox/admin.sh" "$root/run/"
chmod 644 "$root/run/her.sh" "$root/run/admin.sh"
exec chroot "$root" /bin/bash -s "$top" <<'IN'
set -euo pipefail
top=$1
rm -rf /Applications /home/her /home/admin
userdel her 2>/dev/null || true
userdel admin 2>/dev/null || true
useradd -m -s /bin/bash her
useradd -m -s /bin/bash admin
her_password=her-own-Pa55 admin_password=admin-own-Pa55
printf 'her:%s\nadmin:%s\n' "$her_password" "$admin_password" | chpasswd
for who in her admin; do
  echo "$who ALL=(ALL:ALL) ALL" > "/etc/sudoers.d/qv-readme-$who"
  chmod 440 "/etc/sudoers.d/qv-readme-$who"
done
# A clone of hers, wherever it stands: the checkout and what was built in it are hers, and so is
# the way to it, in this overlay alone (a clone in root's home is below a folder that only root
# may enter).
chown -R her "$top"
folder=$(dirname "$top")
while [ "$folder" != / ]; do
  chmod o+x "$folder"
  folder=$(dirname "$folder")
done
failed() {
  echo "readme-recipe: $1" >&2
  for who in her admin; do
    echo "== what $who's terminal showed" >&2
    tr -d '\r' < "/run/$who-terminal.txt" >&2 || true
    echo "== the prompts answered there" >&2
    cat "/run/$who-prompts.txt" >&2 || true
  done
  cat /home/her/.local/state/Quorvel/logs/QuorvelInstaller.log >&2 || true
  exit 1
}
# At a terminal of its own, a login shell of the account runs the script.
at_terminal() {
  local who=$1 timeout=$2
  python3 "$top/tests/e2e/type-passwords.py" --transcript "/run/$who-terminal.txt" --prompts "/run/$who-prompts.txt" \
    --timeout "$timeout" --account "her=$her_password" --account "admin=$admin_password" --installer-prompt her -- \
    runuser -l "$who" --session-command "bash /run/$who.sh"
}
at_terminal her 420 &
her_terminal=$!
for _ in $(seq 4200); do [ -e /tmp/qv-recipe-her-ready ] || ! kill -0 "$her_terminal" 2>/dev/null && break; sleep 0.1; done
[ -e /tmp/qv-recipe-her-ready ] || { wait "$her_terminal" || failed "her blocks ended with $?"; failed "her blocks ended early"; }
[ -d /Applications/Quorvel.app ] || failed "her run installed nothing in /Applications"
[ "$(stat -c %u /Applications/Quorvel.app)" -eq 0 ] || failed "her /Applications/Quorvel.app is not root's"
grep -qx "Quorvel launched for her" /home/her/quorvel-try/launched || failed "her run launched nothing"
[ -d "/home/her/.local/share/Trash/files/Quorvel Installer.app" ] || failed "her installer is not in her Trash"
# Her applications block asked for her password; her installer then found sudo still holding it.
[ "$(cat /run/her-prompts.txt)" = "[sudo] password for her: " ] || failed "her terminal asked for other passwords"
at_terminal admin 150 || failed "the administrator's block ended with $?"
: > /tmp/qv-recipe-admin-done
wait "$her_terminal" || failed "her blocks ended with $?"
for _ in $(seq 300); do [ "$(grep -cx "Quorvel launched for her" /home/her/quorvel-try/launched)" -eq 2 ] && break; sleep 0.1; done
[ "$(grep -cx "Quorvel launched for her" /home/her/quorvel-try/launched)" -eq 2 ] || failed "the administrator's run launched nothing for her"
[ ! -e "/home/her/quorvel-try/Quorvel Installer.app" ] || failed "the administrator's run left her installer in place"
# His sudo asked for his password; the run, hers by then, asked on his terminal for hers, in the
# README's words and naming no account, and took it.
expected="[sudo] password for admin: 
Quorvel needs to update some of its files, which requires the password you use to log in to your Mac.\\nPassword: "
[ "$(cat /run/admin-prompts.txt)" = "$expected" ] || failed "the administrator's terminal asked for other passwords"
IN
EOF
mkdir "$sandbox/mnt"
unshare --mount --pid --fork bash "$sandbox/inside.sh" "$sandbox" "$top"
