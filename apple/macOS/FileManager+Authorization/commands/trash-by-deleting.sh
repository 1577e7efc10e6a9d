# shellcheck shell=sh
# Trash by deleting: the previous version ITEM_NAME of the superuser's own place ITEM_FOLDER,
# whose archive already stands beside it, is removed for good. The superuser's items are never
# put in her Trash, which is hers to change. The item first leaves its name for the installer's
# name REMOVED_NAME, so that a command ended at any moment leaves it either in place or gone from
# its name. What stays at REMOVED_NAME, her part that her rights could not remove or a signal
# ended the removal of (ended), the installer tells, and the next privileged step in the folder
# removes.
#
# Variables: ITEM_FOLDER and ITEM_FOLDER_ID, ITEM_NAME, REMOVED_NAME; and, as every command
# (functions.sh), PATH, USER_UID, USER_GID, RENAMEAT2_CALL, RELAYED_SIGNALS, PART_NAME and the statuses.
# Ends with: 0 when the item is gone from its name, also when a signal came once it was;
# FIRST_FOLDER_REPLACED (its folder); NAME_TAKEN (REMOVED_NAME); HOLDS_OTHERS (the item stays as
# it is); 1 when it could not leave its name; a signal's status (on_signals) when one ended it
# before that.
#
# The shell stands in the item's folder.
# - find reads the owners in the item, links not followed.
# - perl (rename_new) renames the item to REMOVED_NAME with RENAME_NOREPLACE.
# - rm and rmdir remove it there (remove_item): the superuser's rm -rf what is wholly its own; of
#   an item of hers, what she removed with her own rights (find, chmod and rm as her) and then
#   only the emptied items; ended by a signal, the superuser's rm -rf of what is still wholly its
#   own there.

: "${ITEM_FOLDER:?}" "${ITEM_FOLDER_ID:?}" "${ITEM_NAME:?}" "${REMOVED_NAME:?}"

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

entered=
on_signals ended
enter_item_folder_or_end
rename_new "./$ITEM_NAME" "./$REMOVED_NAME" || exit 1
remove_item "./$REMOVED_NAME" || :
