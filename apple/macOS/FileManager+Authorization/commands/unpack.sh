# shellcheck shell=sh
# Unpack: unpacks the archive FILE_NAME of her folder SRC_FOLDER as the superuser into the new
# folder STAGE_NAME beside the destination DST_NAME (in DST_FOLDER; STAGE_PATH is its whole path),
# so that what is validated is what gets installed. Everything unpacked stays the superuser's,
# without group or other write and without set-id bits. A stale staging folder, staged copy
# (NEW_NAME) or reserved copy (TMP_NAME) is cleared first. The folder is held (an advisory lock on
# it, kept by the shell and unzip) while it is filled, so that the start-up clean-up of a run as
# the superuser leaves it alone; the installer holds it from then on.
#
# Variables: SRC_FOLDER, FILE_NAME, DST_FOLDER, DST_NAME, STAGE_NAME, STAGE_PATH, NEW_NAME,
# TMP_NAME, USER_UID, USER_GID.
# Ends with: 0 when the new copy is unpacked; FIRST_FOLDER_REPLACED or SECOND_FOLDER_REPLACED when
# the archive's folder or the destination's is no longer the folder that was checked;
# MADE_FOLDER_REPLACED when the staging folder is not the one just made; another status when a
# tool failed (cat: the archive could not be read with her rights; unzip: it is no archive, or an
# entry is encrypted or clashes with another). The staging folder is then left to the installer.
#
# Her folder is held as descriptor 8 and reached as /dev/fd/8; the shell stands in the
# destination's folder, which may be hers too. The superuser takes nothing out of her folder by
# its name:
# - rm -rf clears the names to be used (whatever stands at them, a link included, is removed,
#   not followed); it walks relative to each folder it holds and follows no link; mv -T (the
#   stale reserved copy) renames in one folder, never into what stands at the name.
# - mkdir (make_and_enter) makes the staging folder, proved the superuser's, 0700 and empty,
#   before anything enters it; flock locks the folder held as descriptor 9.
# - cat runs as her (as_user): it opens the name in her held folder with her rights, so nothing
#   she may not read is unpacked, whatever stands at the name by then, and writes to
#   archive.zip, which the superuser's shell opened in the staging folder. The name stays in her
#   folder for her run to remove.
# - unzip, rm -f and chmod -R work only inside the staging folder, on what the superuser put
#   there. unzip makes the links an archive holds after all its files, so that none is written
#   through; it runs in a session of its own with no input, so it has no terminal to ask for a
#   password or about a name clash.

umask 077
enter_checked "$SRC_FOLDER" "$FIRST_FOLDER_REPLACED"
exec 8<.
enter_checked "$DST_FOLDER" "$SECOND_FOLDER_REPLACED"
/bin/rm -rf -- "./$NEW_NAME" "./$STAGE_NAME" || exit
clear_stale_reserved_copy || exit
make_and_enter "$STAGE_NAME" "$STAGE_PATH" "$MADE_FOLDER_REPLACED"
exec 9<.
/usr/bin/flock -n 9 || exit
as_user /bin/cat -- "/dev/fd/8/$FILE_NAME" >./archive.zip 9<&- || exit
exec 8<&-
/usr/bin/setsid -w /usr/bin/unzip -qq archive.zip </dev/null >/dev/null 2>&1 || exit
/bin/rm -f archive.zip || exit
/bin/chmod -R u+rwX,go+rX,go-w,ug-s . || exit
/bin/chmod 755 .
