# shellcheck shell=sh
# Archive: writes an archive of the item FILE_NAME of the folder FILE_FOLDER beside it as
# DST_FILENAME, its entries named from the item's own name down, links kept as links.
#
# Variables: FILE_FOLDER, FILE_NAME, DST_FILENAME, STAGE_NAME and STAGE_PATH (the folder the
# archive is written in, and its whole path), USER_UID, USER_GID.
# Ends with: 0 when the archive stands at its name; FIRST_FOLDER_REPLACED when the item's folder
# is no longer the folder that was checked; MADE_FOLDER_REPLACED when the folder made for the
# archive is not the one just made; NOT_PUT_IN_PLACE when the archive could not reach its name
# (a folder stands there); 1 when zip failed. The made folder goes either way.
#
# The item's folder is held as descriptor 8 and reached as /dev/fd/8; it may be hers to change at
# any moment.
# - mkdir (make_and_enter) makes STAGE_NAME there, proved the superuser's, 0700 and empty, and the
#   shell holds it as descriptor 9: no one else can add, swap or open anything in it.
# - zip writes nothing but its standard output, which the superuser's shell opened as
#   archive.zip in the made folder. Which account it runs as follows whose the place is. In a
#   folder that only the superuser may change, holding an item that is wholly the superuser's
#   and closed to others (roots_alone), nothing is hers to swap while zip walks it, so the
#   superuser's own zip reads it: a zip of hers could be made, since she may trace her own
#   processes, to write anything into the superuser's file. Anywhere else zip runs as her
#   (as_user): it reads only what she may read, whatever she changes in the item meanwhile, and
#   what it writes is what she could have put there herself.
# - mv -T puts the finished archive at its name by a rename in one folder of one file system,
#   which replaces what stands at the name, a link included, without following it.
# - rm -f and rmdir remove the made folder and what is left in it, by names in folders held.

umask 022
enter_checked "$FILE_FOLDER" "$FIRST_FOLDER_REPLACED"
exec 8<.
/bin/rm -rf -- "./$STAGE_NAME" || exit
make_and_enter "$STAGE_NAME" "$STAGE_PATH" "$MADE_FOLDER_REPLACED"
exec 9<.
cd /dev/fd/8 || exit
if roots_alone . -maxdepth 0 && roots_alone "./$FILE_NAME"; then
    /usr/bin/zip -q -r -y - "./$FILE_NAME" >/dev/fd/9/archive.zip 8<&- 9<&-
else
    as_user /usr/bin/zip -q -r -y - "./$FILE_NAME" >/dev/fd/9/archive.zip 8<&- 9<&-
fi
zipped=$?
status=1
if [ "$zipped" = 0 ]; then
    if /bin/mv -fT -- /dev/fd/9/archive.zip "./$DST_FILENAME"; then
        status=0
    else
        status=$NOT_PUT_IN_PLACE
    fi
fi
/bin/rm -f -- /dev/fd/9/archive.zip
/bin/rmdir -- "./$STAGE_NAME"
exit "$status"
