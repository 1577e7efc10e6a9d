# shellcheck shell=sh
# Trash into the Trash: moves the item FILE_NAME of the folder FILE_FOLDER into her Trash
# (TRASH_FOLDER) under its temporary name TMP_NAME.
#
# Variables: FILE_FOLDER and FILE_FOLDER_ID, FILE_NAME and FILE_ID (the item's identity),
# TRASH_FOLDER and TRASH_FOLDER_ID, TMP_NAME, USER_UID, USER_GID.
# Ends with: 0 when the item is in the Trash; FIRST_FOLDER_REPLACED or SECOND_FOLDER_REPLACED
# when the item's folder or the Trash is no longer the folder that was checked; ITEM_REPLACED when
# what stands at the item's name is not the item that was checked, left where it was;
# NOT_PUT_IN_PLACE when it could not move into the Trash and was put back at its own name;
# NOT_PUT_BACK when its own name was taken by then, so that it stays in the held folder; another
# status when the held folder could not be made or the item could not be moved into it.
#
# Her Trash is held as descriptor 8 and reached as /dev/fd/8, which leads to the folder held,
# whatever stands at its path by then; the shell stands in the item's folder. Both may be hers
# to change at any moment, so the superuser only renames there:
# - mktemp (make_hold) makes the held folder in the item's folder; perl (take) renames the item
#   into it with RENAME_NOREPLACE and proves it there the item that was checked.
# - perl (rename_new) renames it from the held folder into the Trash, and back, with
#   RENAME_NOREPLACE: never into or over what stands at the name, and never a copy.
# - cp runs as her (as_user), only when the Trash lies on another file system: it reads the held
#   item and writes into her Trash with her rights alone, so wherever her links lead it writes
#   nothing she could not. It writes only at a name where nothing stood.
# - find and sort, as the superuser, read the names, kinds and sizes of the item and of her copy,
#   links not followed: the original goes only once her copy is seen whole (remove_item, in the
#   held folder); a partial copy is removed as her.

enter_checked "$TRASH_FOLDER" "$TRASH_FOLDER_ID" "$SECOND_FOLDER_REPLACED"
exec 8<.
enter_checked "$FILE_FOLDER" "$FILE_FOLDER_ID" "$FIRST_FOLDER_REPLACED"
make_hold
take "$FILE_NAME" "$FILE_ID"
rename_new "/dev/fd/7/$FILE_NAME" "/dev/fd/8/$TMP_NAME"
renamed=$?
if [ "$renamed" = 0 ]; then
    exit 0
fi

# tree PATH: each entry from PATH down as its kind, size (none for a folder, whose size is the
# file system's own) and path below PATH, sorted, as one digest.
tree() {
    /usr/bin/find "$1" \( -type d -printf 'd - %P\0' \) -o -printf '%y %s %P\0' | /usr/bin/sort -z | /usr/bin/sha256sum
}

# Another file system: a move there is a copy, and it goes only onto a free name.
if [ "$renamed" = 2 ] && ! taken "/dev/fd/8/$TMP_NAME"; then
    if as_user /bin/cp -RPT --preserve=mode,timestamps,links -- "/dev/fd/7/$FILE_NAME" "/dev/fd/8/$TMP_NAME" >/dev/null &&
        [ "$(tree "/dev/fd/7/$FILE_NAME")" = "$(tree "/dev/fd/8/$TMP_NAME")" ]; then
        if remove_item "/dev/fd/7/$FILE_NAME"; then
            exit 0
        fi
    else
        as_user /bin/rm -rf -- "/dev/fd/8/$TMP_NAME" >/dev/null 2>&1
    fi
fi
if rename_new "/dev/fd/7/$FILE_NAME" "./$FILE_NAME"; then
    exit "$NOT_PUT_IN_PLACE"
fi
exit "$NOT_PUT_BACK"
