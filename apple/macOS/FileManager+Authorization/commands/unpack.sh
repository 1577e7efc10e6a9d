# shellcheck shell=sh
# Unpack: unpacks the archive FILE_NAME of her folder SRC_FOLDER as the superuser into the new
# folder STAGE_NAME beside the destination DST_NAME (in DST_FOLDER; STAGE_PATH is its whole path),
# so that what is validated is what gets installed. Everything unpacked stays the superuser's,
# without group or other write and without set-id bits, and the folder opens to others only once
# all of that is so. A stale staging folder, staged copy (NEW_NAME) or reserved copy (TMP_NAME)
# is cleared first. The folder is held (an advisory lock on it, kept by the shell and unzip)
# while it is filled, so that the start-up clean-up of a run as the superuser leaves it alone;
# the installer holds it from then on.
#
# Variables: SRC_FOLDER and SRC_FOLDER_ID, FILE_NAME, ARCHIVE_SIZE (the bytes the installer wrote),
# DST_FOLDER and DST_FOLDER_ID,
# DST_NAME, STAGE_NAME, STAGE_PATH, NEW_NAME, TMP_NAME, INSTALLER_PID and INSTALLER_START (the
# installer's process and its start time), USER_UID, USER_GID.
# Ends with: 0 when the new copy is unpacked; FIRST_FOLDER_REPLACED or SECOND_FOLDER_REPLACED when
# the archive's folder or the destination's is no longer the folder that was checked;
# MADE_FOLDER_REPLACED when the staging folder is not the one just made; NAME_TAKEN when the
# staging folder's name holds what it may not remove; TOO_LARGE when what the archive inflates
# to would leave less than a margin of what ordinary accounts may still use there, in bytes or in
# entries; another status when a tool failed (cat: the archive could not be read with her rights;
# head: it is not the size the installer wrote, or took too long; unzip: it is no archive, or an
# entry is encrypted or clashes with another) or the installer ended meanwhile. The command then
# removes the staging folder itself, so that nothing depends on the installer still running.
#
# Her folder is held as descriptor 8 and reached as /dev/fd/8; the shell stands in the
# destination's folder, which may be hers too, held as descriptor 6. The superuser takes nothing
# out of her folder by its name:
# - free_name and clear_name clear the names to be used, and clear_stale_reserved_copy the
#   reserved copy; mktemp (make_hold) makes the held folder they prove leftovers in.
# - mkdir (make_and_enter) makes the staging folder, proved the superuser's, 0700 and empty,
#   before anything enters it; flock locks the folder held as descriptor 9.
# - cat runs as her (as_user): it opens the name in her held folder with her rights, so nothing
#   she may not read is unpacked, whatever stands at the name by then, and writes into a pipe.
#   head reads the pipe as the superuser and writes archive.zip in the staging folder, one byte
#   past ARCHIVE_SIZE at most; timeout ends both once the time they may take is past (20 seconds
#   beyond what the bytes need at 16 MiB a second). No process of hers
#   ever holds a file of the superuser's. The name stays in her folder for her run to remove.
# - unzip -Z1 and unzip -p, piped into awk, head and wc, count the entries and the bytes they
#   inflate to from the superuser's own copy (the real bytes, stopping past the bound; like the
#   unpacking, in a session of their own with no input), and stat reads what the file system
#   leaves ordinary accounts, before anything is unpacked.
# - unzip, rm -f, find and chmod work only inside the staging folder, on what the superuser put
#   there, while the folder is closed to all others. unzip makes the links an archive holds
#   after all its files, so that none is written through; it runs in a session of its own with
#   no input, so it has no terminal to ask for a password or about a name clash.

umask 077
: "${TOO_LARGE:?}"
enter_checked "$SRC_FOLDER" "$SRC_FOLDER_ID" "$FIRST_FOLDER_REPLACED"
exec 8<.
enter_checked "$DST_FOLDER" "$DST_FOLDER_ID" "$SECOND_FOLDER_REPLACED"
exec 6<.
make_hold
free_name "$NEW_NAME" || :
clear_name "$STAGE_NAME"
clear_stale_reserved_copy
drop_hold
make_and_enter "$STAGE_NAME" "$STAGE_PATH" "$MADE_FOLDER_REPLACED"
exec 9<.
stage_id=$(identity .)

# give_up STATUS: empties the staging folder from inside, takes it into a new held folder by its
# identity and removes it there, and ends with STATUS.
give_up() {
    /usr/bin/find . -mindepth 1 -delete 2>/dev/null
    cd /dev/fd/6 || exit "$1"
    make_hold
    if rename_new "./$STAGE_NAME" "/dev/fd/7/$STAGE_NAME"; then
        if [ "$(identity "/dev/fd/7/$STAGE_NAME")" = "$stage_id" ]; then
            /bin/rmdir -- "/dev/fd/7/$STAGE_NAME"
        else
            rename_new "/dev/fd/7/$STAGE_NAME" "./$STAGE_NAME"
        fi
    fi
    exit "$1"
}

# installer_runs: the installer that started the command still runs (its process, with the
# start time it had), so that someone will validate, move or remove what is unpacked.
installer_runs() {
    [ "$(/bin/sed 's/.*) //' "/proc/$INSTALLER_PID/stat" 2>/dev/null | /usr/bin/cut -d' ' -f20)" = "$INSTALLER_START" ]
}

/usr/bin/flock -n 9 || give_up 1
time_limit=$((20 + ARCHIVE_SIZE / 16777216))
/usr/bin/timeout -s KILL "$time_limit" /usr/bin/setpriv --reuid="$USER_UID" --regid="$USER_GID" --clear-groups -- \
    /bin/cat -- "/dev/fd/8/$FILE_NAME" 9<&- 7<&- 6<&- 5<&- |
    /usr/bin/timeout -s KILL "$time_limit" /usr/bin/head -c "$((ARCHIVE_SIZE + 1))" >./archive.zip 8<&- || give_up 1
exec 8<&-
[ "$(/usr/bin/stat -c %s ./archive.zip)" = "$ARCHIVE_SIZE" ] || give_up 1

# What ordinary accounts may still use here: the archive may take all but a twentieth of it.
free=$(/usr/bin/stat -f -c '%a %S %d' .)
# shellcheck disable=SC2086 # three numbers, split into the positional parameters
set -- $free
block_size=$2
byte_budget=$(($1 * block_size * 19 / 20))
entry_budget=$(($3 * 19 / 20))
# Each entry, and each folder its name implies, takes an inode and at most one partly used block.
entries=$(/usr/bin/setsid -w /usr/bin/unzip -Z1 ./archive.zip </dev/null 2>/dev/null 7<&- 6<&- 5<&- | /usr/bin/awk -F/ '
    { n++; p = ""; for (i = 1; i < NF; i++) { p = p $i "/"; if (!(p in seen)) { seen[p] = 1; n++ } } }
    END { print n + 0 }')
[ "$entries" -gt 0 ] || give_up 1
[ "$entries" -le "$entry_budget" ] || give_up "$TOO_LARGE"
byte_budget=$((byte_budget - entries * block_size))
[ "$byte_budget" -ge 0 ] || give_up "$TOO_LARGE"
inflated=$(/usr/bin/setsid -w /usr/bin/unzip -p ./archive.zip </dev/null 2>/dev/null 7<&- 6<&- 5<&- |
    /usr/bin/head -c "$((byte_budget + 1))" | /usr/bin/wc -c)
[ "$inflated" -le "$byte_budget" ] || give_up "$TOO_LARGE"

/usr/bin/setsid -w /usr/bin/unzip -qq archive.zip </dev/null >/dev/null 2>&1 7<&- 6<&- || give_up 1
/bin/rm -f archive.zip || give_up 1
installer_runs || give_up 1
# Every mode inside is fixed while the folder is still closed; only then does it open.
/usr/bin/find . -mindepth 1 -maxdepth 1 -exec /bin/chmod -R u+rwX,go+rX,go-w,ug-s -- {} + || give_up 1
/bin/chmod 755 . || give_up 1
