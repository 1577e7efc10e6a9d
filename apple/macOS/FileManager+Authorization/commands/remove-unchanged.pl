# Remove what is unchanged: the removal of the previous version takes an entry of her part only
# where its archive holds it as it stands when it goes. Two roles, one text, so that what the one
# prints the other reads the same way:
#
# list ARCHIVE TOP BELOW UID, as the superuser: reads the central directory of the archive at
# ARCHIVE (the command proved it a regular file of the superuser, in its own place) and prints, for
# the part BELOW ("" or "/PART/PART") of the item named TOP in it, the entries that the account UID
# could read herself: those whose every folder from BELOW down is hers in the archive (she may
# always give herself the right to list her own folder); all of them where UID is "-", for the
# superuser. Each as KIND SIZE CRC NAME and a NUL, which no name holds: KIND d, f or l; NAME from
# BELOW down ("" for BELOW itself, "/a/b" below it); the size and the CRC of the data (the target of
# a link), the CRC "-" for a file that is not hers, which she may not be able to read, so that no
# figure of bytes she could not read reaches her tool. Ends with 1 where the archive cannot be read
# as one that the writer makes.
#
# remove PATH BEFORE TOP STATX, as whoever removes what stands at PATH (her, or the superuser for a
# part of its own that she may change): reads that list on its standard input, then walks the item
# at PATH (links never followed) and removes each entry that it proves unchanged, as it meets it:
# - a file whose change time, to the nanosecond, is not after BEFORE ("@SECONDS.NANOSECONDS"), or is
#   the one that the removal of another of its names here gave it; whose descriptor is the file that
#   was looked at, with the same change time before and after it is read; and whose bytes, all read
#   again just before it goes, are the size and CRC of its entry. That reading tells what no time
#   shows: a store into a dirty page of a shared mapping moves neither time.
# - a link, by the same time, whose target is its entry: its size and CRC.
# - a folder whose change time is not after BEFORE, judged before anything is done in it (her own
#   chmod u+w, which the removal makes where she may not write, moves it too), and which is empty
#   once every entry in it went: one that changed (an entry added, removed or renamed in it, its mode
#   or owner changed) stays, with all below it, unread. The superuser needs, and makes, no chmod.
# Nothing is decided before it is met: a file of several names changed through any of them has
# another change time at each of its names. TOP is the moment ("SECONDS.NANOSECONDS") that the
# rename of the item to its removed name stamped it with, which the item itself may carry as well
# ("-" where PATH is a part below it, which no rename touched). An entry that the list does not hold
# at its place, of another kind, or that cannot be read stays. STATX is the number of that call.
# Prints "emptied" where the item at PATH was found unchanged and all it held went, but its own
# removal needs rights that she has not (it stands in a folder of the superuser): the superuser then
# removes that empty folder or that file by its name.
#
# Work and memory are linear in the entries: each is looked at once (a file of several names twice
# in a folder whose entries are shared among workers: all_go) and each file read once; the list is
# held by name, and the identities of the files of several names that it removed a name of.
# Taint mode: no library or option variable of the environment changes it. The superuser reads the
# archive alone and writes its list alone; she removes what she may, by names relative to the
# folder her walk stands in, which it proves the one it looked at as it enters and leaves it.
# No single quote may appear in this file: the command embeds it in one.
use strict;
use warnings;
use Fcntl qw(S_IFMT S_IFDIR S_IFREG S_IFLNK O_RDONLY O_NOFOLLOW O_NONBLOCK);
use Compress::Raw::Zlib qw(crc32);
use POSIX ();

use constant {CHUNK => 1 << 16, BIG => 0xFFFFFFFF, MANY => 0xFFFF, WORKERS => 4, SHARED => 256};
use constant {FDCWD => -100, SYMLINK_NOFOLLOW => 0x100, EMPTY_PATH => 0x1000, BASIC_STATS => 0x7FF};

my ($role) = ($ARGV[0] // "") =~ /\A(list|remove)\z/ or exit 1;
$role eq "list" ? list(@ARGV[1 .. 4]) : remove(@ARGV[1 .. 4]);
exit 0;

# read_at HANDLE OFFSET LENGTH: exactly those bytes of the archive.
sub read_at {
    my ($handle, $offset, $length) = @_;
    sysseek($handle, $offset, 0) or exit 1;
    my $got = "";
    while (length $got < $length) {
        my $n = sysread($handle, $got, $length - length $got, length $got);
        $n or exit 1;
    }
    return $got;
}

# list ARCHIVE TOP BELOW UID: see above. The directory is read a piece at a time; what is held is
# the piece and the folders that are hers.
sub list {
    my ($archive) = ($_[0] // "") =~ m{\A(\./[^/]+)\z} or exit 1;
    my ($top) = ($_[1] // "") =~ m{\A([^/]+)\z} or exit 1;
    my ($below) = ($_[2] // "") =~ m{\A((?:/[^/]+)*)\z} or exit 1;
    my ($uid) = ($_[3] // "") =~ /\A([0-9]+|-)\z/ or exit 1;
    sysopen(my $zip, $archive, O_RDONLY | O_NOFOLLOW | O_NONBLOCK) or exit 1;
    my $size = -s $zip;
    # The end record, and the ZIP64 one where the counts or offsets say so.
    exit 1 if !$size || $size < 22;
    my $reach = $size < 65557 ? $size : 65557;
    my $tail = read_at($zip, $size - $reach, $reach);
    my $at = rindex($tail, "PK\x05\x06");
    exit 1 if $at < 0 || $at + 22 > $reach;
    my ($count, $cd_size, $cd_offset) = unpack("x10 v V V", substr($tail, $at, 22));
    if ($count == MANY || $cd_size == BIG || $cd_offset == BIG) {
        my $end = $size - $reach + $at;
        exit 1 if $end < 20;
        my ($mark, $record) = unpack("a4 x4 Q<", read_at($zip, $end - 20, 20));
        exit 1 if $mark ne "PK\x06\x07";
        ($mark, $count, $cd_size, $cd_offset) = unpack("a4 x28 Q< Q< Q<", read_at($zip, $record, 56));
        exit 1 if $mark ne "PK\x06\x06";
    }
    exit 1 if $cd_offset + $cd_size > $size;
    # What is held of the directory, from POS on; READ bytes of it were read. Each entry is taken
    # where it stands, and what is held is cut only once a piece is read. Taint would give each
    # value taken from it magic of its own; none of them reaches a path or a command.
    my ($held, $pos, $read, $out) = ("", 0, 0, "");
    my ($prefix, %hers) = ("$top$below");
    for (1 .. $count) {
        # Once the directory is all read, what is held is its rest, cut no more.
        if (length($held) - $pos < 46 + 3 * MANY && $read < $cd_size) {
            substr($held, 0, $pos, "");
            $pos = 0;
            my $piece = $cd_size - $read < 1 << 20 ? $cd_size - $read : 1 << 20;
            ($held) = ($held . ($piece ? read_at($zip, $cd_offset + $read, $piece) : "")) =~ /\A(.*)\z/s;
            $read += $piece;
            print $out or exit 1;
            $out = "";
        }
        exit 1 if length($held) - $pos < 46;
        my ($mark, $crc, $usize, $nlen, $xlen, $clen, $attributes) = unpack("\@$pos a4 x12 V x4 V v v v x4 V x4", $held);
        exit 1 if $mark ne "PK\x01\x02" || length($held) - $pos < 46 + $nlen + $xlen + $clen;
        my $name = substr($held, $pos + 46, $nlen);
        my $extra = substr($held, $pos + 46 + $nlen, $xlen);
        $pos += 46 + $nlen + $xlen + $clen;
        my $owner = -1;
        for (my $pos = 0; $pos + 4 <= length $extra;) {
            my ($id, $length) = unpack("\@$pos v v", $extra);
            my $field = substr($extra, $pos + 4, $length);
            $pos += 4 + $length;
            if ($id == 0x0001) {
                my @wide = unpack("Q<*", $field);
                $usize = shift @wide if $usize == BIG && @wide;
            } elsif ($id == 0x7875 && length $field >= 3) {
                my ($version, $bytes) = unpack("C C", $field);
                $owner = unpack("V", substr($field . "\0\0\0\0", 2, 4)) if $version == 1 && $bytes == 4;
            }
        }
        my $mode = $attributes >> 16;
        my $kind = substr($name, -1) eq "/" ? "d" : ($mode & S_IFMT) == S_IFLNK ? "l" : "f";
        chop $name if $kind eq "d";
        next unless $name eq $prefix || index($name, "$prefix/") == 0;
        my $place = substr($name, length $prefix);
        my $folder = substr($place, 0, rindex($place, "/"));
        next unless $uid eq "-" || $place eq "" || $hers{$folder};
        $hers{$place} = 1 if $kind eq "d" && $uid ne "-" && $owner == $uid;
        my $sum = $kind eq "f" && $uid ne "-" && $owner != $uid ? "-" : $crc;
        $out .= "$kind $usize $sum $place\0";
    }
    print $out or exit 1;
    close(STDOUT) or exit 1;
}

# A moment as "SECONDS.NANOSECONDS", or "@" and that, as two numbers that compare as one.
sub moment {
    my ($seconds, $nanoseconds) = ($_[0] // "") =~ /\A\@?([0-9]+)\.([0-9]{9})\z/ or return;
    return $seconds * 1000000000 + $nanoseconds;
}

# What a worker noted of the files of several names it removed a name of, for the walk.
my ($statx, $before, %entries, %removed, @noted);

# look_at FOLDER NAME FLAGS: what statx finds of NAME in the folder FOLDER (FDCWD), or of the open
# descriptor FOLDER (NAME empty, EMPTY_PATH): its identity, kind and mode, size, links, and its
# change time in nanoseconds; nothing where it cannot be looked at.
sub look_at {
    my ($folder, $name, $flags) = @_;
    my ($path, $look) = ("$name", "\0" x 256);
    syscall($statx, $folder, $path, $flags, BASIC_STATS, $look) == 0 or return;
    my ($links, $mode, $inode, $size, $ctime, $cnano, $major, $minor) =
        unpack("x16 L< x8 S x2 Q< Q< x48 q< L< x4 x16 x8 L< L<", $look);
    return ("$major:$minor:$inode", $mode, $size, $links, $ctime * 1000000000 + $cnano);
}

# unchanged ID CTIME LINKS BOUND: the change time is not after BOUND, or it is the one that this
# walk gave the file when it removed another of its names, with the links that it left.
sub unchanged {
    my ($id, $ctime, $links, $bound) = @_;
    return $ctime <= $bound || ($removed{$id} // "") eq "$ctime $links";
}

# remove PATH BEFORE TOP STATX: see above.
sub remove {
    my ($path) = ($_[0] // "") =~ m{\A(\./[^/]+(?:/[^/]+)*)\z} or exit 1;
    $before = moment($_[1]) // exit 1;
    my $top = $_[2] // "";
    my $bound = $top eq "-" ? $before : moment($top) // exit 1;
    $bound = $before if $bound < $before;
    ($statx) = ($_[3] // "") =~ /\A([0-9]+)\z/ or exit 1;
    $statx += 0;
    local $/ = "\0";
    while (my $line = <STDIN>) {
        my ($kind, $size, $sum, $name) = $line =~ /\A([dfl]) ([0-9]+) ([0-9]+|-) (.*)\0\z/s or exit 1;
        $entries{$name} = "$kind $size $sum";
    }
    my ($folder, $name) = $path =~ m{\A(.*)/([^/]+)\z};
    chdir($folder) or exit 1;
    my @here = look_at(FDCWD, ".", SYMLINK_NOFOLLOW) or exit 1;
    my $went = walk($name, "", $bound, $here[0]);
    print "emptied\n" if $went eq "emptied";
}

# bytes_of NAME LOOK: the size and CRC of the regular file at NAME, read through a descriptor that
# is the file that LOOK found, with the change time that LOOK found once it is read (so that
# nothing changed it from the look to the end of the reading); nothing where it is not. A read
# that gives less than it asked for ends the file: it asks for a byte more than the size that LOOK
# found, so that one read tells a small file whole. The descriptor, returned with them for the
# caller to close, is a bare one: a handle of perl would look at the file three times more.
sub bytes_of {
    my ($name, $look) = @_;
    my $file = POSIX::open($name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK) // return;
    my ($crc, $size, $bytes, $asked) = (crc32(""), 0, "", $look->[2] < CHUNK ? $look->[2] + 1 : CHUNK);
    while (1) {
        my $got = POSIX::read($file, $bytes, $asked);
        unless (defined $got) {
            POSIX::close($file);
            return;
        }
        $crc = crc32($bytes, $crc) if $got;
        $size += $got;
        last if $got < $asked;
        $asked = CHUNK;
    }
    my ($id, $mode, undef, undef, $after) = look_at($file, "", EMPTY_PATH);
    return ($size, $crc, $file) if defined $after && $id eq $look->[0] && ($mode & S_IFMT) == S_IFREG && $after == $look->[4];
    POSIX::close($file);
    return;
}

# walk NAME PLACE BOUND PARENT: the entry at NAME in the folder the walk stands in (whose identity
# is PARENT), at PLACE in the list, its change time judged against BOUND: "went" once it is gone,
# "emptied" where it was found unchanged and emptied but she may not remove it, else "kept".
sub walk {
    my ($name, $place, $bound, $parent, $sharing) = @_;
    my @look = look_at(FDCWD, $name, SYMLINK_NOFOLLOW) or return "went";
    my ($id, $mode, $size, $links, $ctime) = @look;
    if ($sharing) {
        return "d" if ($mode & S_IFMT) == S_IFDIR;
        return "s " . (split(/:/, $id))[2] if $links > 1;
    }
    my ($kind, $entry_size, $sum) = split(/ /, $entries{$place} // return "kept");
    my $type = $mode & S_IFMT;
    return "kept" unless unchanged($id, $ctime, $links, $bound) && $kind eq ($type == S_IFDIR ? "d" : $type == S_IFLNK ? "l" : $type == S_IFREG ? "f" : "");
    if ($kind eq "d") {
        return "kept" unless $mode & 0200 || $> == 0 || chmod(($mode & 07777) | 0200, $name);
        chdir($name) or return "kept";
        my @here = look_at(FDCWD, ".", SYMLINK_NOFOLLOW);
        exit 1 unless @here && $here[0] eq $id;
        my $all = opendir(my $folder, ".");
        my @names = $all ? map { /\A(.*)\z/s } grep { $_ ne "." && $_ ne ".." } readdir($folder) : ();
        closedir($folder) if $all;
        $all = 0 unless all_go(\@names, $place, $id);
        chdir("..") or exit 1;
        @here = look_at(FDCWD, ".", SYMLINK_NOFOLLOW);
        exit 1 unless @here && $here[0] eq $parent;
        return "kept" unless $all;
        return rmdir($name) ? "went" : $place eq "" ? "emptied" : "kept";
    }
    my $file;
    if ($kind eq "l") {
        my $target = readlink($name) // return "kept";
        return "kept" unless length $target == $entry_size && $sum ne "-" && crc32($target) == $sum;
        my @again = look_at(FDCWD, $name, SYMLINK_NOFOLLOW);
        return "kept" unless @again && $again[0] eq $id && $again[4] == $ctime;
    } else {
        my ($read, $crc);
        ($read, $crc, $file) = bytes_of($name, \@look) or return "kept";
        my $same = $read == $entry_size && $sum ne "-" && $crc == $sum;
        POSIX::close($file) unless $same && $links > 1;
        return "kept" unless $same;
    }
    unless (unlink($name)) {
        POSIX::close($file) if defined $file && $links > 1;
        return $place eq "" ? "emptied" : "kept";
    }
    # The removal of one name moves the change time of the others: what it gave is noted, so that
    # another name of the file met later is told unchanged only where nothing changed it since.
    if (defined $file && $links > 1) {
        my ($after_id, undef, undef, $left, $after) = look_at($file, "", EMPTY_PATH);
        POSIX::close($file);
        my $noted = defined $after && $after_id eq $id && $left ? "$after $left" : "-";
        $noted eq "-" ? delete $removed{$id} : ($removed{$id} = $noted);
        push @noted, "$id $noted";
    }
    return "went";
}

# all_go NAMES PLACE HERE: every entry of NAMES, in the folder the walk stands in (at PLACE, its
# identity HERE), went. A folder of many entries shares them among WORKERS processes, forked here:
# each takes a part of the names in turn, looks at each, and removes at once what is no folder and
# has one name; a file of several names it hands back, with its inode, and the walk then shares
# those by inode among workers again (so that each name of a file here goes to the one worker, in
# turn); its folders the walk then takes one by one, with what each worker noted. A worker tells
# the walk which it kept and what it noted of the files of several names. A worker that does not
# end well keeps the folder. The workers are of the process group of the walk, which the time
# limit of the command ends whole.
sub all_go {
    my ($names, $place, $here) = @_;
    my $all = 1;
    if (@$names < SHARED) {
        $all = 0 for grep { walk($_, "$place/$_", $before, $here) ne "went" } @$names;
        return $all;
    }
    my @parts;
    push @{$parts[$_ % WORKERS]}, $names->[$_] for 0 .. $#$names;
    my ($folders, $several) = ([], []);
    $all = 0 unless workers(\@parts, $place, $here, 1, $folders, $several);
    my @shares;
    push @{$shares[$_->[0] % WORKERS]}, $_->[1] for @$several;
    $all = 0 unless workers(\@shares, $place, $here, 0, $folders, $several);
    $all = 0 for grep { walk($_, "$place/$_", $before, $here) ne "went" } @$folders;
    return $all;
}

# workers PARTS PLACE HERE SHARING FOLDERS SEVERAL: each part of names taken by a worker of its
# own, as all_go says; with SHARING, the folders it met are added to FOLDERS and the files of
# several names, as [INODE, NAME], to SEVERAL. Every name went or was handed back.
sub workers {
    my ($parts, $place, $here, $sharing, $folders, $several) = @_;
    my ($all, @workers) = (1);
    for my $part (grep { $_ } @$parts) {
        my ($from, $to, $pid);
        # What no worker could be started for stays, and so does the folder.
        unless (pipe($from, $to) && defined($pid = fork)) {
            $all = 0;
            last;
        }
        if (!$pid) {
            close $from;
            @noted = ();
            my $told = "";
            for my $name (@$part) {
                my $went = walk($name, "$place/$name", $before, $here, $sharing);
                $told .= $went eq "went" ? "" : $went eq "kept" ? "k\0" : "$went $name\0";
            }
            print {$to} $told, map({ "n $_\0" } @noted), "e\0";
            close $to;
            exit 0;
        }
        close $to;
        push @workers, [$pid, $from];
    }
    for my $worker (@workers) {
        my ($pid, $from) = @$worker;
        my $ended = 0;
        local $/ = "\0";
        while (my $line = <$from>) {
            if ($line eq "k\0") {
                $all = 0;
            } elsif ($line eq "e\0") {
                $ended = 1;
            } elsif (my ($id, $noted) = $line =~ /\An ([0-9:]+) ([0-9]+ [0-9]+|-)\0\z/) {
                $noted eq "-" ? delete $removed{$id} : ($removed{$id} = $noted);
            } elsif ($sharing && $line =~ /\Ad (.*)\0\z/s) {
                push @$folders, $1;
            } elsif ($sharing && $line =~ /\As ([0-9]+) (.*)\0\z/s) {
                push @$several, [$1, $2];
            } else {
                $all = 0;
            }
        }
        close $from;
        waitpid($pid, 0);
        $all = 0 unless $ended && $? == 0;
    }
    return $all;
}
