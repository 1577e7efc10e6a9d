# shellcheck shell=sh
# Move over an existing destination: puts the new copy SRC_NAME of the superuser's own folder
# SRC_FOLDER at DST_NAME in DST_FOLDER, where an older copy stands. The new copy is first renamed
# beside the destination under a hidden name (NEW_NAME), then swapped with the old copy in one
# step (RENAME_EXCHANGE), so that the destination is at every moment the old or the new copy,
# and the old copy, now under the hidden name, is removed. A run killed at any point leaves one
# complete copy in place and at most the hidden item, which the next privileged step clears. A
# reserved old copy (TMP_NAME) that an interrupted run of an earlier version left is cleared
# first.
#
# Variables: SRC_FOLDER, SRC_NAME, DST_FOLDER, DST_NAME, NEW_NAME, TMP_NAME.
# Ends with: 0 when the new copy stands at the destination; FIRST_FOLDER_REPLACED when the source
# folder is not the checked folder of the superuser's own; SECOND_FOLDER_REPLACED when the
# destination's folder is not the checked one; 1 or 2 when a rename failed (2: the copies lie on
# different file systems), with the old copy in place.
#
# The source folder is proved the superuser's (owner root, no group or other write): no one can
# have put another copy there after it was validated. It is held as descriptor 8 and reached as
# /dev/fd/8. The destination's folder may be hers to change at any moment, so the superuser acts
# there by renames and removals alone, and the copy never crosses a file system:
# - perl (rename_new, rename_at) renames; RENAME_NOREPLACE never replaces or enters what stands
#   at the name, RENAME_EXCHANGE swaps two names and follows neither.
# - mv -T renames in one folder, never into what stands at the name.
# - rm -rf walks relative to each folder it holds and follows no link.

enter_roots "$SRC_FOLDER" "$FIRST_FOLDER_REPLACED"
exec 8<.
enter_checked "$DST_FOLDER" "$SECOND_FOLDER_REPLACED"
/bin/rm -rf -- "./$NEW_NAME" || exit
clear_stale_reserved_copy || exit
rename_new "/dev/fd/8/$SRC_NAME" "./$NEW_NAME" || exit
if [ -e "./$DST_NAME" ] || [ -L "./$DST_NAME" ]; then
    if rename_at 2 "./$NEW_NAME" "./$DST_NAME"; then
        /bin/rm -rf -- "./$NEW_NAME"
        exit 0
    fi
elif /bin/mv -fT -- "./$NEW_NAME" "./$DST_NAME"; then
    exit 0
fi
/bin/rm -rf -- "./$NEW_NAME"
exit 1
