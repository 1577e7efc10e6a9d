# shellcheck shell=sh
# Trash by deleting: the previous version ITEM_NAME of the superuser's own place ITEM_FOLDER,
# whose archive ARCHIVE_NAME already stands beside it, is removed for good, and only what the
# archive holds as it stands: what changed once its walk began, or is not its archive's, stays.
# The superuser's items are never put in her Trash, which is hers to change. The item first
# leaves its name for the installer's name REMOVED_NAME, so that a command ended at any moment
# leaves it either in place or gone from its name. What stays at REMOVED_NAME, her part that her rights could not remove, that changed once
# the item had left its name, or that a signal ended the removal of (ended), the installer tells,
# and the next privileged step in the folder removes.
#
# Variables: ITEM_FOLDER and ITEM_FOLDER_ID, ITEM_NAME, ARCHIVE_NAME, REMOVED_NAME; FCNTL_CALL,
# the number of that system call; and, as every command (functions.sh), PATH, USER_UID, USER_GID,
# RENAMEAT2_CALL, STATX_CALL, LGETXATTR_CALL, RELAYED_SIGNALS, PART_NAME and the statuses.
# Ends with: 0 when the item is gone from its name, also when a signal came once it was;
# FIRST_FOLDER_REPLACED (its folder); NAME_TAKEN (REMOVED_NAME); HOLDS_OTHERS (the item stays as
# it is); CHANGED_AFTER_ARCHIVE (an entry of the item changed once the archive's walk began: the
# item stays as it is, the archive beside it); 1 when no archive of the superuser's stands at
# ARCHIVE_NAME, or the item could not leave its name; a signal's status (on_signals) when one
# ended it before that.
#
# The shell stands in the item's folder.
# - find reads the owners in the item, links not followed.
# - stat reads the archive's owner and modification time: the moment just before its walk began,
#   as the archive's command set it (archive.sh); find reads the change times in the item, links
#   not followed.
# - perl (rename_new) renames the item to REMOVED_NAME with RENAME_NOREPLACE.
# - stat reads the change time that the rename gave the item there, and the archive's size.
# - rm removes it there when it is wholly the superuser's own (remove_item); else
#   (remove_unchanged, what the archive does not hold as it stands kept) find and awk count the
#   item's bytes and names for the time limits, perl as the superuser removes what is its own,
#   reads the archive's central directory once and judges and removes its parts that she may
#   change, perl as her judges and removes her parts, and perl as the superuser then removes the
#   emptied parts that her perl said so of, and its own emptied folders; ended by a signal, the
#   superuser's rm -rf of what is still wholly its own there. timeout ends each perl once its time
#   is past.

: "${ITEM_FOLDER:?}" "${ITEM_FOLDER_ID:?}" "${ITEM_NAME:?}" "${ARCHIVE_NAME:?}" "${REMOVED_NAME:?}"
: "${FCNTL_CALL:?}"

# ended STATUS: a signal ended the command. While the item stands at its name it stays as it is,
# and the command ends with STATUS. Once it has left its name, the command ends with 0, and what
# stands at REMOVED_NAME by then, when it is still wholly the superuser's, goes first by the
# superuser's rm -rf, which no tool of hers bounds or slows: no whole copy stays hidden there.
# What stays of her part, which only her own bounded tools remove, the installer tells where it
# stands, and the next privileged step here removes.
ended() {
    [ -n "$entered" ] || exit "$1"
    if taken "./$ITEM_NAME"; then
        exit "$1"
    fi
    ignore_signals
    if taken "./$REMOVED_NAME" && roots_alone "./$REMOVED_NAME"; then
        remove_roots_whole "./$REMOVED_NAME"
    fi
    exit 0
}

# archive_began: the moment just before the walk of the archive at ARCHIVE_NAME began, as find's
# -newerct takes it: the archive's modification time, which its command set to that moment as the
# file system stamped it, less a nanosecond, so that a change stamped in that same tick of a
# coarse clock is later. Nothing when no regular file of the superuser's stands there (in the
# superuser's own place, only its commands put one there).
archive_began() {
    [ -f "./$ARCHIVE_NAME" ] && [ ! -L "./$ARCHIVE_NAME" ] || return
    stamp=$(/usr/bin/stat -c '%u %.9Y' -- "./$ARCHIVE_NAME") || return
    case $stamp in
        "0 "*[!0-9.]* | "0 "*.*.* | "0 ".* | "0 "*.) return 1 ;;
        "0 "[0-9]*.[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]) ;;
        *) return 1 ;;
    esac
    seconds=${stamp#0 }
    nanoseconds=${seconds#*.}
    at=$((${seconds%.*} * 1000000000 + 1$nanoseconds - 1000000000 - 1))
    printf '@%d.%09d\n' "$((at / 1000000000))" "$((at % 1000000000))"
}

# end_if_changed_since PATH MOMENT: ends the command with CHANGED_AFTER_ARCHIVE when anything from
# PATH down (links not followed) was changed at or after the moment: a name added or removed, a
# file written, its mode or owner changed. Whatever she does to an entry moves its change time,
# which no one but the superuser may set back.
end_if_changed_since() {
    changed=$(/usr/bin/find "$1" -newerct "$2" -print -quit) || exit 1
    [ -z "$changed" ] || exit "$CHANGED_AFTER_ARCHIVE"
}

# remove_unchanged PATH BEFORE: the item at PATH (REMOVED_NAME), which holds a part that is not
# the superuser's own, goes only where the archive holds it as it stands (remove-unchanged.pl), by
# one pipeline of three perls, whatever the number of parts. The superuser's perl (split) removes
# what is its own, reads the archive's central directory once, judges and removes the parts of its
# own that she may change, and hands her perl, through a pipe, each part of hers that she could
# reach herself with its slice of the archive: of those, only the entries that she could read
# herself. Her perl (her_parts) removes each entry it proves unchanged since BEFORE, its bytes read
# again, as it meets it, a folder once it is empty, and tells the superuser's last perl (finish),
# through a pipe, which of her parts it found unchanged and emptied but stand where she may not
# remove them; that perl removes those, each an empty folder, a link, or a file still unchanged
# since BEFORE and held by its lease, by its name, and then the superuser's emptied folders. The superuser's perls are ended (KILL) once the archive's bytes at
# 4 MiB a second and 20 seconds, and the item's own time (time_for), are past: the split once, the
# finish, which waits for the others, three times over; her perl once the seconds that the split
# gives it are past: the item's own time where the whole item is hers. The item at REMOVED_NAME
# itself carries the change time that its rename gave it (renamed).
# shellcheck disable=SC2154 # remove_program is set by functions.sh
remove_unchanged() {
    item_limit=$(time_for "$1")
    list_limit=$(seconds_for "$(/usr/bin/stat -c %s -- "./$ARCHIVE_NAME")" 4194304)
    as_superuser "$((list_limit + item_limit))" /usr/bin/perl -T -e "$remove_program" -- split \
        "./$ARCHIVE_NAME" "$ITEM_NAME" "$1" "$2" "$renamed" "$STATX_CALL" "$USER_UID" "$USER_GID" "$item_limit" \
        "$LGETXATTR_CALL" "$FCNTL_CALL" 2>/dev/null |
        her_parts "$1" "$2" |
        as_superuser "$((list_limit + 3 * item_limit))" /usr/bin/perl -T -e "$remove_program" -- finish \
            "$1" "$STATX_CALL" "$USER_UID" "$USER_GID" "$LGETXATTR_CALL" "$FCNTL_CALL" "$2" "$renamed" 2>/dev/null
    ! taken "$1"
}

# her_parts PATH BEFORE: her perl on the parts of hers that the split hands it, after the line
# that gives the seconds it may take; nothing where it gives none.
# shellcheck disable=SC2154 # remove_program is set by functions.sh
her_parts() {
    read -r her_limit || return 0
    case $her_limit in
        '' | *[!0-9]* | 0) return 0 ;;
    esac
    as_user "$her_limit" /usr/bin/perl -T -e "$remove_program" -- remove "$1" "$2" "$renamed" "$STATX_CALL" "$FCNTL_CALL" 2>/dev/null
}

entered=
renamed=-
on_signals ended
enter_item_folder_or_end
began=$(archive_began) && [ -n "$began" ] || exit 1
end_if_changed_since "./$ITEM_NAME" "$began"
rename_new "./$ITEM_NAME" "./$REMOVED_NAME" || exit 1
renamed=$(/usr/bin/stat -c %.9Z -- "./$REMOVED_NAME") || renamed=-
remove_item "./$REMOVED_NAME" "$began" || :
