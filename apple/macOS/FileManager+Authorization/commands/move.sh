# shellcheck shell=sh
# Move: puts the new copy SRC_NAME of the superuser's own folder SRC_FOLDER at DST_NAME in
# DST_FOLDER, where nothing stands. It is renamed beside the destination under a hidden name
# (NEW_NAME) first, then to its own name.
#
# Variables: SRC_FOLDER, SRC_NAME, DST_FOLDER, DST_NAME, NEW_NAME.
# Ends with: 0 when the new copy stands at the destination; FIRST_FOLDER_REPLACED when the source
# folder is not the checked folder of the superuser's own; SECOND_FOLDER_REPLACED when the
# destination's folder is not the checked one; 1 or 2 when a rename failed (2: the copies lie on
# different file systems).
#
# The source folder is proved the superuser's (owner root, no group or other write): no one can
# have put another copy there after it was validated. It is held as descriptor 8 and reached as
# /dev/fd/8. The destination's folder may be hers to change at any moment, so the superuser acts
# there by renames and removals alone:
# - perl (rename_new) renames with RENAME_NOREPLACE, which never replaces or enters what stands
#   at the name.
# - mv -T renames in one folder, never into what stands at the name.
# - rm -rf walks relative to each folder it holds and follows no link.

enter_roots "$SRC_FOLDER" "$FIRST_FOLDER_REPLACED"
exec 8<.
enter_checked "$DST_FOLDER" "$SECOND_FOLDER_REPLACED"
/bin/rm -rf -- "./$NEW_NAME" || exit
rename_new "/dev/fd/8/$SRC_NAME" "./$NEW_NAME" || exit
if /bin/mv -fT -- "./$NEW_NAME" "./$DST_NAME"; then
    exit 0
fi
/bin/rm -rf -- "./$NEW_NAME"
exit 1
