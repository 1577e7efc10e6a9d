# shellcheck shell=sh
# Remove a staging folder: removes the folder STAGE_NAME that the unpacking made in STAGE_FOLDER.
#
# Variables: STAGE_FOLDER and STAGE_FOLDER_ID, STAGE_NAME and STAGE_ID (the identity of the
# staging folder that the installer holds), USER_UID, USER_GID.
# Ends with: 0 when it is gone; FIRST_FOLDER_REPLACED when its folder is no longer the folder
# that was checked; ITEM_REPLACED when what stands at the name is not the staging folder held,
# which is then put back (beside its name when that was taken by then) and removed with her
# rights alone (what she could not remove herself stays); NOT_PUT_BACK when it could reach no
# name; 1 when part of it could not be removed.
#
# The shell stands in the folder that holds it, which may be hers to change at any moment:
# - mktemp (make_hold) makes the held folder there; perl renames the staging folder into it with
#   RENAME_NOREPLACE and proves it there the one the installer holds, or puts it back.
# - chmod and rm -rf run as her (remove_as_user) on what stands at the name and is not the folder
#   held, within their time.
# - rm -rf removes it in the held folder (remove_item), walks relative to each folder it holds
#   and follows no link.

enter_checked "$STAGE_FOLDER" "$STAGE_FOLDER_ID" "$FIRST_FOLDER_REPLACED"
make_hold
rename_new "./$STAGE_NAME" "/dev/fd/7/$STAGE_NAME" || exit
if [ "$(identity "/dev/fd/7/$STAGE_NAME")" != "$STAGE_ID" ]; then
    put_back_or_end "/dev/fd/7/$STAGE_NAME" "$STAGE_NAME"
    remove_as_user "./$STAGE_NAME"
    exit "$ITEM_REPLACED"
fi
remove_item "/dev/fd/7/$STAGE_NAME" || exit 1
