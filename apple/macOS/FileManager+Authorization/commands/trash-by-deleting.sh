# shellcheck shell=sh
# Trash by deleting: the previous version ITEM_NAME of the superuser's own place ITEM_FOLDER,
# whose archive already stands beside it, is removed for good. The superuser's items are never
# put in her Trash, which is hers to change. The item first leaves its name for the installer's
# name REMOVED_NAME, so that a command ended at any moment leaves it either in place or gone from
# its name; the next privileged step in the folder removes what stays at REMOVED_NAME.
#
# Variables: ITEM_FOLDER and ITEM_FOLDER_ID, ITEM_NAME, REMOVED_NAME; and, as every command
# (functions.sh), PATH, USER_UID, USER_GID, RENAMEAT2_CALL, PART_NAME and the statuses.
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
#   only the emptied items. What stays is removed by the next privileged step here.

: "${ITEM_FOLDER:?}" "${ITEM_FOLDER_ID:?}" "${ITEM_NAME:?}" "${REMOVED_NAME:?}"

# ended STATUS: a signal ended the command; 0 when the item is gone from its name (looked at once
# the shell stands in its folder).
ended() {
    [ -z "$entered" ] || taken "./$ITEM_NAME" || exit 0
    exit "$1"
}

entered=
on_signals ended
enter_roots_or_end "$ITEM_FOLDER" "$ITEM_FOLDER_ID" "$FIRST_FOLDER_REPLACED"
entered=1
clear_leftovers_or_end
end_if_others_hold "./$ITEM_NAME"
rename_new "./$ITEM_NAME" "./$REMOVED_NAME" || exit 1
remove_item "./$REMOVED_NAME" || :
