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
# room than ordinary accounts may spare), UNREADABLE (an item that she may not read whole, or that
# holds other than files, folders and links, for a copy of hers), NOT_PUT_IN_PLACE and
# NOT_PUT_BACK (an item that could not reach its name: put back where it was, or for an archive
# not put in place; or at no name at all, so that it stays in the command's held folder); USER_UID
# and USER_GID, the run's account, which as_user takes on. Paths and names reach a command only in
# variables, each expanded inside double quotes, so none can change what it does. Each folder and item that was checked comes with its
# identity (device:inode, as stat -c %d:%i prints it), which the command compares with what it
# holds: a path says where a folder is, not which folder it is.
#
# Tools: pwd, stat and find only read; mkdir and mktemp make one folder, by a name relative to
# the folder the shell entered and proved (mktemp -u in put_beside makes nothing: it only names
# one that the rename after it may take, never replacing); perl only renames (by names relative
# to that folder or to a folder held as a descriptor) or reads and sets the installer's mark;
# chmod opens the held folder for passing through; setpriv only becomes her and starts the tool
# it is given, and timeout ends that tool once its time is past; flock only locks a folder held
# as a descriptor. As her, find and chmod make her own folders writable and rm removes
# (remove_with_her_rights), rmdir removes an empty held folder and mv puts a reserved copy back,
# each with her rights alone.
#
# In a folder that she may change, any name is hers to exchange until the moment the superuser
# acts on it. So the superuser acts there by renames alone: an item it must remove or move is
# first renamed into the held folder (make_hold), where no one else can add, remove or exchange a
# name, and proven there to be the item that was checked (its identity) or a folder the installer
# made (its mark) before anything is done to it. What stands at one of the installer's names and
# is not proven the installer's own is removed with her rights (remove_as_user), so that what she
# could not remove herself stays. An item that cannot go back to its own name goes to a new free
# name beside it (put_back), never staying in a folder of the superuser's.
#
# A command ended by HUP, INT or TERM still removes what it made (the held folder, its contents
# put back or removed); a held folder of the account's that a killed command left, and that no
# command holds by then, is emptied and removed by the next command that acts in its folder.

: "${FIRST_FOLDER_REPLACED:?}" "${SECOND_FOLDER_REPLACED:?}" "${MADE_FOLDER_REPLACED:?}"
: "${ITEM_REPLACED:?}" "${NAME_TAKEN:?}" "${TOO_LARGE:?}" "${UNREADABLE:?}" "${NOT_PUT_IN_PLACE:?}"
: "${NOT_PUT_BACK:?}"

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
    # shellcheck disable=SC2016 # the single quotes end perl's program, whose variables are perl's
    /usr/bin/perl -T -e "$mark_program"'
        syscall(&SYS_lsetxattr(), $p, $n, $v, 1, 0) == 0 || $!{EOPNOTSUPP} or exit 1' -- "$1"
}

# has_mark PATH: true when what stands at PATH carries the installer's mark.
has_mark() {
    # shellcheck disable=SC2016 # the single quotes end perl's program, whose variables are perl's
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

# make_hold: makes a folder of a new name (hold: .qv-item-hold-<account>-XXXXXXXXXX) where the
# shell stands, holds it as descriptor 7 (/dev/fd/7) and locks it through a descriptor of its own
# (4), which no tool of hers is given, so that the start-up clean-up of another run leaves it
# alone while the command runs; proves it the superuser's, 0700, empty and still at its name;
# then opens it for passing through (0711), so that a tool run as her reaches what is put in it,
# though she can add, remove or rename nothing there. It carries the mark. The folder it stands
# in is held as descriptor 5, and the held folder goes when the command ends (drop_hold), also
# when HUP, INT or TERM ends it. Held folders of the account's that killed commands left there
# go first (clear_stale_holds).
make_hold() {
    exec 5<.
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM
    clear_stale_holds
    hold=$(/bin/mktemp -d "./.qv-item-hold-$USER_UID-XXXXXXXXXX") || exit 1
    trap drop_hold EXIT
    exec 7<"$hold"
    exec 4</dev/fd/7/
    /usr/bin/flock -n 4 || exit "$MADE_FOLDER_REPLACED"
    [ "$(identity "$hold")" = "$(identity /dev/fd/7/)" ] || exit "$MADE_FOLDER_REPLACED"
    [ -n "$(/usr/bin/find /dev/fd/7/ -maxdepth 0 -user 0 -perm 700 -empty)" ] || exit "$MADE_FOLDER_REPLACED"
    set_mark /dev/fd/7/ || exit 1
    /bin/chmod 711 /dev/fd/7/ || exit 1
}

# drop_hold: empties the held folder (empty_held) and removes it (remove_held_folder) from the
# folder that holds it, where the shell then stands.
drop_hold() {
    [ -n "$hold" ] || return 0
    cd /dev/fd/5 || return
    empty_held /dev/fd/7
    remove_held_folder "$hold" /dev/fd/7
    hold=
    exec 7<&- 4<&-
}

# empty_held FOLDER: what a held folder still holds (a command ended before it was done): a folder
# with the installer's mark is removed (remove_item); anything else, or what of it stays, is put
# back where the shell stands (put_back).
empty_held() {
    for held in "$1"/* "$1"/.[!.]* "$1"/..?*; do
        taken "$held" || continue
        if has_mark "$held" && remove_item "$held"; then
            continue
        fi
        put_back "$held" "${held##*/}"
    done
}

# remove_held_folder NAME FOLDER: removes the held folder NAME (held as FOLDER), when empty, from
# where the shell stands: in the superuser's own place by its hand, elsewhere with her rights; in
# a folder of hers that she may not write in (her own, 0555), by the superuser while its name
# still leads to the folder held. An item left in it keeps it.
remove_held_folder() {
    if [ -n "$roots_place" ]; then
        /bin/rmdir -- "./$1" 2>/dev/null
    elif ! as_user 20 /bin/rmdir -- "./$1" >/dev/null 2>&1; then
        [ "$(identity "./$1")" = "$(identity "$2/")" ] && /bin/rmdir -- "./$1" 2>/dev/null
    fi
}

# clear_stale_holds: the held folders of the account's own name where the shell stands that no
# command holds (a killed command's) are emptied and removed. Each is entered, never opened as a
# file, so that nothing of hers at the name can stall the shell, held as descriptor 3 and locked,
# and proven the superuser's, closed to others for writing, marked and still at its name: a
# folder in which no one else could have added, removed or renamed anything.
clear_stale_holds() {
    for stale in ./.qv-item-hold-"$USER_UID"-*; do
        if [ ! -d "$stale" ] || [ -L "$stale" ]; then
            continue
        fi
        cd -P -- "$stale" 2>/dev/null || continue
        exec 3<.
        cd /dev/fd/5 || exit 1
        if [ "$(identity "$stale")" = "$(identity /dev/fd/3/)" ] && roots_alone /dev/fd/3/ -maxdepth 0 &&
            has_mark /dev/fd/3/ && /usr/bin/flock -n 3; then
            empty_held /dev/fd/3
            remove_held_folder "${stale#./}" /dev/fd/3
        fi
        exec 3<&-
    done
}

# take NAME IDENTITY: renames the item NAME of the folder the shell stands in into the held folder
# and proves there that it is the item that was checked. Another item is put back (beside its
# name when that was taken by then) and the command ends with ITEM_REPLACED.
take() {
    rename_new "./$1" "/dev/fd/7/$1" || exit
    [ "$(identity "/dev/fd/7/$1")" = "$2" ] && return
    put_back_or_end "/dev/fd/7/$1" "$1"
    exit "$ITEM_REPLACED"
}

# put_back FROM NAME: puts the item FROM of a held folder back at NAME where the shell stands, by
# a rename that never replaces what stands there; when something stands at the name by then, at a
# new free name beside it (put_beside). Ends with 0 when it is back at NAME, 1 when it stands
# beside it, 2 when it could reach no name and stays.
put_back() {
    rename_new "$1" "./$2" && return 0
    put_beside "$1" "$2"
}

# put_beside FROM NAME: puts the item FROM at a new free name beside NAME:
# NAME.put-back-<account>-XXXXXXXX, a few names tried, each by a rename that never replaces what
# stands there. Ends with 1 when it stands there, 2 when no name could be taken.
put_beside() {
    for _ in 1 2 3 4 5 6 7 8; do
        beside=$(/bin/mktemp -u XXXXXXXX) || return 2
        rename_new "$1" "./$2.put-back-$USER_UID-$beside" && return 1
    done
    return 2
}

# put_back_or_end FROM NAME: put_back, and the command ends with NOT_PUT_BACK when the item could
# reach no name.
put_back_or_end() {
    put_back "$1" "$2"
    [ $? != 2 ] || exit "$NOT_PUT_BACK"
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

# as_user SECONDS TOOL...: runs the tool as the account of the run, her group and no supplementary
# groups, with no rights beyond hers, and ends it (timeout, KILL) once the seconds are past, so
# that no tool of hers, stopped or stalled, holds the command. She may trace such a process and
# make it write anything it may write, so what it writes goes only where she could write herself,
# or into a pipe that a tool of the superuser's reads. It gets no descriptor that holds a lock.
as_user() {
    as_user_limit=$1
    shift
    /usr/bin/timeout -s KILL "$as_user_limit" \
        /usr/bin/setpriv --reuid="$USER_UID" --regid="$USER_GID" --clear-groups -- "$@" 3<&- 4<&- 9<&-
}

# time_for PATH: the seconds a tool of hers may take on what stands at PATH (links not followed):
# 20 beyond what its bytes need at 4 MiB a second and its names at 1000 a second.
time_for() {
    /usr/bin/find "$1" -printf '%s\n' 2>/dev/null |
        /usr/bin/awk '{ s += $1; n++ } END { print 20 + int(s / 4194304) + int(n / 1000) }'
}

# remove_with_her_rights PATH: removes what stands at PATH as her, her own folders in it made
# writable first (links not followed), so that what she made read-only goes too and what she could
# not remove herself stays.
remove_with_her_rights() {
    her_limit=$(time_for "$1")
    as_user "$her_limit" /usr/bin/find "$1" -type d -user "$USER_UID" ! -perm -u+w \
        -exec /bin/chmod u+w -- {} + >/dev/null 2>&1
    as_user "$her_limit" /bin/rm -rf -- "$1" >/dev/null 2>&1
}

# remove_as_user PATH: removes what stands at PATH with her rights alone (remove_with_her_rights),
# so that what she could not remove herself stays. Nothing in a run of the superuser's own, where
# her rights would be everyone's.
remove_as_user() {
    [ "$USER_UID" != 0 ] || return 0
    remove_with_her_rights "$1"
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
# others (roots_alone); otherwise she removes what she may (remove_with_her_rights) and the
# superuser then only the emptied item itself, a file or an empty folder. True when it is gone.
remove_item() {
    if roots_alone "$1"; then
        /bin/rm -rf -- "$1"
        return
    fi
    remove_with_her_rights "$1"
    taken "$1" || return 0
    /bin/rm -df -- "$1" 2>/dev/null
}

# free_name NAME: what stands at the installer's name NAME, where the shell stands, goes. In the
# superuser's own place the superuser removes it. Elsewhere a folder with the installer's mark is
# renamed into the held folder, proven there by its mark and removed (remove_item), or, when part
# of it stays, put at a free name beside (put_beside); what is not proven is left at its name or
# put back (beside it when the name was taken by then), and removed with her rights
# (remove_as_user). True when the name is free.
free_name() {
    taken "./$1" || return 0
    if [ -n "$roots_place" ]; then
        /bin/rm -rf -- "./$1"
    elif has_mark "./$1" && rename_new "./$1" "/dev/fd/7/$1"; then
        if has_mark "/dev/fd/7/$1"; then
            remove_item "/dev/fd/7/$1" || put_beside "/dev/fd/7/$1" "$1" || :
        else
            put_back_or_end "/dev/fd/7/$1" "$1"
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
        as_user 20 /bin/mv -nT -- "./$TMP_NAME" "./$DST_NAME" >/dev/null 2>&1
    fi
    return 0
}
