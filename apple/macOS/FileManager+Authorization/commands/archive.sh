# shellcheck shell=sh
# Archive: writes an archive of the item FILE_NAME of the folder FILE_FOLDER beside it as
# DST_FILENAME, its entries named from the item's own name down, links kept as links.
#
# Variables: FILE_FOLDER and FILE_FOLDER_ID, FILE_NAME and FILE_ID (the item's identity),
# DST_FILENAME, USER_UID, USER_GID.
# Ends with: 0 when the archive stands at its name; FIRST_FOLDER_REPLACED when the item's folder
# is no longer the folder that was checked; ITEM_REPLACED when what stands at the item's name is
# not the item that was checked; MADE_FOLDER_REPLACED when the held folder made for the archive is
# not the one just made; NOT_PUT_IN_PLACE when the archive could not reach its name (something
# stands there by then, left as it was); 1 when zip failed, or wrote more than the item can need
# or for longer than that takes. The held folder goes either way.
#
# The shell stands in the item's folder, which may be hers to change at any moment.
# - mktemp (make_hold) makes the held folder there, proved the superuser's, 0700 and empty, held
#   as descriptor 7: no one else can add, swap or remove anything in it.
# - zip writes nothing but its standard output. Which account it runs as follows whose the
#   place is. In a folder that only the superuser may change, holding the item that was checked,
#   wholly the superuser's and closed to others (roots_alone), nothing is hers to swap while zip
#   walks it, so the superuser's own zip reads it and writes archive.zip, which the superuser's
#   shell opened in the held folder. Anywhere else zip runs as her: it reads only what she may
#   read, whatever she changes in the item meanwhile, and writes into a pipe, never into a file
#   of the superuser's (she may trace her own processes and make them write anything into what
#   they hold). head reads the pipe as the superuser and writes archive.zip, one byte past what
#   the item can need at most (find and awk count its bytes and names); timeout ends both once
#   the time that takes is past. An archive past the bound is no archive of the item.
# - perl (rename_new) puts the finished archive at its name by a rename in one folder of one file
#   system with RENAME_NOREPLACE, which never replaces or enters what stands at the name.
# - rm -f and rmdir remove what is left in the held folder and the folder, by names in folders
#   held.

umask 022
enter_checked "$FILE_FOLDER" "$FILE_FOLDER_ID" "$FIRST_FOLDER_REPLACED"
make_hold
if [ "$(identity "./$FILE_NAME")" != "$FILE_ID" ]; then
    exit "$ITEM_REPLACED"
fi
if [ -n "$roots_place" ] && roots_alone "./$FILE_NAME"; then
    /usr/bin/zip -q -r -y - "./$FILE_NAME" >/dev/fd/7/archive.zip 5<&- 7<&-
    zipped=$?
else
    # What the archive of the item can need: its bytes, with the 5 bytes that zip adds to each
    # stored deflate block of a file it cannot shrink (one a 32 KiB; counted for every 16 KiB)
    # and, for each entry, its headers with its name twice; and the time that takes at 4 MiB a
    # second, and 20 seconds more.
    bound=$(/usr/bin/find "./$FILE_NAME" -printf '%s %p\n' |
        /usr/bin/awk '{ s += $1 + 5 * int($1 / 16384 + 1) + 2 * length($0) + 256 } END { print s + 65536 }')
    limit=$((20 + bound / 4194304))
    ended=$( {
        {
            /usr/bin/timeout -s KILL "$limit" /usr/bin/setpriv --reuid="$USER_UID" --regid="$USER_GID" --clear-groups -- \
                /usr/bin/zip -q -r -y - "./$FILE_NAME" 3>&- 5<&- 7<&-
            echo "zip $?" >&3
        } | {
            /usr/bin/timeout -s KILL "$limit" /usr/bin/head -c "$((bound + 1))" >/dev/fd/7/archive.zip 3>&- 5<&-
            echo "head $?" >&3
        }
    } 3>&1)
    zipped=1
    case "$ended" in
        *"zip 0"*) case "$ended" in *"head 0"*) zipped=0 ;; esac ;;
    esac
    if [ "$zipped" = 0 ] && [ "$(/usr/bin/stat -c %s /dev/fd/7/archive.zip)" -gt "$bound" ]; then
        zipped=1
    fi
fi
status=1
if [ "$zipped" = 0 ]; then
    if rename_new /dev/fd/7/archive.zip "./$DST_FILENAME"; then
        status=0
    else
        status=$NOT_PUT_IN_PLACE
    fi
fi
/bin/rm -f -- /dev/fd/7/archive.zip
exit "$status"
