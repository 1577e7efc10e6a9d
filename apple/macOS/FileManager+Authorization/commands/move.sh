# shellcheck shell=sh
# Move: puts the new copy SRC_NAME of the superuser's own folder SRC_FOLDER at DST_NAME in
# DST_FOLDER, where nothing stands, by one rename that never replaces what stands there. The
# hidden name (NEW_NAME) where earlier versions staged the new copy is cleared first.
#
# Variables: SRC_FOLDER and SRC_FOLDER_ID (the staging folder the installer holds), SRC_NAME,
# DST_FOLDER and DST_FOLDER_ID, DST_NAME, NEW_NAME, USER_UID, USER_GID.
# Ends with: 0 when the new copy stands at the destination; FIRST_FOLDER_REPLACED when the source
# folder is not the checked folder of the superuser's own; SECOND_FOLDER_REPLACED when the
# destination's folder is not the checked one; 1 or 2 when the rename failed (2: the copies lie
# on different file systems; 1: something stands at the destination by then, left as it was).
#
# The source folder is proved the superuser's (owner root, no group or other write) and the one
# the installer holds: no one can have put another copy there after it was validated. It is held
# as descriptor 8 and reached as /dev/fd/8. The destination's folder may be hers to change at any
# moment, so the superuser acts there by renames alone:
# - perl (rename_new) renames with RENAME_NOREPLACE, which never replaces or enters what stands
#   at the name.
# - mktemp (make_hold) makes the folder in which free_name proves a leftover; rm -rf removes
#   only what it proved the installer's, walking relative to each folder it holds, following no
#   link, and as her what it did not.

enter_roots "$SRC_FOLDER" "$SRC_FOLDER_ID" "$FIRST_FOLDER_REPLACED"
exec 8<.
enter_checked "$DST_FOLDER" "$DST_FOLDER_ID" "$SECOND_FOLDER_REPLACED"
make_hold
free_name "$NEW_NAME" || :
drop_hold
rename_new "/dev/fd/8/$SRC_NAME" "./$DST_NAME"
