# shellcheck shell=sh
# Move: puts the new copy SRC_NAME of the staging folder SRC_FOLDER at DST_NAME in DST_FOLDER,
# where nothing stands, by one rename that never replaces what stands there. Both folders are the
# superuser's own. What earlier versions left at their names there is cleared first
# (clear_earlier_names).
#
# Variables: SRC_FOLDER and SRC_FOLDER_ID (the staging folder the installer holds), SRC_NAME,
# DST_FOLDER and DST_FOLDER_ID, DST_NAME, NEW_NAME, TMP_NAME; and, as every command
# (functions.sh), PATH, USER_UID, USER_GID, RENAMEAT2_CALL, PART_NAME, REMOVED_NAME and the
# statuses.
# Ends with: 0 when the new copy stands at the destination, also when a signal came once it did;
# FIRST_FOLDER_REPLACED when the source folder is not the checked folder of the superuser's own;
# SECOND_FOLDER_REPLACED when the destination's folder is not; NAME_TAKEN when an earlier
# version's leftover could not be removed; 1 or 2 when the rename failed (2: the copies lie on
# different file systems; 1: something stands at the destination by then, left as it was); a
# signal's status (on_signals) when one ended it before the new copy stood there.
#
# The staging folder is held as descriptor 8 and reached as /dev/fd/8; the shell stands in the
# destination's folder.
# - perl (rename_new) renames with RENAME_NOREPLACE, which never replaces or enters what stands
#   at the name: the new copy, and an earlier version's reserved copy that it puts back
#   (clear_earlier_names).
# - rm and rmdir remove what earlier versions left (remove_item).

: "${SRC_FOLDER:?}" "${SRC_FOLDER_ID:?}" "${SRC_NAME:?}" "${DST_FOLDER:?}" "${DST_FOLDER_ID:?}" "${DST_NAME:?}"
: "${NEW_NAME:?}" "${TMP_NAME:?}"

# ended STATUS: a signal ended the command; 0 when the new copy stands at the destination (new_id
# is set once the shell stands in the destination's folder).
ended() {
    [ -z "$new_id" ] || [ "$(identity "./$DST_NAME")" != "$new_id" ] || exit 0
    exit "$1"
}

new_id=
on_signals ended
enter_roots "$SRC_FOLDER" "$SRC_FOLDER_ID" "$FIRST_FOLDER_REPLACED"
exec 8<.
new_copy=$(identity "./$SRC_NAME")
enter_roots "$DST_FOLDER" "$DST_FOLDER_ID" "$SECOND_FOLDER_REPLACED"
new_id=$new_copy
clear_leftovers
clear_earlier_names
rename_new "/dev/fd/8/$SRC_NAME" "./$DST_NAME"
