# shellcheck shell=sh
# Trash by deleting: where she has no Trash folder, the item FILE_NAME of the folder FILE_FOLDER
# is removed for good.
#
# Variables: FILE_FOLDER and FILE_FOLDER_ID, FILE_NAME and FILE_ID (the item's identity), USER_UID,
# USER_GID.
# Ends with: 0 when the item is gone; FIRST_FOLDER_REPLACED when its folder is no longer the
# folder that was checked; ITEM_REPLACED when what stands at the name is not the item that was
# checked, left where it was; 1 when part of it could not be removed, its rest put back at its
# name, or beside it when that name was taken by then (NOT_PUT_BACK when it could reach no name:
# it stays in the held folder); another status when the held folder could not be made or the
# item could not be moved into it.
#
# The shell stands in the item's folder, which may be hers to change at any moment:
# - mktemp (make_hold) makes the held folder there; perl (take) renames the item into it with
#   RENAME_NOREPLACE, never into or over what stands at a name, and back when it is not the item
#   that was checked.
# - rm -rf removes the item in the held folder, where no one else can exchange it: the
#   superuser's when all of it is the superuser's alone, else hers (remove_item, her chmod making
#   her own folders in it writable first, each tool of hers within its time). It walks relative
#   to each folder it holds and follows no link.

enter_checked "$FILE_FOLDER" "$FILE_FOLDER_ID" "$FIRST_FOLDER_REPLACED"
make_hold
take "$FILE_NAME" "$FILE_ID"
if remove_item "/dev/fd/7/$FILE_NAME"; then
    exit 0
fi
put_back_or_end "/dev/fd/7/$FILE_NAME" "$FILE_NAME"
exit 1
