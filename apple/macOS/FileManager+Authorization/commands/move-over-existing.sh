# shellcheck shell=sh
# Move over an existing destination: puts the new copy SRC_NAME of the superuser's own folder
# SRC_FOLDER at DST_NAME in DST_FOLDER, where an older copy stands. The new copy is swapped with
# the old one in one step (RENAME_EXCHANGE), so that the destination is at every moment the old or
# the new copy, and the old copy, now in the superuser's folder, is removed there. A run killed at
# any point leaves one complete copy in place. A reserved old copy (TMP_NAME) that an interrupted
# run of an earlier version left is cleared first, and so is the hidden name (NEW_NAME) where
# earlier versions staged the new copy.
#
# Variables: SRC_FOLDER and SRC_FOLDER_ID (the staging folder the installer holds), SRC_NAME,
# DST_FOLDER and DST_FOLDER_ID, DST_NAME and DST_ID (the identity of the old copy that was
# checked; empty when only a reserved copy stood), NEW_NAME, TMP_NAME, USER_UID, USER_GID.
# Ends with: 0 when the new copy stands at the destination; FIRST_FOLDER_REPLACED when the source
# folder is not the checked folder of the superuser's own; SECOND_FOLDER_REPLACED when the
# destination's folder is not the checked one; ITEM_REPLACED when what stood at the destination
# was not the copy that was checked (it is swapped back, the new copy with it: what returns to the
# source folder is proven the new copy by the identity it had as the command started, and anything
# else is put back in the destination's folder, at DST_NAME or a free name beside it, never
# removed by the superuser; NOT_PUT_BACK when no name could be had, it then stays in the source
# folder); 1 or 2 when a rename failed (2: the copies lie on different file systems), with the old
# copy in place.
#
# The source folder is proved the superuser's (owner root, no group or other write) and the one
# the installer holds: no one can have put another copy there after it was validated. It is held
# as descriptor 8 and reached as /dev/fd/8. The destination's folder may be hers to change at any
# moment, so the superuser acts there by renames alone, and the copy never crosses a file system:
# - perl (rename_new, rename_at, put_back_or_end) renames; RENAME_NOREPLACE never replaces or
#   enters what stands at the name, RENAME_EXCHANGE swaps two names and follows neither; mktemp -u
#   (put_beside) only names a free name for it.
# - rm -rf removes the old copy in the source folder, where no one else can exchange it
#   (remove_item), and what free_name removes; it walks relative to each folder it holds and
#   follows no link. mktemp (make_hold) makes the folder that free_name proves leftovers in.

enter_roots "$SRC_FOLDER" "$SRC_FOLDER_ID" "$FIRST_FOLDER_REPLACED"
exec 8<.
new_id=$(identity "./$SRC_NAME")
enter_checked "$DST_FOLDER" "$DST_FOLDER_ID" "$SECOND_FOLDER_REPLACED"
make_hold
free_name "$NEW_NAME" || :
clear_stale_reserved_copy
drop_hold
if ! taken "./$DST_NAME"; then
    rename_new "/dev/fd/8/$SRC_NAME" "./$DST_NAME" || exit
    exit 0
fi
rename_at 2 "/dev/fd/8/$SRC_NAME" "./$DST_NAME" || exit
# The old copy is now in the superuser's folder; only the one that was checked is removed.
if [ "$(identity "/dev/fd/8/$SRC_NAME")" = "$DST_ID" ] || { [ -z "$DST_ID" ] && [ -n "$roots_place" ]; }; then
    remove_item "/dev/fd/8/$SRC_NAME" || :
    exit 0
fi
rename_at 2 "/dev/fd/8/$SRC_NAME" "./$DST_NAME" || rename_new "/dev/fd/8/$SRC_NAME" "./$DST_NAME"
# What the swap back took from her name may be anything she put there meanwhile.
if taken "/dev/fd/8/$SRC_NAME" && [ "$(identity "/dev/fd/8/$SRC_NAME")" != "$new_id" ]; then
    put_back_or_end "/dev/fd/8/$SRC_NAME" "$DST_NAME"
fi
exit "$ITEM_REPLACED"
