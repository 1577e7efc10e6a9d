# shellcheck shell=sh
# Trash into the Trash: moves the item FILE_NAME of the folder FILE_FOLDER into her Trash
# (TRASH_FOLDER) under its temporary name TMP_NAME.
#
# Variables: FILE_FOLDER and FILE_FOLDER_ID, FILE_NAME and FILE_ID (the item's identity),
# TRASH_FOLDER and TRASH_FOLDER_ID, TMP_NAME, USER_UID, USER_GID.
# Ends with: 0 when the item is in the Trash; FIRST_FOLDER_REPLACED or SECOND_FOLDER_REPLACED
# when the item's folder or the Trash is no longer the folder that was checked; ITEM_REPLACED when
# what stands at the item's name is not the item that was checked, left where it was; UNREADABLE
# when the Trash lies on another file system and she may not read all of the item, or it holds
# other than files, folders and links: nothing is copied and it is put back; NOT_PUT_IN_PLACE
# when it could not move into the Trash and was put back at its own name, or beside it when that
# name was taken by then; NOT_PUT_BACK when it could reach no name, so that it stays in the held
# folder; another status when the held folder could not be made or the item could not be moved
# into it.
#
# Her Trash is held as descriptor 8 and reached as /dev/fd/8, which leads to the folder held,
# whatever stands at its path by then; the shell stands in the item's folder. Both may be hers
# to change at any moment, so the superuser only renames there:
# - mktemp (make_hold) makes the held folder in the item's folder; perl (take) renames the item
#   into it with RENAME_NOREPLACE and proves it there the item that was checked.
# - perl (rename_new, put_back) renames it from the held folder into the Trash, and back, with
#   RENAME_NOREPLACE: never into or over what stands at the name, and never a copy.
# - Only when the Trash lies on another file system: find, as the superuser, reads the kinds in
#   the held item, and find as her whether she may read all of it (files, and folders to list and
#   pass through; links not followed); only then does cp run as her (as_user): it reads the held
#   item and writes into her Trash with her rights alone, so wherever her links lead it writes
#   nothing she could not. It writes only at a name where nothing stood. diff, as the superuser,
#   then reads both trees, links compared as links and never followed: the original goes only
#   once every name, kind and byte of her copy is the same (remove_item, in the held folder); a
#   copy that is not is removed as her (remove_with_her_rights). Each of these tools is ended once
#   20 seconds are past beyond what the item's bytes need at 4 MiB a second and its names at 1000
#   a second (time_for), a copy that takes longer counting as not the same.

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

# Another file system: a move there is a copy, and it goes only onto a free name.
if [ "$renamed" = 2 ] && ! taken "/dev/fd/8/$TMP_NAME"; then
    item="/dev/fd/7/$FILE_NAME"
    copy="/dev/fd/8/$TMP_NAME"
    limit=$(time_for "$item")
    # Only what she may read whole is hers to copy: a copy of part of it is no copy of it.
    others=$(/usr/bin/find "$item" ! -type f ! -type d ! -type l -print -quit)
    unread=$(as_user "$limit" /usr/bin/find "$item" \( \( ! -type l ! -readable \) -o \( -type d ! -executable \) \) \
        -print -quit 2>/dev/null) || unread=1
    if [ -n "$others" ] || [ -n "$unread" ]; then
        put_back_or_end "$item" "$FILE_NAME"
        exit "$UNREADABLE"
    fi
    if as_user "$limit" /bin/cp -RPT --preserve=mode,timestamps,links -- "$item" "$copy" >/dev/null &&
        /usr/bin/timeout -s KILL "$limit" /usr/bin/diff -r -q --no-dereference -- "$item" "$copy" >/dev/null 2>&1; then
        if remove_item "$item"; then
            exit 0
        fi
    else
        remove_with_her_rights "$copy"
    fi
fi
put_back_or_end "/dev/fd/7/$FILE_NAME" "$FILE_NAME"
exit "$NOT_PUT_IN_PLACE"
