# shellcheck shell=sh
# Remove a staging folder: removes the folder STAGE_NAME that the unpacking made in the
# superuser's own place STAGE_FOLDER, once the installer is done with it: the staged copy, or the
# old copy that the move exchanged in.
#
# Variables: STAGE_FOLDER and STAGE_FOLDER_ID, STAGE_NAME and STAGE_ID (the identity of the
# staging folder that the installer holds); and, as every command (functions.sh), PATH,
# USER_UID, USER_GID, RENAMEAT2_CALL, STATX_CALL, RELAYED_SIGNALS, PART_NAME, REMOVED_NAME and the statuses. It does not clear
# the installer's other names (clear_leftovers_or_end): the account's next unpacking, move, archive or
# trash in the folder does.
# Ends with: 0 when it is gone; FIRST_FOLDER_REPLACED (its folder); ITEM_REPLACED (another item at
# the name, left as it is); 1 when part of it could not be removed; a signal's status
# (on_signals) when one ended it before it was gone (the next unpacking there removes the rest).
#
# The shell stands in the folder that holds it.
# - rm removes it (remove_item) where it is wholly the superuser's own; else find and awk count its
#   bytes and names for the time limits, and perl removes it in one pass (remove_parts): as the
#   superuser what is its own, as her, with her own rights, what she may of an old copy of hers,
#   and as the superuser then the emptied items and its emptied folders. timeout ends each perl
#   once its time is past.

: "${STAGE_FOLDER:?}" "${STAGE_FOLDER_ID:?}" "${STAGE_NAME:?}" "${STAGE_ID:?}"

# ended STATUS: a signal ended the command; 0 when the staging folder is gone (looked at once the
# shell stands in its folder).
ended() {
    [ -z "$entered" ] || taken "./$STAGE_NAME" || exit 0
    exit "$1"
}

entered=
on_signals ended
enter_roots_or_end "$STAGE_FOLDER" "$STAGE_FOLDER_ID" "$FIRST_FOLDER_REPLACED"
entered=1
taken "./$STAGE_NAME" || exit 0
[ "$(identity "./$STAGE_NAME")" = "$STAGE_ID" ] || exit "$ITEM_REPLACED"
remove_item "./$STAGE_NAME" || exit 1
