# shellcheck shell=sh
# Unpack: unpacks the archive FILE_NAME of her folder SRC_FOLDER as the superuser into the new
# folder STAGE_NAME beside the destination DST_NAME (in DST_FOLDER; STAGE_PATH is its whole path),
# so that what is validated is what gets installed. Everything unpacked stays the superuser's,
# without group or other write and without set-id bits, and the folder opens to others only once
# all of that is so. A stale staging folder, staged copy (NEW_NAME) or reserved copy (TMP_NAME)
# is cleared first. The folder is held (an advisory lock on it, kept by the shell and unzip)
# while it is filled, so that the start-up clean-up of a run as the superuser leaves it alone;
# the installer holds it from then on. The folder keeps the proof that it is the one this
# command made: the file PROOF_NAME, the superuser's, holding this run's UNPACK_TOKEN, the
# folder's identity and, one a line, the identity of each item unpacked at its top; the installer
# reads it through the hold it takes before it reads anything else there, and the removal of the
# staging folder removes with the superuser's rights only what it lists.
#
# Variables: SRC_FOLDER and SRC_FOLDER_ID, FILE_NAME, ARCHIVE_SIZE (the bytes the installer wrote),
# DST_FOLDER and DST_FOLDER_ID, DST_NAME, STAGE_NAME, STAGE_PATH, NEW_NAME, TMP_NAME,
# INSTALLER_PID and INSTALLER_START (the installer's process and its start time), PROOF_NAME and
# UNPACK_TOKEN, USER_UID, USER_GID.
# Ends with: 0 when the new copy is unpacked; FIRST_FOLDER_REPLACED or SECOND_FOLDER_REPLACED when
# the archive's folder or the destination's is no longer the folder that was checked;
# MADE_FOLDER_REPLACED when the staging folder is not the one just made; NAME_TAKEN when the
# staging folder's name holds what it may not remove; TOO_LARGE when what the archive inflates
# to would leave less than a margin of what ordinary accounts may still use there, in bytes or in
# entries; another status when a tool failed (cat: the archive could not be read with her rights;
# dd: it is not the size the installer wrote, or took too long; unzip: it is no archive, or an
# entry is encrypted or clashes with another, or an entry stands at PROOF_NAME) or the installer
# ended meanwhile, or 129, 130 or 143 when HUP, INT or TERM ended it. The command then removes the
# staging folder itself, so that nothing depends on the installer still running.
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
#   dd reads the pipe as the superuser and writes archive.zip in the staging folder, one byte
#   past ARCHIVE_SIZE at most; timeout ends both once the time they may take is past (20 seconds
#   beyond what the bytes need at 16 MiB a second). No process of hers ever holds a file of the
#   superuser's. The name stays in her folder for her run to remove.
# - perl (count_entries) reads the superuser's own copy as unzip does and counts its entries and
#   the bytes they inflate to (the real bytes, stopping past the bound), before anything is
#   unpacked; for an archive it leaves to unzip, unzip -Z1 and unzip -p, piped into awk, head and
#   wc, count the same (like the unpacking, in a session of their own with no input). stat reads
#   what the file system leaves ordinary accounts.
# - unzip, rm -f, find, stat and chmod work only inside the staging folder, on what the superuser
#   put there, while the folder is closed to all others; the shell writes the proof there, at a
#   name that nothing stands at then, before the folder opens. unzip makes the links an archive
#   holds after all its files, so that none is written through; it runs in a session of its own
#   with no input, so it has no terminal to ask for a password or about a name clash.

umask 077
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
# identity and removes it there, and ends with STATUS. What stands at its name and is not the
# staging folder is put back (beside its name when that was taken by then).
give_up() {
    /usr/bin/find . -mindepth 1 -delete 2>/dev/null
    cd /dev/fd/6 || exit "$1"
    make_hold
    if rename_new "./$STAGE_NAME" "/dev/fd/7/$STAGE_NAME"; then
        if [ "$(identity "/dev/fd/7/$STAGE_NAME")" = "$stage_id" ]; then
            /bin/rmdir -- "/dev/fd/7/$STAGE_NAME"
        else
            put_back "/dev/fd/7/$STAGE_NAME" "$STAGE_NAME"
        fi
    fi
    exit "$1"
}
# Ended by a signal from here on, the command removes the staging folder as a failed tool does.
trap 'give_up 129' HUP
trap 'give_up 130' INT
trap 'give_up 143' TERM

# installer_runs: the installer that started the command still runs (its process, with the
# start time it had, and not ended but for its parent's look), so that someone will validate,
# move or remove what is unpacked.
installer_runs() {
    process=$(/bin/sed 's/.*) //' "/proc/$INSTALLER_PID/stat" 2>/dev/null) || return
    # shellcheck disable=SC2086 # the fields after the command's name, split into the parameters
    set -- $process
    [ $# -ge 20 ] || return
    case $1 in
        Z | X) return 1 ;;
    esac
    shift 19
    [ "$1" = "$INSTALLER_START" ]
}

/usr/bin/flock -n 9 || give_up 1
time_limit=$((20 + ARCHIVE_SIZE / 16777216))
/usr/bin/timeout -s KILL "$time_limit" /usr/bin/setpriv --reuid="$USER_UID" --regid="$USER_GID" --clear-groups -- \
    /bin/cat -- "/dev/fd/8/$FILE_NAME" 9<&- 7<&- 6<&- 5<&- |
    /usr/bin/timeout -s KILL "$time_limit" /bin/dd bs=64K iflag=count_bytes count="$((ARCHIVE_SIZE + 1))" \
        status=none >./archive.zip 8<&- || give_up 1
exec 8<&-
[ "$(/usr/bin/stat -c %s ./archive.zip)" = "$ARCHIVE_SIZE" ] || give_up 1

# What ordinary accounts may still use here: the archive may take all but a twentieth of it.
free=$(/usr/bin/stat -f -c '%a %S %d' .)
# shellcheck disable=SC2086 # three numbers, split into the positional parameters
set -- $free
block_size=$2
byte_budget=$(($1 * block_size * 19 / 20))
entry_budget=$(($3 * 19 / 20))
# count_entries: reads the superuser's copy as unzip does, from its central directory, and prints
# its entries (each folder their names imply counted too) and the bytes they really inflate to
# (a stored entry its stored bytes, which unzip copies as they stand, or its size if that says
# more), stopping once those pass byte_budget. Ends with 3 for an archive it leaves to unzip itself to count (ZIP64, or a method
# other than store and deflate), 2 for what is no archive.
# shellcheck disable=SC2016 # the single quotes hold perl's program, whose variables are perl's
count_entries() {
    /usr/bin/perl -T -e 'use strict; use Compress::Raw::Zlib;
        my ($path) = $ARGV[0] =~ /\A(.*)\z/s;
        my ($bound) = $ARGV[1] =~ /\A([0-9]+)\z/;
        open(my $f, "<:raw", $path) or exit 2;
        my $size = -s $f;
        my $tail = $size < 65557 ? $size : 65557;
        sysseek($f, $size - $tail, 0) or exit 2;
        sysread($f, my $end, $tail) == $tail or exit 2;
        my $at = rindex($end, "PK\x05\x06");
        exit 2 if $at < 0 || $at + 22 > length $end;
        my ($count, $cdsize, $cdoff) = unpack("x10 v V V", substr($end, $at, 22));
        exit 3 if $count == 0xFFFF || $cdsize == 0xFFFFFFFF || $cdoff == 0xFFFFFFFF;
        sysseek($f, $cdoff, 0) // exit 2;
        sysread($f, my $cd, $cdsize) == $cdsize or exit 2;
        my ($entries, $bytes, $pos, %folders, @deflated) = (0, 0, 0);
        while ($pos + 46 <= length $cd && substr($cd, $pos, 4) eq "PK\x01\x02") {
            my ($method, $csize, $usize, $nlen, $xlen, $clen, $loff) = unpack("x10 v x8 V V v v v x8 V", substr($cd, $pos, 46));
            my @parts = split m{/}, substr($cd, $pos + 46, $nlen);
            $folders{join "/", @parts[0 .. $_]} = 1 for 0 .. $#parts - 1;
            $pos += 46 + $nlen + $xlen + $clen;
            ++$entries;
            exit 3 if $csize == 0xFFFFFFFF || $usize == 0xFFFFFFFF || $loff == 0xFFFFFFFF;
            if ($method == 0) {
                $bytes += $csize > $usize ? $csize : $usize;
            } elsif ($method == 8) {
                push @deflated, [$csize, $loff];
            } else {
                exit 3;
            }
        }
        # The bytes that the deflated entries of every workers-th one, from the first-th on,
        # inflate to, read through a descriptor of its own and stopping past the room left.
        my $inflated = sub {
            my ($first, $workers, $room) = @_;
            open(my $g, "<:raw", $path) or exit 2;
            my $sum = 0;
            for (my $i = $first; $i < @deflated && $sum <= $room; $i += $workers) {
                my ($csize, $loff) = @{$deflated[$i]};
                sysseek($g, $loff, 0) // exit 2;
                sysread($g, my $local, 30) == 30 or exit 2;
                substr($local, 0, 4) eq "PK\x03\x04" or exit 2;
                my ($lnlen, $lxlen) = unpack("x26 v v", $local);
                sysseek($g, $loff + 30 + $lnlen + $lxlen, 0) or exit 2;
                my ($inflater) = Compress::Raw::Zlib::Inflate->new(-WindowBits => -MAX_WBITS(), -LimitOutput => 1,
                                                                  -ConsumeInput => 1, -Bufsize => 1 << 16);
                $inflater or exit 2;
                my ($left, $in) = ($csize, "");
                for (;;) {
                    if (!length $in && $left > 0) {
                        my $got = sysread($g, $in, $left < 1 << 20 ? $left : 1 << 20);
                        last unless $got;
                        $left -= $got;
                    }
                    my $out = "";
                    my $status = $inflater->inflate($in, $out);
                    $sum += length $out;
                    last if $sum > $room || $status == Z_STREAM_END;
                    last if $status != Z_OK && $status != Z_BUF_ERROR;
                    last if !length $out && !length $in && $left == 0;
                }
            }
            return $sum;
        };
        # Inflating is the work: shared among a few processes.
        if ($bytes <= $bound && @deflated) {
            my $workers = @deflated < 4 ? @deflated : 4;
            my @kids;
            for my $first (0 .. $workers - 1) {
                my $kid = open(my $from, "-|") // exit 2;
                if (!$kid) {
                    print $inflated->($first, $workers, $bound - $bytes);
                    exit 0;
                }
                push @kids, $from;
            }
            for my $from (@kids) {
                my ($got) = (scalar <$from>) =~ /\A([0-9]+)\z/ or exit 2;
                close($from) or exit 2;
                $bytes += $got;
            }
        }
        printf "%d %d\n", $entries + keys %folders, $bytes' -- "$@"
}

# count_with_unzip: the same count for what count_entries leaves to unzip: its listing of the
# entries, and the bytes of all of them inflated, read up to one byte past byte_budget.
count_with_unzip() {
    listed=$(/usr/bin/setsid -w /usr/bin/unzip -Z1 ./archive.zip </dev/null 2>/dev/null 7<&- 6<&- 5<&- | /usr/bin/awk -F/ '
        { n++; p = ""; for (i = 1; i < NF; i++) { p = p $i "/"; if (!(p in seen)) { seen[p] = 1; n++ } } }
        END { print n + 0 }')
    inflated=$(/usr/bin/setsid -w /usr/bin/unzip -p ./archive.zip </dev/null 2>/dev/null 7<&- 6<&- 5<&- |
        /usr/bin/head -c "$(($1 + 1))" | /usr/bin/wc -c)
    echo "$listed $inflated"
}

counted=$(count_entries ./archive.zip "$byte_budget") || {
    [ $? = 3 ] || give_up 1
    counted=$(count_with_unzip "$byte_budget")
}
entries=${counted% *}
inflated=${counted#* }
# Each entry, and each folder its name implies, takes an inode and at most one partly used block.
[ "$entries" -gt 0 ] || give_up 1
[ "$entries" -le "$entry_budget" ] || give_up "$TOO_LARGE"
[ "$((inflated + entries * block_size))" -le "$byte_budget" ] || give_up "$TOO_LARGE"

/usr/bin/setsid -w /usr/bin/unzip -qq archive.zip </dev/null >/dev/null 2>&1 7<&- 6<&- || give_up 1
/bin/rm -f archive.zip || give_up 1
! taken "./$PROOF_NAME" || give_up 1
{
    echo "$UNPACK_TOKEN"
    echo "$stage_id"
    /usr/bin/find . -mindepth 1 -maxdepth 1 ! -name "$PROOF_NAME" -exec /usr/bin/stat -c %d:%i -- {} +
} >"./$PROOF_NAME" || give_up 1
installer_runs || give_up 1
# Every mode inside is fixed while the folder is still closed; only then does it open.
/usr/bin/find . -mindepth 1 -maxdepth 1 -exec /bin/chmod -R u+rwX,go+rX,go-w,ug-s -- {} + || give_up 1
/bin/chmod 755 . || give_up 1
