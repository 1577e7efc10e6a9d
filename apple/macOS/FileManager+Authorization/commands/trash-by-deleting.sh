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
# Variables: ITEM_FOLDER and ITEM_FOLDER_ID, ITEM_NAME, ARCHIVE_NAME, REMOVED_NAME; STATX_CALL,
# the number of that system call; and, as every command (functions.sh), PATH, USER_UID, USER_GID,
# RENAMEAT2_CALL, RELAYED_SIGNALS, PART_NAME and the statuses.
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
# - stat reads the change time that the rename gave the item there, the archive's size and the
#   owner of each part of hers.
# - rm and rmdir remove it there (remove_item, what the archive does not hold as it stands kept):
#   the superuser's rm -rf what is wholly its own; of each part of hers, what she removed with her
#   own rights (remove_unchanged_by_her: perl as the superuser reads the archive's central
#   directory into a pipe, perl as her judges and removes, head passes on its word) and then only
#   the emptied item that her perl said so of; of a part of the superuser's that she may change,
#   what the superuser's perl judges and removes alike; ended by a signal, the superuser's rm -rf
#   of what is still wholly its own there. timeout ends each perl once its time is past.

: "${ITEM_FOLDER:?}" "${ITEM_FOLDER_ID:?}" "${ITEM_NAME:?}" "${ARCHIVE_NAME:?}" "${REMOVED_NAME:?}" "${STATX_CALL:?}"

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

# shellcheck disable=SC2016 # the single quotes hold perl's program, whose variables are perl's
remove_program='@remove-unchanged.pl@'

# remove_unchanged_by_her PATH BEFORE SECONDS: her part at PATH, of the item at REMOVED_NAME, goes
# only where the archive holds it as it stands (remove-unchanged.pl). The superuser's perl reads
# the archive's central directory (ended, KILL, once the archive's bytes at 4 MiB a second and 20
# seconds are past) and hands her perl, through a pipe, only the entries below PATH that she could
# read herself: her own, in folders of hers. Her perl, ended once the SECONDS are past, removes
# each entry it proves unchanged since BEFORE, its bytes read again, as it meets it; a folder
# once it is empty. Its one word (head passes on 64 bytes at most) tells the superuser that the
# item at PATH was found unchanged and emptied but stands where she may not remove it: the
# superuser then removes that empty folder or file by its name. What stands at PATH as the
# superuser's own, though she may change it (a folder that her group may write), the superuser's
# perl judges and removes alike, with every entry of the archive below it: whoever removes an
# entry makes its check. The item at REMOVED_NAME itself carries the change time that its rename
# gave it (renamed).
remove_unchanged_by_her() {
    below=${1#"./$REMOVED_NAME"}
    top=-
    [ -n "$below" ] || top=$renamed
    list_limit=$(seconds_for "$(/usr/bin/stat -c %s -- "./$ARCHIVE_NAME")" 4194304)
    listed=$USER_UID
    remover=as_user
    if [ "$(/usr/bin/stat -c %u -- "$1")" = 0 ]; then
        listed=-
        remover=as_superuser
    fi
    verdict=$(/usr/bin/timeout -s KILL "$list_limit" /usr/bin/perl -T -e "$remove_program" -- list \
        "./$ARCHIVE_NAME" "$ITEM_NAME" "$below" "$listed" 2>/dev/null |
        "$remover" "$3" /usr/bin/perl -T -e "$remove_program" -- remove "$1" "$2" "$top" "$STATX_CALL" 2>/dev/null |
        /usr/bin/head -c 64)
    taken "$1" || return 0
    [ "$verdict" = emptied ] && /bin/rm -df -- "$1" 2>/dev/null
}

# as_superuser SECONDS TOOL...: the tool as the superuser, ended (KILL) once the seconds are past.
as_superuser() {
    /usr/bin/timeout -s KILL "$@"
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
