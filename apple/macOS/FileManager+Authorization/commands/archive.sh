# shellcheck shell=sh
# Archive: writes an archive of the item ITEM_NAME of the superuser's own place ITEM_FOLDER beside
# it as DST_FILENAME, its entries named from the item's own name down, links kept as links. It is
# written at the installer's name PART_NAME and reaches its own name only once it is whole, with
# the moment just before its walk began as its modification time, which the trash compares the
# item's change times with (trash-by-deleting.sh). It is no more readable than what it holds: the
# superuser's alone (0600), and open to others for reading (0644) only when every account may
# read every file of the item and list every folder.
#
# Variables: ITEM_FOLDER and ITEM_FOLDER_ID, ITEM_NAME, DST_FILENAME, PART_NAME; and, as every
# command (functions.sh), PATH, USER_UID, USER_GID, RENAMEAT2_CALL, RELAYED_SIGNALS, REMOVED_NAME and the statuses.
# Ends with: 0 when the archive stands at its name, also when a signal came once it did;
# FIRST_FOLDER_REPLACED (the item's folder); NAME_TAKEN (PART_NAME); HOLDS_OTHERS, which the
# trash would leave, so that no archive is made of it; NAME_NOT_RESTORED when the item holds a
# name that unzip would not write as it stands; NOT_PUT_IN_PLACE (something stands at the
# archive's name by then, left as it was); 1 when the item changed while it was read, could not be
# read, holds what no archive holds (a FIFO, a socket, a device), or took longer than its bytes
# and names need; a signal's status (on_signals) when one ended it before the archive stood there.
# What stands at PART_NAME goes either way.
#
# The shell stands in the item's folder. No tool of hers takes part, and nothing is written
# outside that folder:
# - find reads the item's sizes, links not followed, awk adds them up, and wc counts the bytes of
#   the names and the entries: the bound (archive_bound) and the time the writer may take follow
#   from them.
# - perl (write_program, from write-archive.pl) walks the item as the superuser, proving each
#   folder and file the one that lstat found before and after it reads it, and writes each entry
#   into PART_NAME as it reads it, in the form that unzip restores exactly; ulimit bounds what it
#   writes (in blocks of 512 bytes) and timeout its time. What it writes is what the superuser
#   read, so the archive holds the item whole once it ends with 0.
# - the shell makes an empty file at PART_NAME, touch stamps it until its time moves on, and stat
#   reads its modification time, the file system's own stamp of that moment (walk_begins); rm
#   removes it before the writer starts, and touch gives that time to the archive once the
#   writer has ended with 0.
# - find and ls (the access list's "+") read the modes for readable_by_all, and the writer says
#   whether the modes it proved were open; chmod opens the archive where both say so; perl
#   (rename_new) puts it at its name with RENAME_NOREPLACE, which never replaces or enters what
#   stands at the name; rm removes what stays at PART_NAME.

: "${ITEM_FOLDER:?}" "${ITEM_FOLDER_ID:?}" "${ITEM_NAME:?}" "${DST_FILENAME:?}" "${PART_NAME:?}"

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

# archive_bound PATH: what an archive of the item can need at most, and its entries: its bytes
# (the writer stores what deflate does not shrink), 256 bytes of headers for each entry (their
# ZIP64 fields included), its names twice (in the local and the central header), and 64 KiB
# more. The sizes come one a line, with no name beside them, and the names' bytes are counted
# whole, so no name changes the figures. awk prints the sums whole (%.0f), which its plain print
# writes as exponents past 2^31.
archive_bound() {
    # shellcheck disable=SC2046 # the three figures, split into the positional parameters
    set -- $(/usr/bin/find "$1" -printf '%s\n' |
        /usr/bin/awk '{ s += $1 + 256; n++ } END { printf "%.0f %.0f\n", s + 65536, n }') \
        $(/usr/bin/find "$1" -printf '%p' | /usr/bin/wc -c)
    [ $# = 3 ] || return
    echo "$(($1 + 2 * $3)) $2"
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
bound=${figures% *}
limit=$(seconds_for "$bound" 4194304 "${figures#* }")
began=$(walk_begins) || exit 1
modes=$(
    ulimit -f "$((bound / 512 + 1))" || exit 1
    exec /usr/bin/timeout -s KILL "$limit" /usr/bin/perl -T -e "$write_program" -- "./$PART_NAME" "./$ITEM_NAME" 2>/dev/null
)
written=$?
if [ "$written" = 2 ]; then
    /bin/rm -f -- "./$PART_NAME"
    exit "$NAME_NOT_RESTORED"
fi
if [ "$written" = 0 ]; then
    /usr/bin/touch -h -m -d "@$began" -- "./$PART_NAME" || written=1
fi
if [ "$written" = 0 ] && [ "$modes" = open ] && readable_by_all "./$ITEM_NAME"; then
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
