# shellcheck shell=sh
# The start of every privileged command: the build puts this file before each command's own and
# embeds the whole text in the installer, which hands it to /bin/sh -c as the superuser. Nothing
# is read from disk when a command runs: the installer's bundle is the user's to change.
#
# Variables (set by the installer for every command): the exit statuses of the commands' own
# checks, FIRST_FOLDER_REPLACED, SECOND_FOLDER_REPLACED and MADE_FOLDER_REPLACED (a folder that
# fails its proof: the first folder a command enters, the second, or the folder it makes for a
# tool), NOT_PUT_IN_PLACE and NOT_PUT_BACK (an item that could not reach its name: put back
# where it was, or for an archive not put in place; or left under its temporary name); USER_UID
# and USER_GID, the run's account, which as_user takes on. Paths and names reach a command only
# in variables, each expanded inside double quotes, so none can change what it does.
#
# Tools: pwd and find only read; mkdir makes one folder, by a name relative to the folder the
# shell entered and proved; perl only renames, by names relative to that folder or to a folder
# held as a descriptor; setpriv only becomes her and starts the tool it is given.

: "${FIRST_FOLDER_REPLACED:?}" "${SECOND_FOLDER_REPLACED:?}" "${MADE_FOLDER_REPLACED:?}"
: "${NOT_PUT_IN_PLACE:?}" "${NOT_PUT_BACK:?}"

# enter_checked FOLDER STATUS: enters the folder and proves that its physical path is the one
# that was checked: a folder of hers that became a link since is refused here, before anything
# is made, moved or removed.
enter_checked() {
    cd -- "$1" || exit "$2"
    [ "$(/bin/pwd -P)" = "$1" ] || exit "$2"
}

# enter_roots FOLDER STATUS: the same, and proves the folder the superuser's own (owner root, no
# group or other write), so that no one else can have put anything in it.
enter_roots() {
    enter_checked "$1" "$2"
    [ -n "$(/usr/bin/find . -maxdepth 0 -user 0 ! -perm /022)" ] || exit "$2"
}

# make_and_enter NAME PATH STATUS: makes the folder NAME where the shell stands and enters it,
# proving that it is at PATH and is the one just made: the superuser's, 0700 and empty. A folder
# of hers put at the name between the mkdir and the cd fails the proof.
make_and_enter() {
    /bin/mkdir -m 700 -- "./$1" || exit 1
    cd -- "./$1" || exit "$3"
    [ "$(/bin/pwd -P)" = "$2" ] || exit "$3"
    [ -n "$(/usr/bin/find . -maxdepth 0 -user 0 -perm 700 -empty)" ] || exit "$3"
}

# rename_at FLAGS FROM TO: renameat2 with the flags, relative to the folder the shell stands in.
# It renames and nothing else, never copies, and ends with 2 when the two lie on different file
# systems. Perl runs in taint mode, which ignores the library and option variables of the
# environment.
rename_at() {
    # shellcheck disable=SC2016 # the single quotes hold perl's program, whose variables are perl's
    /usr/bin/perl -T -e 'require "syscall.ph";
        my ($f) = $ARGV[0] =~ /\A([0-9])\z/;
        my ($x) = $ARGV[1] =~ /\A(.*)\z/s;
        my ($y) = $ARGV[2] =~ /\A(.*)\z/s;
        syscall(&SYS_renameat2(), -100, $x, -100, $y, $f + 0) == 0 or exit($!{EXDEV} ? 2 : 1)' -- "$@"
}

# rename_new FROM TO: rename_at with RENAME_NOREPLACE, which never replaces or enters what stands
# at TO.
rename_new() {
    rename_at 1 "$1" "$2"
}

# as_user TOOL...: runs the tool as the account of the run, her group and no supplementary
# groups, with no rights beyond hers. She may trace such a process and make it write anything it
# may write, so what it writes goes only where she could write herself, or into a file that the
# superuser opened for what she hands over.
as_user() {
    /usr/bin/setpriv --reuid="$USER_UID" --regid="$USER_GID" --clear-groups -- "$@"
}

# roots_alone PATH [FIND OPTION...]: true when everything from PATH down (to the depth the
# options allow) is the superuser's and, links aside, closed to group and others for writing, so
# that no one else can change any of it.
roots_alone() {
    found=$(/usr/bin/find "$@" \( ! -user 0 -o ! -type l -perm /022 \) -print -quit) || return
    [ -z "$found" ]
}

# clear_stale_reserved_copy: a reserved old copy (TMP_NAME) that an interrupted run left beside
# the destination (DST_NAME) is put back when it is the only copy, else removed, before the
# reserved name is used again. rm -rf walks relative to each folder it holds and follows no link;
# mv -T renames in one folder, never into what stands at the name.
clear_stale_reserved_copy() {
    if [ -e "./$TMP_NAME" ] || [ -L "./$TMP_NAME" ]; then
        if [ -e "./$DST_NAME" ] || [ -L "./$DST_NAME" ]; then
            /bin/rm -rf -- "./$TMP_NAME"
        else
            /bin/mv -fT -- "./$TMP_NAME" "./$DST_NAME"
        fi
    fi
}
