# shellcheck shell=sh
# The start of every privileged command: the build puts this file before each command's own and
# embeds the whole text in the installer, which hands it to /bin/sh -c as the superuser. Nothing
# is read from disk when a command runs: the installer's bundle is the user's to change.
#
# Variables (set by the installer for every command): the exit statuses of the commands' own
# checks, FIRST_FOLDER_REPLACED, SECOND_FOLDER_REPLACED and MADE_FOLDER_REPLACED (a folder that
# fails its proof: the first folder a command enters, the second, or a folder it makes),
# ITEM_REPLACED (an item that is no longer the one that was checked, put back), NAME_TAKEN (a name
# the command must use holds what it may not remove), TOO_LARGE (an archive that would take more
# room than ordinary accounts may spare), NOT_PUT_IN_PLACE and NOT_PUT_BACK (an item that could
# not reach its name: put back where it was, or for an archive not put in place; or left in the
# command's held folder); USER_UID and USER_GID, the run's account, which as_user takes on. Paths and names reach a command only in variables, each expanded inside double
# quotes, so none can change what it does. Each folder and item that was checked comes with its
# identity (device:inode, as stat -c %d:%i prints it), which the command compares with what it
# holds: a path says where a folder is, not which folder it is.
#
# Tools: pwd, stat and find only read; mkdir and mktemp make one folder, by a name relative to
# the folder the shell entered and proved; perl only renames (by names relative to that folder or
# to a folder held as a descriptor) or reads and sets the installer's mark; chmod opens the held
# folder for passing through; setpriv only becomes her and starts the tool it is given.
#
# In a folder that she may change, any name is hers to exchange until the moment the superuser
# acts on it. So the superuser acts there by renames alone: an item it must remove or move is
# first renamed into the held folder (make_hold), where no one else can add, remove or exchange a
# name, and proven there to be the item that was checked (its identity) or a folder the installer
# made (its mark) before anything is done to it. What stands at one of the installer's names and
# is not proven the installer's own is removed with her rights (remove_as_user), so that what she
# could not remove herself stays.

: "${FIRST_FOLDER_REPLACED:?}" "${SECOND_FOLDER_REPLACED:?}" "${MADE_FOLDER_REPLACED:?}"
: "${ITEM_REPLACED:?}" "${NAME_TAKEN:?}" "${TOO_LARGE:?}" "${NOT_PUT_IN_PLACE:?}" "${NOT_PUT_BACK:?}"

# identity PATH: the device and inode of what stands at PATH, a link itself when it is one.
identity() {
    /usr/bin/stat -c %d:%i -- "$1" 2>/dev/null
}

# taken PATH: something stands at PATH, a dangling link included.
taken() {
    [ -e "$1" ] || [ -L "$1" ]
}

# enter_checked FOLDER IDENTITY STATUS: enters the folder and proves that it is the one that was
# checked: its physical path and its identity. A folder of hers that became a link since, or
# another folder exchanged in at its path, is refused here, before anything is made, moved or
# removed. roots_place tells whether only the superuser may change what the folder holds (its
# own, no group or other write): there no name can be exchanged while the command acts.
enter_checked() {
    cd -- "$1" || exit "$3"
    [ "$(/bin/pwd -P)" = "$1" ] || exit "$3"
    [ "$(identity .)" = "$2" ] || exit "$3"
    roots_place=
    if roots_alone . -maxdepth 0; then
        roots_place=1
    fi
}

# enter_roots FOLDER IDENTITY STATUS: the same, and proves the folder the superuser's own (owner
# root, no group or other write), so that no one else can have put anything in it.
enter_roots() {
    enter_checked "$1" "$2" "$3"
    [ -n "$roots_place" ] || exit "$3"
}

# The installer's mark on the folders it makes: an extended attribute in the trusted namespace,
# which only the superuser can set or read, and which a copy never carries.
# shellcheck disable=SC2016 # the single quotes hold perl's programs, whose variables are perl's
mark_program='require "syscall.ph";
    my ($p) = $ARGV[0] =~ /\A(.*)\z/s;
    my $n = "trusted.quorvel-installer";
    my $v = "1";'

# set_mark PATH: marks the folder at PATH (not followed when a link) as the installer's. On a file
# system that keeps no extended attributes the folder stays unmarked: nothing there is proven the
# installer's by its mark, so what stands at its names is removed with her rights or stays.
set_mark() {
    # shellcheck disable=SC2016
    /usr/bin/perl -T -e "$mark_program"'
        syscall(&SYS_lsetxattr(), $p, $n, $v, 1, 0) == 0 || $!{EOPNOTSUPP} or exit 1' -- "$1"
}

# has_mark PATH: true when what stands at PATH carries the installer's mark.
has_mark() {
    # shellcheck disable=SC2016
    /usr/bin/perl -T -e "$mark_program"'
        my $got = "\0" x 8;
        syscall(&SYS_lgetxattr(), $p, $n, $got, 8) == 1 && substr($got, 0, 1) eq $v or exit 1' -- "$1"
}

# make_and_enter NAME PATH STATUS: makes the folder NAME where the shell stands and enters it,
# proving that it is at PATH and is the one just made: the superuser's, 0700 and empty. A folder
# of hers put at the name between the mkdir and the cd fails the proof. It carries the mark.
make_and_enter() {
    /bin/mkdir -m 700 -- "./$1" || exit 1
    cd -- "./$1" || exit "$3"
    [ "$(/bin/pwd -P)" = "$2" ] || exit "$3"
    [ -n "$(/usr/bin/find . -maxdepth 0 -user 0 -perm 700 -empty)" ] || exit "$3"
    set_mark . || exit 1
}

# make_hold: makes a folder of a new name (hold) where the shell stands, holds it as descriptor 7
# (/dev/fd/7) and proves it the superuser's, 0700 and empty; then opens it for passing through
# (0711), so that a tool run as her reaches what is put in it, though she can add, remove or
# rename nothing there. It carries the mark. The folder it stands in is held as descriptor 5, and
# the held folder goes when the command ends (drop_hold).
make_hold() {
    exec 5<.
    hold=$(/bin/mktemp -d ./.qv-item-hold-XXXXXXXXXX) || exit 1
    trap drop_hold EXIT
    exec 7<"$hold"
    [ -n "$(/usr/bin/find /dev/fd/7/ -maxdepth 0 -user 0 -perm 700 -empty)" ] || exit "$MADE_FOLDER_REPLACED"
    set_mark /dev/fd/7/ || exit 1
    /bin/chmod 711 /dev/fd/7/ || exit 1
}

# drop_hold: removes the held folder, when empty, from the folder that holds it (where the shell
# then stands): in the superuser's own place by its hand, elsewhere with her rights; in a folder
# of hers that she may not write in (her own, 0555), by the superuser while its name still leads
# to the folder held. An item left in it keeps it.
drop_hold() {
    [ -n "$hold" ] || return 0
    cd /dev/fd/5 || return
    if [ -n "$roots_place" ]; then
        /bin/rmdir -- "./$hold" 2>/dev/null
    elif ! as_user /bin/rmdir -- "./$hold" >/dev/null 2>&1; then
        [ "$(identity "./$hold")" = "$(identity /dev/fd/7/)" ] && /bin/rmdir -- "./$hold" 2>/dev/null
    fi
    hold=
    exec 7<&-
}

# take NAME IDENTITY: renames the item NAME of the folder the shell stands in into the held folder
# and proves there that it is the item that was checked. Another item is put back and the
# command ends with ITEM_REPLACED (NOT_PUT_BACK when its name was taken by then: it stays in the
# held folder).
take() {
    rename_new "./$1" "/dev/fd/7/$1" || exit
    [ "$(identity "/dev/fd/7/$1")" = "$2" ] && return
    rename_new "/dev/fd/7/$1" "./$1" || exit "$NOT_PUT_BACK"
    exit "$ITEM_REPLACED"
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
# may write, so what it writes goes only where she could write herself, or into a pipe that a
# tool of the superuser's reads.
as_user() {
    /usr/bin/setpriv --reuid="$USER_UID" --regid="$USER_GID" --clear-groups -- "$@"
}

# remove_as_user PATH: removes what stands at PATH with her rights alone, so that what she could
# not remove herself stays. Nothing in a run of the superuser's own, where her rights would be
# everyone's.
remove_as_user() {
    [ "$USER_UID" != 0 ] || return 0
    as_user /bin/rm -rf -- "$1" >/dev/null 2>&1
}

# roots_alone PATH [FIND OPTION...]: true when everything from PATH down (to the depth the
# options allow) is the superuser's and, links aside, closed to group and others for writing, so
# that no one else can change any of it.
roots_alone() {
    found=$(/usr/bin/find "$@" \( ! -user 0 -o ! -type l -perm /022 \) -print -quit) || return
    [ -z "$found" ]
}

# remove_item PATH: removes the item at PATH, which stands in a held folder where no one else can
# exchange it. The superuser removes it only when everything in it is its own and closed to
# others (roots_alone); otherwise she removes what she may (as_user) and the superuser then only
# the emptied item itself, a file or an empty folder. True when it is gone.
remove_item() {
    if roots_alone "$1"; then
        /bin/rm -rf -- "$1"
        return
    fi
    as_user /bin/rm -rf -- "$1" >/dev/null 2>&1
    taken "$1" || return 0
    /bin/rm -df -- "$1" 2>/dev/null
}

# free_name NAME: what stands at the installer's name NAME, where the shell stands, goes. In the
# superuser's own place the superuser removes it. Elsewhere a folder with the installer's mark is
# renamed into the held folder, proven there by its mark and removed (remove_item); what is not
# proven is left at its name or put back, and removed with her rights (remove_as_user). True when
# the name is free.
free_name() {
    taken "./$1" || return 0
    if [ -n "$roots_place" ]; then
        /bin/rm -rf -- "./$1"
    elif has_mark "./$1" && rename_new "./$1" "/dev/fd/7/$1"; then
        if has_mark "/dev/fd/7/$1"; then
            remove_item "/dev/fd/7/$1" || :
        else
            rename_new "/dev/fd/7/$1" "./$1" || exit "$NOT_PUT_BACK"
        fi
    fi
    if taken "./$1"; then
        remove_as_user "./$1"
    fi
    ! taken "./$1"
}

# clear_name NAME: free_name, and the command ends with NAME_TAKEN when the name is still taken.
clear_name() {
    free_name "$1" || exit "$NAME_TAKEN"
}

# clear_stale_reserved_copy: a reserved old copy (TMP_NAME) that an interrupted run of an earlier
# version left beside the destination (DST_NAME) is put back when it is the only copy, else
# removed. It bears no mark, so outside the superuser's own place both are done with her rights
# alone: what she could not move or remove herself stays where it is.
clear_stale_reserved_copy() {
    taken "./$TMP_NAME" || return 0
    if taken "./$DST_NAME"; then
        free_name "$TMP_NAME"
    elif [ -n "$roots_place" ]; then
        /bin/mv -fT -- "./$TMP_NAME" "./$DST_NAME"
    else
        as_user /bin/mv -nT -- "./$TMP_NAME" "./$DST_NAME" >/dev/null 2>&1
    fi
    return 0
}
