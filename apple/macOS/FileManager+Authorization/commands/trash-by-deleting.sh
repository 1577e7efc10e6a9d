# shellcheck shell=sh
# Trash by deleting: where she has no Trash folder, the item FILE_NAME of the folder FILE_FOLDER
# is renamed to its temporary name TMP_NAME and removed for good.
#
# Variables: FILE_FOLDER, FILE_NAME, TMP_NAME.
# Ends with: 0 when the item is gone; FIRST_FOLDER_REPLACED when its folder is no longer the
# folder that was checked; the status of mv or rm when it failed.
#
# The shell stands in the item's folder, which is hers to change at any moment:
# - mv -T renames in that folder; rename(2) replaces a link at the target, never follows it.
# - rm -rf walks relative to each folder it holds and follows no link.

enter_checked "$FILE_FOLDER" "$FIRST_FOLDER_REPLACED"
/bin/mv -fT -- "./$FILE_NAME" "./$TMP_NAME" || exit
/bin/rm -rf -- "./$TMP_NAME"
