# shellcheck shell=sh
# Remove a staging folder: removes the folder STAGE_NAME that the unpacking made in STAGE_FOLDER.
#
# Variables: STAGE_FOLDER, STAGE_NAME.
# Ends with: 0 when it is gone; FIRST_FOLDER_REPLACED when its folder is no longer the folder
# that was checked; the status of rm when it failed.
#
# The shell stands in the folder that holds it, which may be hers to change at any moment:
# - rm -rf removes whatever stands at the name, walks relative to each folder it holds and
#   follows no link.

enter_checked "$STAGE_FOLDER" "$FIRST_FOLDER_REPLACED"
/bin/rm -rf -- "./$STAGE_NAME"
