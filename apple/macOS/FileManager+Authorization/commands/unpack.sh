# shellcheck shell=sh
# Unpack: unpacks the archive SRC_NAME of her folder SRC_FOLDER as the superuser into the new
# folder STAGE_NAME of the superuser's own place DST_FOLDER (STAGE_PATH is its whole path), beside
# the destination DST_NAME, so that what is validated is what gets installed. Everything unpacked
# stays the superuser's, without group or other write and without set-id bits, and the folder
# opens to others only once all of that is so. What earlier runs left at the installer's names
# there (a staging folder, an earlier version's staged copy EARLIER_STAGED_NAME or reserved copy
# EARLIER_RESERVED_NAME) is cleared first. The folder keeps the proof that it is the one this command made, written
# before it reaches its name: it is made at MAKING_NAME, which no clean-up reads, and renamed to
# STAGE_NAME once it holds the file PROOF_NAME, with this run's UNPACK_TOKEN, the folder's identity
# and the installer's process and start time, one a line. The installer reads it through the
# folder it opens before it reads anything else there, and the start-up clean-up of a run as the
# superuser leaves a folder whose proof names a live installer, or that is still closed and
# locked (flock, while this command fills it). Nothing another account may open or lock keeps
# the folder: it is the superuser's to remove once its installer has ended.
#
# Variables: SRC_FOLDER and SRC_FOLDER_ID, SRC_NAME, ARCHIVE_SIZE (the bytes the installer wrote),
# DST_FOLDER and DST_FOLDER_ID, DST_NAME, STAGE_NAME, STAGE_PATH, MAKING_NAME, EARLIER_STAGED_NAME,
# EARLIER_RESERVED_NAME, INSTALLER_PID and INSTALLER_START (the installer's process and its start
# time), PROOF_NAME and UNPACK_TOKEN, COPY_NAME (the name of the copy in the staging folder); and,
# as every command (functions.sh), PATH, USER_UID, USER_GID, RENAMEAT2_CALL, STATX_CALL, RELAYED_SIGNALS,
# PART_NAME, REMOVED_NAME and the statuses.
# Ends with: 0 when the new copy is unpacked; FIRST_FOLDER_REPLACED (the archive's folder) or
# SECOND_FOLDER_REPLACED (the destination's); MADE_FOLDER_REPLACED; NAME_TAKEN (the staging
# folder's names); TOO_LARGE (the download, or what the archive inflates to, in bytes or in
# entries); COPY_FAILED (her cat's read, or dd's copy not the size received or too slow);
# TOOL_NOT_STARTED (a folder's proof, or her cat or root's dd, could not be started);
# ARCHIVE_REFUSED (the count's own refusal; the installer's own count of her download tells
# why); UNZIP_FAILED (an entry not written); UNZIP_TOO_SLOW (unzip ended by its bound);
# PLACES_DIFFER; INSTALLER_ENDED; 1 when
# another tool failed (the count could not start, could not read the copy or took too long;
# mkdir, flock, rm, find, chmod); a signal's status (on_signals) when one ended it. Once it is making the staging
# folder, the command then removes it itself, so that nothing depends on the installer still
# running.
#
# Each step below does its work or ends the command: through give_up, once the staging folder is
# being made, which then removes it.
#
# Her folder is held as descriptor 8 and reached as /dev/fd/8, only for her cat; the shell stands
# in the destination's folder, the superuser's own place, held as descriptor 6:
# - clear_name_or_end and clear_earlier_names_or_end remove what earlier runs left at the installer's names
#   there (remove_item).
# - mkdir (make_and_enter_or_end) makes the staging folder at MAKING_NAME, proved the superuser's, 0700
#   and empty, before anything enters it; flock locks the folder held as descriptor 9, the shell
#   writes the proof there, and perl (rename_new) renames the folder to STAGE_NAME with
#   RENAME_NOREPLACE.
# - stat reads what the file system leaves ordinary accounts, before the download is copied and
#   again before it is counted.
# - cat runs as her: it opens the name in her folder held as descriptor 8, with her rights, so
#   nothing she may not read is unpacked, whatever stands at the name by then, and writes into a
#   pipe. dd reads the pipe as the superuser and writes COPY_NAME in the staging folder, one
#   byte past ARCHIVE_SIZE at most, whole blocks whatever the pace of her cat (fullblock: a
#   short read from the pipe is not taken for a block); timeout ends both once the time they may
#   take is past (20 seconds beyond what the bytes need at 16 MiB a second). No process of hers
#   ever holds a file of the superuser's. The name stays in her folder for her run to remove.
# - perl (count_program, from count-archive.pl) only reads the superuser's own copy: it accepts
#   only an archive that it and unzip read the same way, and counts its entries, the folders
#   their names imply and the bytes they inflate to, before anything is unpacked. It writes the
#   list of every place unzip will make into a file of the staging folder (the shell opened it);
#   after unzip, find lists what unzip made, sort puts it in the count's order, head takes the
#   count's first line, and cmp compares the two, so that one reading is proven, not assumed.
# - The count and unzip run in a session of their own with no input (bounded): timeout ends them
#   once the time their work may take is past (20 seconds beyond what the archive and what it
#   inflates to need at 4 MiB a second: the most the count may inflate, then what it counted for
#   unzip), and the subshell that watches them ends them as soon as the installer has ended,
#   or the command; setpriv only sets that signal; sleep only waits.
# - unzip, rm, find, stat and chmod work only inside the staging folder, on what the superuser
#   put there, while the folder is closed to all others. unzip makes the links an archive
#   holds after all its files, so that none is written through; with no terminal, it asks nothing.
#   chmod is never handed a link, which it would follow: the links at the top are passed over, and
#   those inside are never followed as it walks.

: "${SRC_FOLDER:?}" "${SRC_FOLDER_ID:?}" "${SRC_NAME:?}" "${ARCHIVE_SIZE:?}" "${DST_FOLDER:?}" "${DST_FOLDER_ID:?}"
: "${DST_NAME:?}" "${STAGE_NAME:?}" "${STAGE_PATH:?}" "${MAKING_NAME:?}" "${EARLIER_STAGED_NAME:?}" "${EARLIER_RESERVED_NAME:?}" "${INSTALLER_PID:?}"
: "${INSTALLER_START:?}" "${PROOF_NAME:?}" "${UNPACK_TOKEN:?}" "${COPY_NAME:?}"

# give_up STATUS: removes the staging folder, once the command is making it, at either of its
# names (both were cleared before it was made, and a signal may come as it is renamed), and ends
# with STATUS. Until it opens, the folder is closed to all others and holds only what the
# superuser wrote, so its rm -rf takes it whole, following no link.
give_up() {
    if [ -n "$making" ]; then
        cd /dev/fd/6 || exit "$1"
        /bin/rm -rf -- "./$MAKING_NAME" "./$STAGE_NAME"
    fi
    exit "$1"
}

# process_runs PID [START]: the process PID still runs (a zombie, ended but for its parent's look,
# does not) and, given START, is the one with that start time, not another that took its number.
# It reads the state with the shell's own read, which starts no process: every line, since the
# command's name may hold a newline, and the fields after the name's last ")". The installer's
# clean-up tells a live run by the same test (processRunsSince in the platform's
# running_application.cpp).
process_runs() {
    process=
    while IFS= read -r line; do
        process="$process$line
"
    done 2>/dev/null <"/proc/$1/stat" || return
    [ -n "$process" ] || return
    process_start=${2-}
    # shellcheck disable=SC2086 # the fields after the command's name, split into the parameters
    set -- ${process##*) }
    case $1 in
        Z* | X*) return 1 ;;
    esac
    [ -n "$process_start" ] || return 0
    [ $# -ge 20 ] || return
    shift 19
    [ "$1" = "$process_start" ]
}

# installer_runs: the installer that started the command still runs, with the start time it had,
# so that someone will validate, move or remove what is unpacked.
installer_runs() {
    process_runs "$INSTALLER_PID" "$INSTALLER_START"
}

# command_runs: the command's own shell ($$, also in a subshell) still runs: a subshell left by a
# shell that was killed outright ends what it watches.
command_runs() {
    process_runs "$$"
}

# bounded SECONDS TOOL...: runs the tool in a session of its own, with no input and without the held
# folders, and ends the whole session once the seconds are past or, looked at every 50th of a
# second, the installer or the command's own shell has ended. Ends with the tool's status (137 when
# it was ended) as soon as the tool ends: the end of a child cuts short the wait between two looks
# (a trapped signal ends wait at once), the tool is looked at once more just before that wait (it
# may have ended while the pause started), and the pause that was cut short is ended and waited for,
# so that nothing of the subshell outlives it. The session (setsid, then timeout) is a child of the
# subshell that watches it, so its number stays its own until it is waited for. Should the subshell
# itself be ended, timeout and then the tool end with it (setpriv sets each one's signal for its
# parent's end).
bounded() {
    (
        bounded_limit=$1
        shift
        trap : CHLD
        /usr/bin/setpriv --pdeathsig KILL -- /usr/bin/setsid -w /usr/bin/timeout -s KILL "$bounded_limit" \
            /usr/bin/setpriv --pdeathsig KILL -- "$@" </dev/null 6<&- 9<&- &
        tool=$!
        while process_runs "$tool"; do
            if ! installer_runs || ! command_runs; then
                kill -s KILL -- "-$tool" 2>/dev/null
            fi
            /bin/sleep 0.02 &
            pause=$!
            if ! process_runs "$tool" || ! wait "$pause"; then
                kill -s KILL "$pause" 2>/dev/null
                # The shell would say on the tool's standard error that it killed the pause.
                wait "$pause" 2>/dev/null
            fi
        done
        wait "$tool"
    )
}

# make_and_enter_or_end: makes the staging folder at MAKING_NAME where the shell stands and enters it,
# proving that it is beside STAGE_PATH and is the one just made: the superuser's, 0700 and empty.
# A proof whose tool could not start proves nothing either way (TOOL_NOT_STARTED).
make_and_enter_or_end() {
    /bin/mkdir -m 700 -- "./$MAKING_NAME" || exit 1
    cd -- "./$MAKING_NAME" || exit "$MADE_FOLDER_REPLACED"
    proof=$(/bin/pwd -P) || started_or_end exit
    [ "$proof" = "${STAGE_PATH%/*}/$MAKING_NAME" ] || exit "$MADE_FOLDER_REPLACED"
    proof=$(/usr/bin/find . -maxdepth 0 -user 0 -perm 700 -empty) || started_or_end exit
    [ -n "$proof" ] || exit "$MADE_FOLDER_REPLACED"
}

# enter_folders_or_end: enters her folder, held as descriptor 8 for her cat, and the destination's, the
# superuser's own place, held as descriptor 6, where the shell then stands.
enter_folders_or_end() {
    enter_checked_or_end "$SRC_FOLDER" "$SRC_FOLDER_ID" "$FIRST_FOLDER_REPLACED"
    exec 8<.
    enter_roots_or_end "$DST_FOLDER" "$DST_FOLDER_ID" "$SECOND_FOLDER_REPLACED"
    exec 6<.
}

# clear_names_or_end: what earlier runs left at the installer's names there, the staging folder's among
# them, goes.
clear_names_or_end() {
    clear_leftovers_or_end
    clear_earlier_names_or_end
    clear_name_or_end "$MAKING_NAME"
    clear_name_or_end "$STAGE_NAME"
}

# make_staging_folder: makes the staging folder and enters it (make_and_enter_or_end), held as
# descriptor 9 and locked, writes the proof, and only then gives it its name (name_staging_folder).
# The names are free, and no one but the superuser may make them in this folder; from here on a
# failure removes the folder (give_up).
make_staging_folder() {
    making=1
    make_and_enter_or_end
    exec 9<.
    /usr/bin/flock -n 9 || give_up 1
    write_proof
    name_staging_folder
}

# write_proof: the proof first, while the folder is closed, locked and at a name that no clean-up
# reads: it names this run, so that the start-up clean-up of a run as the superuser tells the
# folder of a live run by it.
write_proof() {
    {
        echo "$UNPACK_TOKEN"
        identity .
        echo "$INSTALLER_PID $INSTALLER_START"
    } >"./$PROOF_NAME" || give_up 1
}

# name_staging_folder: the folder, with its proof, goes to STAGE_NAME (RENAME_NOREPLACE), so that
# it never stands there without what tells its run live; the shell, which stays in it, proves it
# there, by tools that started (an identity that no stat gave would match another such).
name_staging_folder() {
    made=$(identity .) || started_or_end give_up
    if ! rename_new "/dev/fd/6/$MAKING_NAME" "/dev/fd/6/$STAGE_NAME"; then
        # What took the name meanwhile is not this command's: only its own folder goes.
        making=
        /bin/rm -rf -- "/dev/fd/6/$MAKING_NAME"
        exit "$NAME_TAKEN"
    fi
    proof=$(/bin/pwd -P) || started_or_end give_up
    [ "$proof" = "$STAGE_PATH" ] || give_up "$MADE_FOLDER_REPLACED"
    proof=$(identity .) || started_or_end give_up
    [ "$proof" = "$made" ] || give_up "$MADE_FOLDER_REPLACED"
}

# end_unless_room_for_download: the download is judged by its size before any of it is written here.
# shellcheck disable=SC2154 # set by room (functions.sh)
end_unless_room_for_download() {
    room
    [ "$byte_room" = - ] || [ "$ARCHIVE_SIZE" -le "$byte_room" ] || give_up "$TOO_LARGE"
}

# copy_download: her cat reads the download and root's dd writes COPY_NAME, both bounded at 16
# MiB a second (seconds_for); her folder is let go, and the copy must be the size received. Her
# cat's status (as_user's) comes back on descriptor 4, which none of its processes holds; one
# that never ran (env's, timeout's or as_user's own 125, 126 or 127: her cgroup unjoinable, her
# process limit reached), or a shell that could not fork for it (the subshell's 2, or no status
# at all), copied nothing that could be judged, and so does a dd that never ran. The copy's file
# is made first (by true: a special built-in's redirection that fails would end the shell), so
# that the shell's 2 is never a file it could not make.
copy_download() {
    copy_limit=$(seconds_for "$ARCHIVE_SIZE" 16777216)
    true >"./$COPY_NAME" || give_up "$COPY_FAILED"
    her_read=$({
        { as_user "$copy_limit" /bin/cat -- "/dev/fd/8/$SRC_NAME" 4>&-; echo "$?" >&4; } |
            /usr/bin/timeout -s KILL "$copy_limit" /bin/dd bs=64K iflag=count_bytes,fullblock count="$((ARCHIVE_SIZE + 1))" \
                status=none >"./$COPY_NAME" 8<&- 4>&-
    } 4>&1)
    case $?:$her_read in
        2:* | 12[5-7]:* | 0: | 0:12[5-7]) give_up "$TOOL_NOT_STARTED" ;;
        0:*) ;;
        *) give_up "$COPY_FAILED" ;;
    esac
    exec 8<&-
    [ "$(/usr/bin/stat -c %s "./$COPY_NAME")" = "$ARCHIVE_SIZE" ] || give_up "$COPY_FAILED"
}

# count_limit: the seconds that the count may take: the archive and the most it can inflate at
# 4 MiB a second (seconds_for), a pace that even a slow disk keeps. It inflates only what the
# central directory states, which it judges against the room before inflating anything, and
# deflate gives at most 1032 bytes of each byte it reads. The installer bounds its own count of
# her download by the same sum (countsReason in PrivilegedUnpacking.cpp).
count_limit() {
    most=$((ARCHIVE_SIZE * 1032))
    [ "$byte_room" = - ] || [ "$byte_room" -ge "$most" ] || most=$byte_room
    seconds_for "$((ARCHIVE_SIZE + most))" 4194304
}

# unzip_limit: the seconds that unzip may take: the archive and what the count counted that it
# writes (its entries and their bytes, the count's first line) at the same pace, and the entries
# at 1000 a second (seconds_for).
unzip_limit() {
    # shellcheck disable=SC2086 # the count's two numbers, split into the positional parameters
    set -- $counted
    seconds_for "$((ARCHIVE_SIZE + $2))" 4194304 "$1"
}

# count_archive: the count reads root's copy and writes the list of every place unzip will make
# into the file at places_list; it refuses an archive that inflates to more than the room. Its 3
# (too large) and 2 (refused), each with its first line on its standard error, are told apart
# from its 1 (unreadable) and any other failure, a perl that could not start the program among
# them, which ends with 2 as well (count-archive.pl's head).
# shellcheck disable=SC2154 # set by room (functions.sh)
count_archive() {
    room
    bounded "$(count_limit)" /usr/bin/perl -T -e "$count_program" -- "./$COPY_NAME" "$byte_room" "$entry_room" "$block_size" \
        "$COPY_NAME" "$PROOF_NAME" >"$places_list" 2>"$count_said" || {
        counted=$?
        installer_runs || give_up "$INSTALLER_ENDED"
        said=
        read -r said <"$count_said"
        [ "$counted" = 3 ] && [ "$said" = "too large" ] && give_up "$TOO_LARGE"
        [ "$counted" = 2 ] && [ "${said#refused: }" != "$said" ] && give_up "$ARCHIVE_REFUSED"
        give_up 1
    }
    /bin/rm -f "$count_said" || give_up 1
    read -r counted <"$places_list" || give_up 1
    case $counted in
        [0-9]*" "[0-9]*) ;;
        *) give_up 1 ;;
    esac
}

# unzip_archive: unzip writes the archive's entries into the staging folder, and the copy goes.
# Where it fails once its time is past (the seconds since the system started, /proc/uptime, read
# with the shell's own read), its bound ended it (UNZIP_TOO_SLOW).
unzip_archive() {
    unzip_limit=$(unzip_limit)
    read -r unzip_start _ </proc/uptime || give_up 1
    bounded "$unzip_limit" /usr/bin/unzip -qq "./$COPY_NAME" >/dev/null 2>&1 || {
        installer_runs || give_up "$INSTALLER_ENDED"
        read -r unzip_end _ </proc/uptime || give_up 1
        [ "$((${unzip_end%.*} - ${unzip_start%.*}))" -lt "$unzip_limit" ] || give_up "$UNZIP_TOO_SLOW"
        give_up "$UNZIP_FAILED"
    }
    /bin/rm -f "./$COPY_NAME" || give_up 1
}

# end_unless_places_match: one reading, proven: what unzip wrote is exactly what the count read, each place
# of its kind; the count's list then goes.
end_unless_places_match() {
    {
        /usr/bin/head -n 1 "$places_list" &&
            /usr/bin/find . -mindepth 1 ! -path "$places_list" ! -path "./$PROOF_NAME" -printf '%P\001%y\n' | LC_ALL=C /usr/bin/sort
    } | /usr/bin/cmp -s - "$places_list" || give_up "$PLACES_DIFFER"
    /bin/rm -f "$places_list" || give_up 1
}

# open_folder: every mode inside is fixed while the folder is still closed, and the installer
# still runs; only then does it open.
open_folder() {
    installer_runs || give_up "$INSTALLER_ENDED"
    /usr/bin/find . -mindepth 1 -maxdepth 1 ! -type l -exec /bin/chmod -R u+rwX,go+rX,go-w,ug-s -- {} + || give_up 1
    /bin/chmod 755 . || give_up 1
}

# shellcheck disable=SC2016 # the single quotes hold perl's program, whose variables are perl's
count_program='@count-archive.pl@'
# The count's list of places, at a name that holds a control character, which no entry's name may
# hold.
places_list=$(printf './count\001')
# What the count said on its standard error, at such a name too.
count_said=$(printf './said\001')

umask 077
making=
# Ended by a signal, the command removes the staging folder as a failed tool does, once it is
# making it.
on_signals give_up
enter_folders_or_end
clear_names_or_end
make_staging_folder
end_unless_room_for_download
copy_download
count_archive
unzip_archive
end_unless_places_match
open_folder
