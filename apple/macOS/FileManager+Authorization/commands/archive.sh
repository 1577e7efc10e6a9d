# shellcheck shell=sh
# Archive: writes an archive of the item ITEM_NAME of the superuser's own place ITEM_FOLDER beside
# it as DST_FILENAME, its entries named from the item's own name down, links kept as links. It is
# written at the installer's name PART_NAME and reaches its own name only once it is whole, with
# the moment just before its walk began as its modification time, which the trash compares the
# item's change times with (trash-by-deleting.sh). It is no more readable than what it holds: the
# superuser's alone (0600), and open to others for reading (0644) only when the writer's own walk
# found every file readable and every folder listable by every account, with no access list that
# could shut one out.
#
# Variables: ITEM_FOLDER and ITEM_FOLDER_ID, ITEM_NAME, DST_FILENAME, PART_NAME; GETXATTR_CALL and
# FGETXATTR_CALL, the numbers of those system calls, and TMPFILE_FLAG, the value of O_TMPFILE, as
# the installer was built for this system; and, as every command (functions.sh), PATH, USER_UID,
# USER_GID, RENAMEAT2_CALL, STATX_CALL, RELAYED_SIGNALS, REMOVED_NAME and the statuses.
# Ends with: 0 when the archive stands at its name, also when a signal came once it did;
# FIRST_FOLDER_REPLACED (the item's folder); NAME_TAKEN (PART_NAME); HOLDS_OTHERS, which the
# trash would leave, so that no archive is made of it; NO_ROOM_FOR_ARCHIVE when what the archive
# could need is more than the room of the folder's file system, before anything is written;
# NAME_NOT_RESTORED when the item holds a name that unzip would not write as it stands;
# NOT_PUT_IN_PLACE (something stands at the archive's name by then, left as it was); 1 when the
# item changed while it was read, could not be read, holds what no archive holds (a FIFO, a
# socket, a device), took longer than its bytes and names need, or needed more memory than the
# writer is given; a signal's status (on_signals) when one ended it before the archive stood
# there. What stands at PART_NAME goes either way.
#
# The shell stands in the item's folder. No tool of hers takes part, and nothing is written
# outside that folder:
# - find reads the item's sizes, links not followed, awk adds them up, and wc counts the bytes of
#   the names and the entries: the bound (archive_bound), the room it needs and the time the
#   writer may take follow from them; stat reads the room of the folder's file system (room).
# - perl (write_program, from write-archive.pl) walks the item as the superuser, proving each
#   folder and file the one that its look (statx) found before and after it reads it, and writes
#   each entry into PART_NAME as it reads it, in the form that unzip restores exactly, its central
#   directory through a file of its own without a name; it says whether what it proved (modes and
#   access lists, and where times are whole seconds that nothing was changed once the walk began,
#   which it is handed) is open to all. ulimit bounds what it writes (in blocks of 512 bytes) and
#   its memory (WRITER_MEMORY), and timeout its time. What it writes is what the superuser read,
#   so the archive holds the item whole once it ends with 0.
# - chmod opens the archive where the writer said so; perl (rename_new) puts it at its name with
#   RENAME_NOREPLACE, which never replaces or enters what stands at the name; rm removes what
#   stays at PART_NAME.
# - the shell makes an empty file at PART_NAME, touch stamps it until its time moves on, and stat
#   reads its modification time, the file system's own stamp of that moment (walk_begins); rm
#   removes it before the writer starts, which is handed that time, and touch gives it to the
#   archive once the writer has ended with 0.

: "${ITEM_FOLDER:?}" "${ITEM_FOLDER_ID:?}" "${ITEM_NAME:?}" "${DST_FILENAME:?}" "${PART_NAME:?}"
: "${GETXATTR_CALL:?}" "${FGETXATTR_CALL:?}" "${TMPFILE_FLAG:?}"

# The memory the writer may take, in KiB: perl and its deflate stream need some 13 MiB, the names
# of a folder being walked, held once, some 570 bytes for each name of 255 bytes (with what the
# allocator keeps as their string grows), and the archive and its central directory are held
# 256 KiB at a time each. 512 MiB holds a folder of some 900,000 such names, as measured.
WRITER_MEMORY=524288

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

# archive_bound PATH: what an archive of the item can need at most, its entries, and the room it
# needs: its bytes (the writer never writes more for a file than its size, storing what deflate
# does not shrink), 256 bytes of headers for each entry (their ZIP64 fields included), its names
# twice (in the local and the central header), and 64 KiB more; the room holds the central
# directory's file beside it as well, 256 bytes and the name once more for each entry. The sizes
# come one a line, with no name beside them, and the names' bytes are counted whole, so no name
# changes the figures. awk prints the sums whole (%.0f), which its plain print writes as
# exponents past 2^31.
archive_bound() {
    # shellcheck disable=SC2046 # the three figures, split into the positional parameters
    set -- $(/usr/bin/find "$1" -printf '%s\n' |
        /usr/bin/awk '{ s += $1 + 256; n++ } END { printf "%.0f %.0f\n", s + 65536, n }') \
        $(/usr/bin/find "$1" -printf '%p' | /usr/bin/wc -c)
    [ $# = 3 ] || return
    echo "$(($1 + 2 * $3)) $2 $(($1 + 256 * $2 + 3 * $3))"
}

# walk_begins: the file system's stamp of this moment, "SECONDS.NANOSECONDS", in its own clock and
# granularity, which any change made later is stamped with or after: the modification time of an
# empty file made at PART_NAME, touched again (for up to some seconds) until the stamp has moved on
# from the one it was made with, so that nothing changed before the command began shares it even
# where the clock is coarse. The file is then removed.
walk_begins() {
    : >"./$PART_NAME" || return
    made=$(/usr/bin/stat -c %.9Y -- "./$PART_NAME")
    stamped=$made
    tries=0
    while [ "$stamped" = "$made" ] && [ "$tries" -lt 2000 ]; do
        /bin/sleep 0.001
        /usr/bin/touch -h -m -- "./$PART_NAME"
        stamped=$(/usr/bin/stat -c %.9Y -- "./$PART_NAME")
        tries=$((tries + 1))
    done
    /bin/rm -f -- "./$PART_NAME" && [ -n "$stamped" ] && echo "$stamped"
}

# shellcheck disable=SC2016 # the single quotes hold perl's program, whose variables are perl's
write_program='@write-archive.pl@'

# The archive is written closed to all but the superuser, and opens to others only when what it
# holds is open to them.
umask 077
part_id=
entered=
on_signals ended
enter_item_folder_or_end
figures=$(archive_bound "./$ITEM_NAME") || exit 1
# shellcheck disable=SC2086 # the three figures, split into the positional parameters
set -- $figures
bound=$1
room
# shellcheck disable=SC2154 # set by room (functions.sh)
[ "$byte_room" = - ] || [ "$3" -le "$byte_room" ] || exit "$NO_ROOM_FOR_ARCHIVE"
limit=$(seconds_for "$bound" 4194304 "$2")
began=$(walk_begins) || exit 1
modes=$(
    ulimit -f "$((bound / 512 + 1))" || exit 1
    # shellcheck disable=SC3045 # the system's sh, dash, bounds the memory a process maps with -v
    ulimit -v "$WRITER_MEMORY" || exit 1
    exec /usr/bin/timeout -s KILL "$limit" /usr/bin/perl -T -e "$write_program" -- "./$PART_NAME" "./$ITEM_NAME" \
        "$GETXATTR_CALL" "$FGETXATTR_CALL" "$STATX_CALL" "$TMPFILE_FLAG" "$began" 2>/dev/null
)
written=$?
if [ "$written" = 2 ]; then
    /bin/rm -f -- "./$PART_NAME"
    exit "$NAME_NOT_RESTORED"
fi
if [ "$written" = 0 ]; then
    /usr/bin/touch -h -m -d "@$began" -- "./$PART_NAME" || written=1
fi
if [ "$written" = 0 ] && [ "$modes" = open ]; then
    /bin/chmod 644 "./$PART_NAME" || written=1
fi
status=1
if [ "$written" = 0 ]; then
    part_id=$(identity "./$PART_NAME")
    if rename_new "./$PART_NAME" "./$DST_FILENAME"; then
        status=0
    else
        status=$NOT_PUT_IN_PLACE
    fi
fi
/bin/rm -f -- "./$PART_NAME"
exit "$status"
