# shellcheck shell=sh
# The start of every privileged command: the build puts this file before each command's own and
# embeds the whole text in the installer, which hands it to /bin/sh -c as the superuser. Nothing
# is read from disk when a command runs: the installer's bundle is the user's to change.
#
# Where it acts: only in the superuser's own places. The installer judged every folder a command
# acts in before the password was asked for: the superuser's, closed to group and others for
# writing, on a way from / that only the superuser can change. There no one else can add,
# exchange or remove a name, so a command acts by names relative to the folder it entered and
# proved (enter_roots_or_end), and what stands at one of the installer's names there was made by the
# superuser. The only folder of hers a command enters is the download's, which the unpacking
# holds for her own cat and never writes in.
#
# Variables (set by the installer for every command): PATH (/bin:/usr/bin); the exit statuses of
# the commands' own checks, FIRST_FOLDER_REPLACED, SECOND_FOLDER_REPLACED, MADE_FOLDER_REPLACED,
# NOT_PUT_IN_PLACE, ITEM_REPLACED, NAME_TAKEN, TOO_LARGE, HOLDS_OTHERS, COPY_FAILED,
# ARCHIVE_REFUSED, UNZIP_FAILED, PLACES_DIFFER, INSTALLER_ENDED, UNZIP_TOO_SLOW,
# NAME_NOT_RESTORED, CHANGED_AFTER_ARCHIVE, NO_ROOM_FOR_ARCHIVE and TOOL_NOT_STARTED, whose numbers and meanings are the one table of the privileged steps'
# document (docs/privileged-steps.md, "Statuses");
# PART_NAME and REMOVED_NAME, the installer's names for an archive while it is written and a
# previous version while it is removed, which every command but the staging folder's removal
# clears where it acts (clear_leftovers_or_end); RENAMEAT2_CALL, STATX_CALL and LGETXATTR_CALL,
# the numbers of the renameat2, statx and lgetxattr system calls; RELAYED_SIGNALS, the signals
# that end a command through its traps (on_signals); USER_UID and USER_GID, the run's account,
# whose rights as_user takes on. Set by the run's helper (or, in a run as the superuser, by its
# reaper), never by a request: USER_CGROUPS, USER_NICE, USER_LIMITS, USER_IO_PRIORITY, USER_POLICY,
# USER_OOM_ADJUSTMENT and USER_CPUS, what her installer's process runs with, which as_user gives
# her tools (see there). Paths and names reach a
# command only in variables, each expanded inside double quotes, so none can change what it does.
# Each folder that was checked comes with its identity (device:inode, as identity prints it; the
# installer's build takes the format from there), which the command compares with the folder it
# entered. They are the command's whole environment, which only the superuser may read; its text, the shell's argument, any account can
# read in the process list while it runs.
#
# A command's own names: SRC_FOLDER and SRC_NAME are what it takes from (the move's staged copy,
# the unpacking's download), DST_FOLDER and DST_NAME where it puts it (the installed name),
# ITEM_FOLDER and ITEM_NAME the item it acts on where it stands (archived or removed), and
# STAGE_FOLDER and STAGE_NAME the staging folder; EARLIER_STAGED_NAME and EARLIER_RESERVED_NAME
# are the names that earlier versions left beside the destination. A function whose name starts
# with end_ or ends with _or_end ends the command when what it checks or does fails; the others
# answer, or do their work and tell by their status. Every command that enters a folder may end
# with TOOL_NOT_STARTED, when the folder's proof could not start its tool (enter_checked_or_end).
#
# Tools these functions run, as the superuser: stat only reads (identities, and the room of a file
# system); find only reads (owners, modes, sizes, change times), links not followed; awk only adds
# up what find printed; perl renames (renameat2, by names relative to the folder the shell
# entered or to a folder it holds as a descriptor), and removes what of an item is the
# superuser's own and, once she emptied them, its parts (remove_parts); rm removes what the
# superuser alone may change (remove_item); timeout ends a tool once its time is past, env leaves
# a tool of hers PATH alone, perl (as_user) only joins her cgroups and takes her nice value,
# limits, I/O priority, scheduling policy, oom_score_adj and CPUs, and setpriv only becomes her
# and starts it. As her (as_user: her user,
# her group and no supplementary groups, and none of the command's variables): perl makes her own
# folders writable and removes what she may. Where only what the archive holds may go, the trash
# runs roles of its own of that perl in their place (remove_unchanged).
# Each command's head lists the tools of its own.
#
# A command ended by a signal that sudo relays (pkexec relays none) ends by its traps (on_signals)
# with a status that tells what stands, never with a status that says it failed when its work was
# done. What it leaves at PART_NAME is removed by the account's next privileged step in that
# folder but the staging folder's removal, and a staging folder by its next unpacking there. At
# REMOVED_NAME the trash's own traps leave no whole copy of the superuser's; what stays there of
# her part the installer tells, and the next such step removes.

: "${FIRST_FOLDER_REPLACED:?}" "${SECOND_FOLDER_REPLACED:?}" "${MADE_FOLDER_REPLACED:?}" "${NOT_PUT_IN_PLACE:?}"
: "${ITEM_REPLACED:?}" "${NAME_TAKEN:?}" "${TOO_LARGE:?}" "${HOLDS_OTHERS:?}" "${COPY_FAILED:?}"
: "${ARCHIVE_REFUSED:?}" "${UNZIP_FAILED:?}" "${PLACES_DIFFER:?}" "${INSTALLER_ENDED:?}" "${UNZIP_TOO_SLOW:?}"
: "${NAME_NOT_RESTORED:?}" "${CHANGED_AFTER_ARCHIVE:?}" "${NO_ROOM_FOR_ARCHIVE:?}" "${TOOL_NOT_STARTED:?}"
: "${RENAMEAT2_CALL:?}" "${STATX_CALL:?}" "${LGETXATTR_CALL:?}" "${RELAYED_SIGNALS:?}" "${USER_UID:?}" "${USER_GID:?}"
: "${PART_NAME:?}" "${REMOVED_NAME:?}"

# identity PATH: the device and inode of what stands at PATH, a link itself when it is one.
identity() {
    /usr/bin/stat -c %d:%i -- "$1" 2>/dev/null
}

# taken PATH: something stands at PATH, a dangling link included.
taken() {
    [ -e "$1" ] || [ -L "$1" ]
}

# started_or_end ACTION: after a command substitution that failed, ends the command with
# TOOL_NOT_STARTED through ACTION (exit, or a command's own that removes what it made) when its
# status says that its tool never ran: the shell's 2 when it could not fork ("Cannot fork"), 126
# and 127 when it could not run the program. pwd and stat fail with 1 of their own.
started_or_end() {
    case $? in
        2 | 126 | 127) "$1" "$TOOL_NOT_STARTED" ;;
    esac
}

# enter_checked_or_end FOLDER IDENTITY STATUS: enters the folder and proves that it is the one that was
# checked: its physical path and its identity. A tool that could not be started proves nothing
# either way (TOOL_NOT_STARTED).
enter_checked_or_end() {
    cd -- "$1" || exit "$3"
    proof=$(/bin/pwd -P) || started_or_end exit
    [ "$proof" = "$1" ] || exit "$3"
    proof=$(identity .) || started_or_end exit
    [ "$proof" = "$2" ] || exit "$3"
}

# enter_roots_or_end FOLDER IDENTITY STATUS: the same, and proves the folder the superuser's own (owner
# root, no group or other write): the installer judged the way to it, and only the superuser can
# have changed what it holds since.
enter_roots_or_end() {
    enter_checked_or_end "$1" "$2" "$3"
    roots_alone . -maxdepth 0 || exit "$3"
}

# roots_alone PATH [FIND OPTION...]: true when everything from PATH down (to the depth the
# options allow) is the superuser's and, links aside, closed to group and others for writing, so
# that no one else can change any of it.
roots_alone() {
    found=$(/usr/bin/find "$@" \( ! -user 0 -o ! -type l -perm /022 \) -print -quit) || return
    [ -z "$found" ]
}

# rename_at FLAGS FROM TO: renameat2 with the flags (1 RENAME_NOREPLACE, never replacing or
# entering what stands at TO; 2 RENAME_EXCHANGE, swapping the two and following neither),
# relative to the folder the shell stands in. It renames and nothing else, never copies (across
# file systems it fails). Perl runs in taint mode, which ignores the library and option variables
# of the environment; the call's number comes from the installer, which was built for this
# system, so perl loads no header of its own.
rename_at() {
    # shellcheck disable=SC2016 # the single quotes hold perl's program, whose variables are perl's
    /usr/bin/perl -T -e 'my ($n) = $ARGV[0] =~ /\A([0-9]+)\z/;
        my ($f) = $ARGV[1] =~ /\A([0-9])\z/;
        my ($x) = $ARGV[2] =~ /\A(.*)\z/s;
        my ($y) = $ARGV[3] =~ /\A(.*)\z/s;
        syscall($n + 0, -100, $x, -100, $y, $f + 0) == 0 or exit 1' -- "$RENAMEAT2_CALL" "$@"
}

# rename_new FROM TO: rename_at with RENAME_NOREPLACE.
rename_new() {
    rename_at 1 "$1" "$2"
}

# as_user SECONDS TOOL...: runs the tool as the account of the run, her group and no supplementary
# groups, with no rights beyond hers, and ends it (timeout, KILL) once the seconds are past, so
# that no tool of hers, stopped or stalled, holds the command. She may trace such a process and
# make it write anything it may write, so what it writes goes only where she could write herself,
# or into a pipe that a tool of the superuser's reads. It gets no descriptor that holds a lock (9)
# or the unpacking's hold of the destination's folder (6). It keeps 8, through which its item is
# reached: her own folder in the unpacking, and in the move the staging folder, the superuser's
# but open to all by then, which a descriptor lets her read and not change, as its name does. Its
# environment is PATH alone (/bin:/usr/bin), set by env before setpriv becomes her: none of the
# command's variables, which only the superuser may read, reaches a process of hers, and every
# tool she runs is named by its path.
# It runs with what is hers, as her installer started: a perl of the superuser's (her_own, below timeout,
# which stays in the superuser's cgroups and so ends it whatever she does with hers) joins her
# cgroups (USER_CGROUPS, which holds no v1 freezer of hers, where she could freeze that perl
# beyond its timeout's KILL) and takes her nice value, limits, I/O priority, scheduling policy and
# its priority, oom_score_adj and CPUs before setpriv becomes her, so that the superuser's start
# hands her no process with more than she has. What of it
# fails, a cgroup it cannot join among them, fails the tool unstarted, with 126; but a limit of
# hers above what the superuser may raise its own to (a container's, without CAP_SYS_RESOURCE),
# which is taken as far as it may: the tool then has less than she has, never more.
as_user() {
    as_user_limit=$1
    shift
    /usr/bin/env -i PATH=/bin:/usr/bin /usr/bin/timeout -s KILL "$as_user_limit" \
        /usr/bin/perl -T -e "$her_own" -- "${USER_CGROUPS-}" "${USER_NICE-}" "${USER_LIMITS-}" "${USER_IO_PRIORITY-}" \
        "${USER_POLICY-}" "${USER_OOM_ADJUSTMENT-}" "${USER_CPUS-}" \
        /usr/bin/setpriv --reuid="$USER_UID" --regid="$USER_GID" --clear-groups -- "$@" 9<&- 6<&-
}

# The program of as_user's perl: its arguments are her cgroups (the cgroup.procs of each, one a
# line, "-" for one that the run's helper could not tell), her nice value, her limits (soft:hard,
# by resource in the system's order, separated by spaces), her I/O priority, her policy and its
# priority (policy:priority, as sched_getscheduler gives the policy), her oom_score_adj, her CPUs
# (the mask as sched_getaffinity fills it, in hexadecimal), and then the program to run with them
# and its arguments. The CPUs come after the cgroups: joining a cpuset sets all of its CPUs. The numbers of the calls come from perl's copy of the
# system's headers, as the run's helper takes its own.
# shellcheck disable=SC2016 # the single quotes hold perl's program, whose variables are perl's
her_own='require "syscall.ph";
    %ENV = (PATH => "/bin:/usr/bin");
    my ($cgroups, $nice, $limits, $io, $scheduling, $oom, $cpus, @program) = @ARGV;
    for (split /\n/, $cgroups) {
        my ($procs) = /\A(\/[^\n]*\/cgroup\.procs)\z/ or exit 126;
        open my $join, ">", $procs or exit 126;
        syswrite $join, "$$\n" or exit 126;
        close $join or exit 126;
    }
    my ($n) = $nice =~ /\A(-?[0-9]+)\z/ or exit 126;
    setpriority(0, 0, $n) or exit 126;
    my @limits = split / /, $limits or exit 126;
    for my $resource (0 .. $#limits) {
        my ($soft, $hard) = $limits[$resource] =~ /\A([0-9]+):([0-9]+)\z/ or exit 126;
        next if syscall(SYS_prlimit64(), 0, $resource, my $limit = pack("QQ", $soft, $hard), 0) == 0;
        my $held = pack "QQ", 0, 0;
        syscall(SYS_prlimit64(), 0, $resource, 0, $held) == 0 or exit 126;
        my $most = (unpack "QQ", $held)[1];
        $hard = $most if $hard > $most;
        $soft = $hard if $soft > $hard;
        syscall(SYS_prlimit64(), 0, $resource, my $within = pack("QQ", $soft, $hard), 0) == 0 or exit 126;
    }
    my ($i) = $io =~ /\A([0-9]+)\z/ or exit 126;
    syscall(SYS_ioprio_set(), 1, 0, $i + 0) == 0 or exit 126;
    my ($policy, $priority) = $scheduling =~ /\A([0-9]+):([0-9]+)\z/ or exit 126;
    syscall(SYS_sched_setscheduler(), 0, $policy + 0, my $param = pack("i", $priority)) == 0 or exit 126;
    my ($adjustment) = $oom =~ /\A(-?[0-9]+)\z/ or exit 126;
    open my $score, ">", "/proc/self/oom_score_adj" or exit 126;
    syswrite $score, "$adjustment\n" or exit 126;
    close $score or exit 126;
    my ($mask) = $cpus =~ /\A((?:[0-9a-f]{2})+)\z/ or exit 126;
    syscall(SYS_sched_setaffinity(), 0, length($mask) / 2, my $set = pack("H*", $mask)) == 0 or exit 126;
    my @run = map { /\A(.*)\z/s } @program;
    @run or exit 126;
    exec { $run[0] } @run or exit 126;'

# room: what ordinary accounts may still use on the file system of the folder the shell stands
# in, of which a command (the unpacking, the archive) may take all but a twentieth: byte_room in
# bytes and entry_room in inodes, each "-" where the file system counts
# none (ramfs counts no blocks; btrfs, and tmpfs with nr_inodes=0, count no inodes); block_size.
# shellcheck disable=SC2034 # read by the commands that call it
room() {
    # shellcheck disable=SC2046 # five numbers, split into the positional parameters
    set -- $(/usr/bin/stat -f -c '%a %S %d %b %c' .)
    block_size=$2
    byte_room=-
    [ "$4" = 0 ] || byte_room=$(($1 * $2 * 19 / 20))
    entry_room=-
    [ "$5" = 0 ] || entry_room=$(($3 * 19 / 20))
}

# seconds_for BYTES RATE [NAMES]: the seconds that a bounded tool may take: 20 beyond what the
# bytes need at RATE bytes a second and the names at 1000 a second.
seconds_for() {
    echo "$((20 + $1 / $2 + ${3:-0} / 1000))"
}

# time_for PATH: the seconds a tool of hers may take on her item at PATH (links not followed), its
# bytes at 4 MiB a second and its names counted (seconds_for). Only her own items are timed so, so
# that her names bound only her own run's wait. A file's bytes are what it takes on the disk, the
# smaller of its size and its blocks (512 bytes each): a sparse file of hers claims any size at
# no cost, and would set the bound of the superuser's wait. awk prints the sums whole (%.0f),
# which its plain print writes as exponents past 2^31.
time_for() {
    # shellcheck disable=SC2046 # the bytes and the names, split into the positional parameters
    set -- $(/usr/bin/find "$1" -printf '%s %b\n' 2>/dev/null |
        /usr/bin/awk '{ b = $2 * 512; s += $1 < b ? $1 : b; n++ } END { printf "%.0f %.0f\n", s, n }')
    seconds_for "$1" 4194304 "$2"
}

# remove_item PATH [BEFORE]: removes the item at PATH, which stands in the superuser's own place,
# the one of the three ways that its owners allow. True when it is gone. With BEFORE (a moment as
# find's -newerct takes it, "@SECONDS.NANOSECONDS", the trash's alone), what of it is not wholly
# the superuser's goes only where its archive holds it as it stands (remove_unchanged, the trash's
# own); the superuser's wholly own part, which no one else can change, goes whole. Without it, such
# an item goes as she and the superuser together may remove it (remove_parts).
remove_item() {
    if roots_alone "$1"; then
        remove_roots_whole "$1"
    elif [ -n "${2-}" ]; then
        remove_unchanged "$1" "$2"
    else
        remove_parts "$1"
    fi
}

# remove_roots_whole PATH: what is wholly the superuser's and closed to others goes by its rm -rf.
remove_roots_whole() {
    /bin/rm -rf -- "$1"
}

# shellcheck disable=SC2016 # the single quotes hold perl's program, whose variables are perl's
remove_program='@remove-unchanged.pl@'

# remove_parts PATH: the item at PATH, which is not wholly the superuser's, goes in one pass
# (remove-unchanged.pl), whatever the number of its entries and parts. The superuser's perl (hand)
# walks the folders of its own in it that are closed to others, proving each as it enters and
# leaves it, removes at once what is its own there, and hands her perl, through a pipe, the place
# of each other entry there (a part: hers, or the superuser's that others may change) that she
# could reach. Her perl (empty) removes, with her own rights, all that she may of each part, her
# own folders that lack it made writable first; what she could not remove stays. The superuser's
# last perl (clear) then removes each part that stands as a file, a link or an empty folder, and
# each folder of its own that is empty by then. The shell stands for them in the folder that holds
# the item (the move's is the staging folder that it holds as descriptor 8). The superuser's perls
# are ended (KILL) once the item's own time is past (time_for: its bytes at 4 MiB a second, its
# names at 1000 a second and 20 seconds), each; her perl, which starts beside the first and waits
# for its list, once that time is past twice over: the first perl's, and her own on her parts, a
# part of the item.
remove_parts() {
    (
        cd -P -- "${1%/*}" || exit
        parts_item=./${1##*/}
        parts_limit=$(time_for "$parts_item")
        as_superuser "$parts_limit" /usr/bin/perl -T -e "$remove_program" -- hand \
            "$parts_item" "$STATX_CALL" "$USER_UID" "$USER_GID" "$LGETXATTR_CALL" 2>/dev/null |
            as_user "$((2 * parts_limit))" /usr/bin/perl -T -e "$remove_program" -- empty "$parts_item" "$STATX_CALL" 2>/dev/null
        as_superuser "$parts_limit" /usr/bin/perl -T -e "$remove_program" -- clear \
            "$parts_item" "$STATX_CALL" "$USER_UID" "$USER_GID" "$LGETXATTR_CALL" 2>/dev/null
    )
    ! taken "$1"
}

# as_superuser SECONDS TOOL...: the tool as the superuser, ended (KILL) once the seconds are past.
as_superuser() {
    /usr/bin/timeout -s KILL "$@"
}

# end_if_others_hold PATH: ends the command with HOLDS_OTHERS when anything from PATH down (links not
# followed) is neither the superuser's nor hers: neither of them could remove it, so such an item
# is neither archived nor removed.
end_if_others_hold() {
    others=$(/usr/bin/find "$1" ! -user 0 ! -user "$USER_UID" -print -quit) || exit 1
    [ -z "$others" ] || exit "$HOLDS_OTHERS"
}

# clear_name_or_end NAME: what stands at the installer's name NAME, where the shell stands (the
# superuser's own place), goes, as remove_item removes it; the command ends with NAME_TAKEN when
# part of it stays.
clear_name_or_end() {
    taken "./$1" || return 0
    remove_item "./$1" || exit "$NAME_TAKEN"
}

# enter_item_folder_or_end: the opening of a command on the item ITEM_NAME of the superuser's own
# place ITEM_FOLDER (the archive's and the trash's): enters the folder (FIRST_FOLDER_REPLACED),
# tells the command's traps that it stands there (entered), clears the leftovers there and ends
# with HOLDS_OTHERS when the item holds another account's.
enter_item_folder_or_end() {
    enter_roots_or_end "$ITEM_FOLDER" "$ITEM_FOLDER_ID" "$FIRST_FOLDER_REPLACED"
    # shellcheck disable=SC2034 # read by the traps of the command that calls it
    entered=1
    clear_leftovers_or_end
    end_if_others_hold "./$ITEM_NAME"
}

# clear_leftovers_or_end: what a killed command of the account's left where the shell stands: an archive
# being written (PART_NAME) and an item being removed (REMOVED_NAME).
clear_leftovers_or_end() {
    clear_name_or_end "$PART_NAME"
    clear_name_or_end "$REMOVED_NAME"
}

# clear_earlier_names_or_end: what earlier versions left where the shell stands: the hidden name where
# they staged the new copy (EARLIER_STAGED_NAME) goes, and their reserved old copy (EARLIER_RESERVED_NAME) is put back at
# the destination (DST_NAME) when it is the only copy, else removed.
clear_earlier_names_or_end() {
    clear_name_or_end "$EARLIER_STAGED_NAME"
    taken "./$EARLIER_RESERVED_NAME" || return 0
    if taken "./$DST_NAME"; then
        clear_name_or_end "$EARLIER_RESERVED_NAME"
    else
        rename_new "./$EARLIER_RESERVED_NAME" "./$DST_NAME" || exit "$NAME_TAKEN"
    fi
}

# on_signals ACTION: every signal that sudo relays ends the command through ACTION, given 128 and
# the signal's number. RELAYED_SIGNALS names them with those statuses (HUP:129 INT:130 and so on),
# from the one list that the run's helper relays, with the numbers of the system the installer was
# built for; an entry of any other form ends the command before it makes or enters anything. The
# shell runs it once the tool it waits for has ended, so it sees each step
# done or not, and no tool of the command runs once the command has ended. A signal left at its
# default would end the shell at once and leave its tool running alone. TSTP, TTIN and TTOU are
# ignored, so that the command and its tools go on rather than stop; CONT and WINCH change nothing.
# Each command sets its traps before it makes or enters anything.
on_signals() {
    for relayed in $RELAYED_SIGNALS; do
        case $relayed in
            *[!A-Z0-9:]* | *:*:* | :* | *:) exit 1 ;;
            [A-Z]*:[0-9]*) ;;
            *) exit 1 ;;
        esac
        # shellcheck disable=SC2064 # the action is fixed by the command, expanded now on purpose
        trap "$1 ${relayed#*:}" "${relayed%:*}"
    done
    trap '' TSTP TTIN TTOU
}

# ignore_signals: a command that is ending through its traps and still runs a tool there lets no
# further relayed signal start its ending again: that ending runs to its end.
# shellcheck disable=SC2317 # run by the signal traps
ignore_signals() {
    for relayed in $RELAYED_SIGNALS; do
        trap '' "${relayed%:*}"
    done
}
