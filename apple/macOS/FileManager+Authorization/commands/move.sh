# shellcheck shell=sh
# Move: puts the new copy SRC_NAME of the staging folder SRC_FOLDER at DST_NAME in DST_FOLDER. Both
# folders are the superuser's own. Where nothing stands at the destination, one rename that never
# replaces what stands there (RENAME_NOREPLACE) puts it there. Where an older copy stands, the new
# copy is exchanged with it in one step (RENAME_EXCHANGE), so that the destination is at every
# moment the old or the new copy, and the old copy, now in the staging folder, is removed there;
# what of it stays goes with the staging folder. A command killed at any point leaves one complete
# copy in place. What earlier versions left at their names is cleared first.
#
# Variables: SRC_FOLDER and SRC_FOLDER_ID (the staging folder the installer holds), SRC_NAME,
# DST_FOLDER and DST_FOLDER_ID, DST_NAME, EARLIER_STAGED_NAME, EARLIER_RESERVED_NAME; and, as every command
# (functions.sh), PATH, USER_UID, USER_GID, RENAMEAT2_CALL, STATX_CALL, RELAYED_SIGNALS, PART_NAME, REMOVED_NAME and the
# statuses.
# Ends with: 0 when the new copy stands at the destination, also when a signal came once it did;
# FIRST_FOLDER_REPLACED (the source folder) or SECOND_FOLDER_REPLACED (the destination's);
# NAME_TAKEN (an earlier version's leftover); 1 when a rename failed (onto a free name: something
# stands at the destination by then, left as it was), with the old copy in place; a signal's
# status (on_signals) when one ended it before the exchange.
#
# The staging folder is held as descriptor 8 and reached as /dev/fd/8; the shell stands in the
# destination's folder.
# - perl (rename_new, rename_at) renames; RENAME_NOREPLACE never replaces or enters what stands
#   at the name, RENAME_EXCHANGE swaps two names and follows neither. It also puts an earlier
#   version's reserved copy back (rename_new, in clear_earlier_names_or_end).
# - rm removes the old copy in the staging folder, and what earlier versions left (remove_item),
#   where it is wholly the superuser's own; else find and awk count its bytes and names for the
#   time limits, and perl removes it in one pass (remove_parts): as the superuser what is its own,
#   as her, with her own rights, what she may of the rest, and as the superuser then the emptied
#   items and its emptied folders. timeout ends each perl once its time is past.

: "${SRC_FOLDER:?}" "${SRC_FOLDER_ID:?}" "${SRC_NAME:?}" "${DST_FOLDER:?}" "${DST_FOLDER_ID:?}" "${DST_NAME:?}"
: "${EARLIER_STAGED_NAME:?}" "${EARLIER_RESERVED_NAME:?}"

# ended STATUS: a signal ended the command; 0 when the new copy stands at the destination (new_id
# is set once the shell stands in the destination's folder).
ended() {
    [ -z "$new_id" ] || [ "$(identity "./$DST_NAME")" != "$new_id" ] || exit 0
    exit "$1"
}

new_id=
on_signals ended
enter_roots_or_end "$SRC_FOLDER" "$SRC_FOLDER_ID" "$FIRST_FOLDER_REPLACED"
exec 8<.
new_copy=$(identity "./$SRC_NAME")
enter_roots_or_end "$DST_FOLDER" "$DST_FOLDER_ID" "$SECOND_FOLDER_REPLACED"
new_id=$new_copy
clear_leftovers_or_end
clear_earlier_names_or_end
if ! taken "./$DST_NAME"; then
    rename_new "/dev/fd/8/$SRC_NAME" "./$DST_NAME"
    exit
fi
rename_at 2 "/dev/fd/8/$SRC_NAME" "./$DST_NAME" || exit
remove_item "/dev/fd/8/$SRC_NAME" || :
