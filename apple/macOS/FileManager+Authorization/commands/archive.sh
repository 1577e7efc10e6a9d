# shellcheck shell=sh
# Archive: writes an archive of the item ITEM_NAME of the superuser's own place ITEM_FOLDER beside
# it as DST_FILENAME, its entries named from the item's own name down, links kept as links. It is
# written at the installer's name PART_NAME and reaches its own name only once it is whole. It is
# no more readable than what it holds: the superuser's alone (0600), and open to others for reading
# (0644) only when every account may read every file of the item and list every folder. It stands
# there only once it is proven to hold every entry of the item.
#
# Variables: ITEM_FOLDER and ITEM_FOLDER_ID, ITEM_NAME, DST_FILENAME, PART_NAME; and, as every
# command (functions.sh), PATH, USER_UID, USER_GID, RENAMEAT2_CALL, RELAYED_SIGNALS, REMOVED_NAME and the statuses.
# Ends with: 0 when the archive stands at its name, also when a signal came once it did;
# FIRST_FOLDER_REPLACED (the item's folder); NAME_TAKEN (PART_NAME); HOLDS_OTHERS, which the
# trash would leave, so that no archive is made of it; NOT_PUT_IN_PLACE (something stands at the
# archive's name by then, left as it was); 1 when zip (or her cat) failed, or wrote more than the item can
# need or for longer than that takes, or what it wrote does not hold the item whole; a signal's status (on_signals) when one ended it before the
# archive stood there. What stands at PART_NAME goes either way.
#
# The shell stands in the item's folder. find reads the item's owners, modes and sizes, links not
# followed; awk adds up the sizes, and wc counts the bytes of the names. Which account zip runs as
# follows who could change the item's names:
# - An item whose every folder is the superuser's and closed to others (names_fixed): no name in it
#   can change while zip walks it, whoever may write in one of its files (what she writes there
#   is only its content), so the superuser's own zip reads it all, and the shell writes its
#   standard output to PART_NAME, within the bound (ulimit, in blocks of 512 bytes) and the time
#   (timeout).
# - Anything else (an old copy of hers, a folder that a group may write): zip runs as her and reads
#   only what she may read, whatever she changes in the item meanwhile. It writes a file of hers,
#   in a folder that mktemp makes as her for the run, never a file of the superuser's (she may
#   trace her own processes and make them write anything into what they hold): zip stores a link
#   or a file it cannot shrink only where it can seek back to the header. Her cat then streams
#   that file into a pipe that head reads as the superuser and writes to PART_NAME, one byte past
#   the bound at most; timeout ends each of them once the time that takes is past. Her rm removes
#   her folder, whatever ended the command.
# - The bound (archive_bound) is what the item can need at most, from figures that no name can
#   change: each entry's size, and the bytes of all the names. An archive past it is no archive
#   of the item.
# - perl (prove_program, from prove-archive.pl) reads the archive and the item as the superuser:
#   the archive goes to its name only when it holds every entry of the item and nothing more,
#   each of its kind, each file with the bytes and each link with the target that the superuser
#   reads in the item, so that the item is never removed with an archive of less than it held,
#   whatever her zip wrote.
# - find and ls (the access list's "+") read the modes for readable_by_all; chmod opens the
#   archive where it may; perl (rename_new) puts it at its name with RENAME_NOREPLACE, which never
#   replaces or enters what stands at the name; rm removes what stays at PART_NAME.

: "${ITEM_FOLDER:?}" "${ITEM_FOLDER_ID:?}" "${ITEM_NAME:?}" "${DST_FILENAME:?}" "${PART_NAME:?}"

# ended STATUS: a signal ended the command; 0 when the archive stands at its name. Her folder goes,
# with her rights, and what stands at PART_NAME (looked at once the shell stands in the item's
# folder).
# shellcheck disable=SC2317 # run by the signal traps
ended() {
    remove_her_folder
    [ -n "$entered" ] || exit "$1"
    if [ -n "$part_id" ] && [ "$(identity "./$DST_FILENAME")" = "$part_id" ]; then
        exit 0
    fi
    /bin/rm -f -- "./$PART_NAME"
    exit "$1"
}

# remove_her_folder: her rm removes the folder that her zip wrote in, where there is one.
remove_her_folder() {
    [ -n "$her_folder" ] || return 0
    as_user "$limit" /bin/rm -rf -- "$her_folder" >/dev/null 2>&1
    her_folder=
}

# her_archive_or_fail: her zip writes the archive into a folder that she makes for it, and her cat
# streams it to head, which writes PART_NAME within the bound; true when all three ended with 0.
her_archive_or_fail() {
    her_folder=$(as_user "$limit" /usr/bin/mktemp -d) && [ -n "$her_folder" ] || return
    as_user "$limit" /usr/bin/zip -q -r -y "$her_folder/archive.zip" "./$ITEM_NAME" >/dev/null || return
    ended_tools=$( {
        {
            as_user "$limit" /bin/cat -- "$her_folder/archive.zip" 3>&-
            echo "cat $?" >&3
        } | {
            /usr/bin/timeout -s KILL "$limit" /usr/bin/head -c "$((bound + 1))" >"./$PART_NAME" 3>&-
            echo "head $?" >&3
        }
    } 3>&1)
    case "$ended_tools" in
        *"cat 0"*) case "$ended_tools" in *"head 0"*) return 0 ;; esac ;;
    esac
    return 1
}

# readable_by_all PATH: every account may read every file from PATH down and list every folder
# (links not followed), so that an archive of it shows none of them anything it could not read
# already: the owner's, the group's and the others' bits all let them in, since an account of the
# group, or the owner, is held to those bits alone. An access list may shut out an account that
# the bits let in, so an entry that has one (ls marks it with a "+" after the bits) is taken for
# closed.
readable_by_all() {
    closed=$(/usr/bin/find "$1" ! -type l \( -type d ! -perm -555 -o ! -type d ! -perm -444 \) -print -quit) || return
    [ -z "$closed" ] || return
    listed=$(/usr/bin/find "$1" ! -type l -exec /bin/ls -d -l -b -- {} + | /usr/bin/awk '$1 ~ /[+]$/ { print; exit }') ||
        return
    [ -z "$listed" ]
}

# names_fixed PATH: every folder from PATH down is the superuser's and closed to group and others
# for writing, so that no one else may add, rename or remove a name in it.
names_fixed() {
    found=$(/usr/bin/find "$1" -type d \( ! -user 0 -o -perm /022 \) -print -quit) || return
    [ -z "$found" ]
}

# archive_bound PATH: what an archive of the item can need at most: its bytes, with the 5 bytes
# that zip adds to each stored deflate block of a file it cannot shrink (one a 32 KiB; counted for
# every 16 KiB) and 256 bytes of headers for each entry, its names twice (in the local and the
# central header), and 64 KiB more. The sizes come one a line, with no name beside them, and the
# names' bytes are counted whole, so no name changes the figure. awk prints the sum whole (%.0f),
# which its plain print writes as an exponent past 2^31.
archive_bound() {
    # shellcheck disable=SC2046 # the two figures, split into the positional parameters
    set -- $(/usr/bin/find "$1" -printf '%s\n' |
        /usr/bin/awk '{ s += $1 + 5 * int($1 / 16384 + 1) + 256 } END { printf "%.0f\n", s + 65536 }') \
        $(/usr/bin/find "$1" -printf '%p' | /usr/bin/wc -c)
    [ $# = 2 ] || return
    echo "$(($1 + 2 * $2))"
}

# shellcheck disable=SC2016 # the single quotes hold perl's program, whose variables are perl's
prove_program='@prove-archive.pl@'

# The archive is written closed to all but the superuser, and opens to others only when what it
# holds is open to them.
umask 077
part_id=
entered=
her_folder=
limit=
on_signals ended
enter_item_folder_or_end
bound=$(archive_bound "./$ITEM_NAME") || exit 1
limit=$(seconds_for "$bound" 4194304)
if names_fixed "./$ITEM_NAME"; then
    (
        ulimit -f "$((bound / 512 + 1))" || exit 1
        exec /usr/bin/timeout -s KILL "$limit" /usr/bin/zip -q -r -y - "./$ITEM_NAME"
    ) >"./$PART_NAME"
    zipped=$?
else
    her_archive_or_fail
    zipped=$?
    remove_her_folder
fi
if [ "$zipped" = 0 ] && [ "$(/usr/bin/stat -c %s "./$PART_NAME")" -gt "$bound" ]; then
    zipped=1
fi
if [ "$zipped" = 0 ]; then
    /usr/bin/timeout -s KILL "$limit" /usr/bin/perl -T -e "$prove_program" -- "./$PART_NAME" "./$ITEM_NAME" || zipped=1
fi
if [ "$zipped" = 0 ] && readable_by_all "./$ITEM_NAME"; then
    /bin/chmod 644 "./$PART_NAME" || zipped=1
fi
status=1
if [ "$zipped" = 0 ]; then
    part_id=$(identity "./$PART_NAME")
    if rename_new "./$PART_NAME" "./$DST_FILENAME"; then
        status=0
    else
        status=$NOT_PUT_IN_PLACE
    fi
fi
/bin/rm -f -- "./$PART_NAME"
exit "$status"
