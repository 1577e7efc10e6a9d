# shellcheck shell=sh
# Trash by deleting: the previous version ITEM_NAME of the superuser's own place ITEM_FOLDER,
# whose archive ARCHIVE_NAME already stands beside it, is removed for good, and only what the
# archive holds: what changed once its walk began stays. The superuser's items are never put in
# her Trash, which is hers to change. The item first leaves its name for the installer's name
# REMOVED_NAME, so that a command ended at any moment leaves it either in place or gone from its
# name. What stays at REMOVED_NAME, her part that her rights could not remove, that changed once
# the item had left its name, or that a signal ended the removal of (ended), the installer tells,
# and the next privileged step in the folder removes.
#
# Variables: ITEM_FOLDER and ITEM_FOLDER_ID, ITEM_NAME, ARCHIVE_NAME, REMOVED_NAME; and, as every
# command (functions.sh), PATH, USER_UID, USER_GID, RENAMEAT2_CALL, RELAYED_SIGNALS, PART_NAME and
# the statuses.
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
# - rm and rmdir remove it there (remove_item, what changed since that moment kept): the
#   superuser's rm -rf what is wholly its own; of an item of hers, what she removed with her own
#   rights (find and chmod as her, then her find of what is unchanged) and then only the emptied
#   items; ended by a signal, the superuser's rm -rf of what is still wholly its own there.

: "${ITEM_FOLDER:?}" "${ITEM_FOLDER_ID:?}" "${ITEM_NAME:?}" "${ARCHIVE_NAME:?}" "${REMOVED_NAME:?}"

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

entered=
on_signals ended
enter_item_folder_or_end
began=$(archive_began) && [ -n "$began" ] || exit 1
end_if_changed_since "./$ITEM_NAME" "$began"
rename_new "./$ITEM_NAME" "./$REMOVED_NAME" || exit 1
remove_item "./$REMOVED_NAME" "$began" || :
