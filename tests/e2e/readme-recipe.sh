#!/usr/bin/env bash
# Runs the README's "Installing for real" as written: each block marked "<!-- recipe: NAME -->"
# is taken from the README itself, so the page cannot drift from what works.
#
#   tests/e2e/readme-recipe.sh <checkout>
#
# Takes: the checkout, built into build/default as the README builds it. Needs the superuser (ends
# with 77, skipped, without it). Ends with 0 when both installs of the recipe worked: hers, through
# her sudo rule into a /Applications of root's, and an administrator's for her. The sandbox is a
# mount and process namespace of its own: the system is an overlay of / on a memory file system,
# in which the accounts "her" and "admin" (each with a sudo rule that asks no password: no one types
# here), /Applications and a fresh /tmp are made, and the checkout an overlay of its own that is
# hers; nothing reaches the machine, and every process the recipe left ends with the namespace.
# Writes the recipe's output, and her installer's log, to standard error when a step fails.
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
# Trash). The server stays up for that run.
her_script=$(
  printf 'set -euo pipefail\ncd %q\n' "$top"
  for name in publish archive installer serve settings applications install; do block "$name"; done
  # Her shell expands it: the application notes its launch shortly after the installer ended.
  # shellcheck disable=SC2016
  printf 'for _ in $(seq 300); do [ -s "$try/launched" ] && break; sleep 0.1; done\n'
  block installer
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
mount -t overlay overlay -o "lowerdir=$top,upperdir=$sandbox/mnt/top-up,workdir=$sandbox/mnt/top-work" "$root$top"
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
for who in her admin; do
  echo "$who ALL=(ALL:ALL) NOPASSWD: ALL" > "/etc/sudoers.d/qv-readme-$who"
  chmod 440 "/etc/sudoers.d/qv-readme-$who"
done
chown her "$top"
failed() {
  echo "readme-recipe: $1" >&2
  cat /run/recipe.txt >&2 || true
  cat /home/her/.local/state/Quorvel/logs/QuorvelInstaller.log >&2 || true
  exit 1
}
runuser -l her -c 'bash /run/her.sh' < /dev/null > /run/recipe.txt 2>&1 || failed "her blocks ended with $?"
[ -d /Applications/Quorvel.app ] || failed "her run installed nothing in /Applications"
[ "$(stat -c %u /Applications/Quorvel.app)" -eq 0 ] || failed "her /Applications/Quorvel.app is not root's"
grep -qx "Quorvel launched for her" /home/her/quorvel-try/launched || failed "her run launched nothing"
[ -d "/home/her/.local/share/Trash/files/Quorvel Installer.app" ] || failed "her installer is not in her Trash"
runuser -l admin -c 'bash /run/admin.sh' < /dev/null >> /run/recipe.txt 2>&1 || failed "the administrator's block ended with $?"
for _ in $(seq 300); do [ "$(grep -cx "Quorvel launched for her" /home/her/quorvel-try/launched)" -eq 2 ] && break; sleep 0.1; done
[ "$(grep -cx "Quorvel launched for her" /home/her/quorvel-try/launched)" -eq 2 ] || failed "the administrator's run launched nothing for her"
[ ! -e "/home/her/quorvel-try/Quorvel Installer.app" ] || failed "the administrator's run left her installer in place"
IN
EOF
mkdir "$sandbox/mnt"
unshare --mount --pid --fork bash "$sandbox/inside.sh" "$sandbox" "$top"
