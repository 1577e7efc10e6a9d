# shellcheck shell=sh
# Trash into the Trash: moves the item FILE_NAME of the folder FILE_FOLDER into her Trash
# (TRASH_FOLDER) under its temporary name TMP_NAME.
#
# Variables: FILE_FOLDER, FILE_NAME, TMP_NAME, TRASH_FOLDER, USER_UID, USER_GID.
# Ends with: 0 when the item is in the Trash; FIRST_FOLDER_REPLACED or SECOND_FOLDER_REPLACED
# when the item's folder or the Trash is no longer the folder that was checked; NOT_PUT_IN_PLACE
# when it could not move into the Trash and was put back at its own name; NOT_PUT_BACK when its
# own name was taken by then, so that it stays under the temporary name; the status of mv when
# its first rename failed.
#
# The item's folder is held as descriptor 8 and reached as /dev/fd/8, which leads to the folder
# held, whatever stands at its path by then; the shell stands in her Trash. Both are hers to
# change at any moment, so the superuser only renames there and removes:
# - mv -T renames the item in its own folder; rename(2) replaces a link at the target, never
#   follows it, and -T keeps a folder there from taking the item in.
# - perl (rename_new) renames into the Trash with RENAME_NOREPLACE: it never replaces or enters
#   what stands at the name there, and never copies.
# - cp runs as her (as_user), only when the Trash lies on another file system: it reads through
#   the held folder and writes into her Trash with her rights alone, so wherever her links lead
#   it writes nothing she could not. It writes only at a name where nothing stood.
# - rm -rf of the original, once its copy stands, walks relative to each folder it holds and
#   follows no link; a partial copy is removed as her.

enter_checked "$FILE_FOLDER" "$FIRST_FOLDER_REPLACED"
exec 8<.
enter_checked "$TRASH_FOLDER" "$SECOND_FOLDER_REPLACED"
/bin/mv -fT -- "/dev/fd/8/$FILE_NAME" "/dev/fd/8/$TMP_NAME" || exit
rename_new "/dev/fd/8/$TMP_NAME" "./$TMP_NAME"
renamed=$?
if [ "$renamed" = 0 ]; then
    exit 0
fi
# Another file system: a move there is a copy, and it goes only onto a free name.
if [ "$renamed" = 2 ] && [ ! -e "./$TMP_NAME" ] && [ ! -L "./$TMP_NAME" ]; then
    if as_user /bin/cp -RPT --preserve=mode,timestamps,links -- "/dev/fd/8/$TMP_NAME" "./$TMP_NAME"; then
        if /bin/rm -rf -- "/dev/fd/8/$TMP_NAME"; then
            exit 0
        fi
    else
        as_user /bin/rm -rf -- "./$TMP_NAME"
    fi
fi
if rename_new "/dev/fd/8/$TMP_NAME" "/dev/fd/8/$FILE_NAME"; then
    exit "$NOT_PUT_IN_PLACE"
fi
exit "$NOT_PUT_BACK"
