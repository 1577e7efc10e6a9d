# shellcheck shell=sh
# Archive: writes an archive of the item FILE_NAME of the superuser's own place FILE_FOLDER beside
# it as DST_FILENAME, its entries named from the item's own name down, links kept as links. It is
# written at the installer's name PART_NAME and reaches its own name only once it is whole. It is
# no more readable than what it holds: the superuser's alone (0600), and open to others for reading
# (0644) only when they may read every file of the item and list every folder.
#
# Variables: FILE_FOLDER and FILE_FOLDER_ID, FILE_NAME, DST_FILENAME, PART_NAME; and, as every
# command (functions.sh), PATH, USER_UID, USER_GID, RENAMEAT2_CALL, REMOVED_NAME and the statuses.
# Ends with: 0 when the archive stands at its name, also when a signal came once it did;
# FIRST_FOLDER_REPLACED (the item's folder); NAME_TAKEN (PART_NAME); HOLDS_OTHERS, which the
# trash would leave, so that no archive is made of it; NOT_PUT_IN_PLACE (something stands at the
# archive's name by then, left as it was); 1 when zip failed, or wrote more than the item can
# need or for longer than that takes; a signal's status (on_signals) when one ended it before the
# archive stood there. What stands at PART_NAME goes either way.
#
# The shell stands in the item's folder. find reads the item's owners and modes, links not
# followed. zip writes nothing but its standard output; which
# account it runs as follows whose the item is:
# - An item wholly the superuser's and closed to others (roots_alone): nothing in it can change
#   while zip walks it, so the superuser's own zip reads it, and the shell writes its output to
#   PART_NAME.
# - Anything else (an old copy of hers): zip runs as her, reads only what she may read, whatever
#   she changes in the item meanwhile, and writes into a pipe, never into a file of the
#   superuser's (she may trace her own processes and make them write anything into what they
#   hold). head reads the pipe as the superuser and writes PART_NAME, one byte past what the item
#   can need at most (find and awk count its bytes and names); timeout ends both once the time
#   that takes is past. An archive past the bound is no archive of the item.
# - perl (rename_new) puts the finished archive at its name with RENAME_NOREPLACE, which never
#   replaces or enters what stands at the name, once chmod has opened it where it may; rm removes
#   what stays at PART_NAME.

: "${FILE_FOLDER:?}" "${FILE_FOLDER_ID:?}" "${FILE_NAME:?}" "${DST_FILENAME:?}" "${PART_NAME:?}"

# ended STATUS: a signal ended the command; 0 when the archive stands at its name. What stands at
# PART_NAME goes (looked at once the shell stands in the item's folder).
# shellcheck disable=SC2317 # run by the signal traps
ended() {
    [ -n "$entered" ] || exit "$1"
    if [ -n "$part_id" ] && [ "$(identity "./$DST_FILENAME")" = "$part_id" ]; then
        exit 0
    fi
    /bin/rm -f -- "./$PART_NAME"
    exit "$1"
}

# readable_by_all PATH: others may read every file from PATH down and list every folder (links
# not followed), so that an archive of it shows them nothing they could not read already.
readable_by_all() {
    closed=$(/usr/bin/find "$1" ! -type l \( -type d ! -perm -005 -o ! -type d ! -perm -004 \) -print -quit) || return
    [ -z "$closed" ]
}

# The archive is written closed to all but the superuser, and opens to others only when what it
# holds is open to them.
umask 077
part_id=
entered=
on_signals ended
enter_roots "$FILE_FOLDER" "$FILE_FOLDER_ID" "$FIRST_FOLDER_REPLACED"
entered=1
clear_leftovers
holds_no_others "./$FILE_NAME"
if roots_alone "./$FILE_NAME"; then
    /usr/bin/zip -q -r -y - "./$FILE_NAME" >"./$PART_NAME"
    zipped=$?
else
    # What the archive of the item can need: its bytes, with the 5 bytes that zip adds to each
    # stored deflate block of a file it cannot shrink (one a 32 KiB; counted for every 16 KiB)
    # and, for each entry, its headers with its name twice; and the time that takes at 4 MiB a
    # second (seconds_for).
    bound=$(/usr/bin/find "./$FILE_NAME" -printf '%s %p\n' |
        /usr/bin/awk '{ s += $1 + 5 * int($1 / 16384 + 1) + 2 * length($0) + 256 } END { printf "%.0f\n", s + 65536 }')
    limit=$(seconds_for "$bound" 4194304)
    ended_tools=$( {
        {
            as_user "$limit" /usr/bin/zip -q -r -y - "./$FILE_NAME" 3>&-
            echo "zip $?" >&3
        } | {
            /usr/bin/timeout -s KILL "$limit" /usr/bin/head -c "$((bound + 1))" >"./$PART_NAME" 3>&-
            echo "head $?" >&3
        }
    } 3>&1)
    zipped=1
    case "$ended_tools" in
        *"zip 0"*) case "$ended_tools" in *"head 0"*) zipped=0 ;; esac ;;
    esac
    if [ "$zipped" = 0 ] && [ "$(/usr/bin/stat -c %s "./$PART_NAME")" -gt "$bound" ]; then
        zipped=1
    fi
fi
if [ "$zipped" = 0 ] && readable_by_all "./$FILE_NAME"; then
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
