# Remove what is unchanged: the removal of the previous version takes an entry of her part only
# where its archive holds it as it stands when it goes. Three roles, one text, so that what the one
# prints the next reads the same way; the trash runs them as one pipeline, the three at once:
#
# split ARCHIVE TOP ITEM BEFORE RENAMED STATX UID GID SECONDS LGETXATTR FCNTL, as the superuser:
# walks the item at ITEM ("./NAME", in a place of the superuser alone) through the folders that are
# its own and closed to group and others (owner root, no group or other write), which no one else
# can change: it enters each and proves "." the folder it looked at, and ".." the one it came from
# on the way back, and removes at once what stands there as its own (a link of its own, or an entry
# of its own closed to writing by others), a folder once it is empty. Everything else it meets there
# is a part: the own of the superuser that she may change (a folder or file that her group or others
# may write), or hers (owner UID). It then reads the central directory of the archive at ARCHIVE
# (the command proved it a regular file of the superuser, in its own place) once, the item named TOP
# in it, and hands each part its slice: each entry of the archive goes to the part that holds its
# place. A part of the superuser it then judges and removes itself, with all that the archive holds
# below it, as remove does: whoever removes an entry makes its check. Last it prints, for her tool,
# the seconds that it may take (a line: 20 beyond the bytes of her parts at 4 MiB a second and their
# names at 1000 a second; 0 where she has none; where her whole item is her one part, SECONDS, the
# time that the command counted for the item, and the slice then goes to her tool as the directory
# is read), then each part of hers that she could reach herself, its slice with it: "p PLACE", its
# entries, "e", each with a NUL. A part is one that she could reach where every folder above it,
# from the top of the item down, is one she may search as the kernel judges it for her, with GID
# alone (by its owner, its access list and its mode as the walk found them: may_search); of a part
# of hers, the entries whose every folder from the part down is hers in the archive (she may always
# give herself the right to list her own folder). An entry is KIND SIZE CRC NAME: KIND d, f or l;
# NAME from the part down ("" for the part itself, "/a/b" below it); the size and the CRC of the
# data (the target of a link), the CRC "-" for a file that is not hers, which she may not be able to
# read, so that no figure of bytes she could not read reaches her tool. The owner is the owner field
# of the archive (ux), never its group. Ends with 1 where the archive cannot be read as one that the
# writer makes, or a folder of its own was not the one it looked at.
#
# remove ITEM BEFORE TOP STATX FCNTL, as her: reads the parts on its standard input, and for each
# walks it (links never followed) from its folder, which it enters name by name from ITEM down, and
# removes each entry that it proves unchanged, as it meets it:
# - a file whose change time, to the nanosecond, is not after BEFORE ("@SECONDS.NANOSECONDS"), or is
#   the one that the removal of another of its names here gave it; whose descriptor is the file that
#   was looked at, with the same change time before and after it is read; and whose bytes, all read
#   again just before it goes, are the size and CRC of its entry. That reading tells what no time
#   shows: a store into a dirty page of a shared mapping moves neither time. A write lease on that
#   descriptor, taken before the reading and held through the unlink, tells that no one opened the
#   file from the reading to its unlink (bytes_of); a file that she or anyone has open, or that the
#   system grants no lease on, stays.
# - a link, by the same time, whose target is its entry: its size and CRC.
# - a folder whose change time is not after BEFORE, judged before anything is done in it (her own
#   chmod u+w, which the removal makes where she may not write, moves it too), and which is empty
#   once every entry in it went: one that changed (an entry added, removed or renamed in it, its
#   mode or owner changed) stays, with all below it, unread. The superuser needs, and makes, no
#   chmod.
# Nothing is decided before it is met: a file of several names changed through any of them has
# another change time at each of its names. TOP is the moment ("SECONDS.NANOSECONDS") that the
# rename of the item to its removed name stamped it with, which the item itself may carry as well
# ("-" where none was read). An entry that the list does not hold at its place, of another kind, or
# that cannot be read stays. STATX, LGETXATTR and FCNTL are the numbers of those calls. Prints,
# each with a NUL, the place of each part that was found unchanged and all it held went, but whose
# own removal needs rights that she has not (it stands in a folder of the superuser): her word.
#
# finish ITEM STATX UID GID LGETXATTR FCNTL BEFORE TOP, as the superuser: once her tool has begun
# to answer or has ended (by then split has done all its work), walks the own folders of the
# superuser in ITEM again as split does, and removes each part of hers that she could reach and
# that her word names (reading no more of it than the places of those parts take), only as an
# empty folder, a link, or a file that no one wrote since her tool read it (unlink_held: its change
# time not after BEFORE, or TOP for the item itself, as remove judges it); then each folder of its
# own that is empty by then.
#
# Without an archive (what a killed command left at the names of the installer, a staging folder,
# the old copy that the move exchanged out) an item that is not wholly of the superuser goes as she
# and the superuser together may remove it, in three roles of their own, one process each:
#
# hand ITEM STATX UID GID LGETXATTR, as the superuser: walks the item at ITEM through the folders of its own
# as split does (each proven as it enters and leaves it), removes at once what stands there as its
# own, a folder once it is empty, and prints the place of each part that UID could reach (every
# folder above it one that UID, with the group GID alone, may search), each with a NUL.
#
# empty ITEM STATX, as her: reads those places on its standard input, and for each enters its
# folder name by name from ITEM down and removes all of the part that she may, as remove walks a
# part but with no list to judge by (whole): each folder she owns that she may not write is made
# writable first, each folder is proven the one it looked at as it is entered and left, and what
# she could not remove stays, with the folders above it.
#
# clear ITEM STATX UID GID LGETXATTR, as the superuser: walks the item again as hand does, and removes each
# part that stands as a file, a link or an empty folder, and then each folder of its own that is
# empty by then.
#
# Work and memory are linear in the entries: each is looked at once (a file of several names twice
# in a folder whose entries are shared among workers: all_go) and each file read once; the list of a
# part is held by name, and the identities of the files of several names that it removed a name of;
# the superuser holds the slices of the parts and the folders of its own that it walks, one process
# each way whatever the number of parts. Taint mode: no library or option variable of the
# environment changes it. The superuser reads the archive alone and writes its list alone; she
# removes what she may, by names relative to the folder her walk stands in, which it proves the one
# it looked at as it enters and leaves it. No single quote may appear in this file: the command
# embeds it in one.
use strict;
use warnings;
use Fcntl qw(S_IFMT S_IFDIR S_IFREG S_IFLNK O_RDONLY O_NOFOLLOW O_NONBLOCK F_SETLEASE F_GETLEASE F_WRLCK F_UNLCK);

use constant {CHUNK => 1 << 16, BIG => 0xFFFFFFFF, MANY => 0xFFFF, WORKERS => 4, SHARED => 256};
use constant {FDCWD => -100, SYMLINK_NOFOLLOW => 0x100, EMPTY_PATH => 0x1000, BASIC_STATS => 0x7FF};
# The tags of the entries of an access list, after its version (2): each a tag, its rights and an id.
use constant {ACL_VERSION => 2, ACL_USER => 0x02, ACL_GROUP_OBJ => 0x04, ACL_GROUP => 0x08, ACL_MASK => 0x10, ACL_OTHER => 0x20};

# @access-list.pl@

# What a worker noted of the files of several names it removed a name of, for the walk; whether
# the walk removes all that it may, with no list to judge by (empty). The numbers of the calls that
# the roles take: statx, lgetxattr (where a role judges who may search a folder) and fcntl (where it
# removes files that it judged).
my ($statx, $lgetxattr, $fcntl, $before, %entries, %removed, @noted, $whole);

# reading: loads what reading files takes, which only a role that reads them loads, so that the
# others start the sooner; and ignores the signal by which the kernel tells the holder of a lease
# that an open broke it (bytes_of), which would end the process.
sub reading {
    require POSIX;
    require Compress::Raw::Zlib;
    $SIG{IO} = "IGNORE";
}

my ($role) = ($ARGV[0] // "") =~ /\A(split|remove|finish|hand|empty|clear)\z/ or exit 1;
$role eq "split" ? split_item(@ARGV[1 .. 11]) : $role eq "remove" ? remove(@ARGV[1 .. 5]) : $role eq "finish" ? finish(@ARGV[1 .. 8])
    : $role eq "empty" ? empty(@ARGV[1 .. 2]) : clear($role eq "hand", @ARGV[1 .. 5]);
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

# each_entry ARCHIVE EACH: EACH of every entry of the central directory of the archive at ARCHIVE,
# given its name (a folder without its "/"), kind (d, f or l), size, CRC and owner (-1 where the
# entry names none). The directory is read a piece at a time; what is held is the piece.
sub each_entry {
    my ($archive, $each) = @_;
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
    my ($held, $pos, $read) = ("", 0, 0);
    for (1 .. $count) {
        # Once the directory is all read, what is held is its rest, cut no more.
        if (length($held) - $pos < 46 + 3 * MANY && $read < $cd_size) {
            substr($held, 0, $pos, "");
            $pos = 0;
            my $piece = $cd_size - $read < 1 << 20 ? $cd_size - $read : 1 << 20;
            ($held) = ($held . ($piece ? read_at($zip, $cd_offset + $read, $piece) : "")) =~ /\A(.*)\z/s;
            $read += $piece;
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
                # Version 1, the size of the owner and the owner, then the size of the group and the group.
                my ($version, $bytes) = unpack("C C", $field);
                $owner = unpack("V", substr($field . "\0\0\0\0", 2, 4)) if $version == 1 && $bytes == 4;
            }
        }
        my $mode = $attributes >> 16;
        my $kind = substr($name, -1) eq "/" ? "d" : ($mode & S_IFMT) == S_IFLNK ? "l" : "f";
        chop $name if $kind eq "d";
        $each->($name, $kind, $usize, $crc, $owner);
    }
}

# A moment as "SECONDS.NANOSECONDS", or "@" and that, as two numbers that compare as one.
sub moment {
    my ($seconds, $nanoseconds) = ($_[0] // "") =~ /\A\@?([0-9]+)\.([0-9]{9})\z/ or return;
    return $seconds * 1000000000 + $nanoseconds;
}

# look_at FOLDER NAME FLAGS: what statx finds of NAME in the folder FOLDER (FDCWD), or of the open
# descriptor FOLDER (NAME empty, EMPTY_PATH): its identity, kind and mode, size, links, its change
# time in nanoseconds, its owner and its group; of a folder at a name, where the role judges who
# may search one, its access list as well (access_list: "" where it has none; nothing where it
# could not be read), read by that name just after it was looked at, so the folder that the look
# found wherever no one else may change the names of the folder that holds it, as in the folders
# of the superuser alone that may_search judges. Nothing where it cannot be looked at.
sub look_at {
    my ($folder, $name, $flags) = @_;
    my ($path, $look) = ("$name", "\0" x 256);
    syscall($statx, $folder, $path, $flags, BASIC_STATS, $look) == 0 or return;
    my ($links, $uid, $gid, $mode, $inode, $size, $ctime, $cnano, $major, $minor) =
        unpack("x16 L< L< L< S x2 Q< Q< x48 q< L< x4 x16 x8 L< L<", $look);
    my @list = $lgetxattr && $folder == FDCWD && ($mode & S_IFMT) == S_IFDIR ? (access_list($lgetxattr, "$name")) : ();
    return ("$major:$minor:$inode", $mode, $size, $links, $ctime * 1000000000 + $cnano, $uid, $gid, @list);
}

# roots_own LOOK: what LOOK found is the own of the superuser, which no one else can change: a link
# of its own, or an entry of its own that neither its group nor others may write.
sub roots_own {
    my @look = @_;
    return $look[5] == 0 && (($look[1] & S_IFMT) == S_IFLNK || !($look[1] & 022));
}

# may_search LOOK UID GID: the account UID, with the group GID alone, may search the folder that
# LOOK found, as the kernel judges it: its own (whose rights it may always give itself); else, where
# it has an access list and the group bits of its mode (the mask of the list) are not 0, by its
# entries in their order: a named entry of UID decides, under the mask; then the owning group and
# each named group of GID: the first that grants the search decides, under the mask, and where one
# matched but none grants it, the search is refused; else the entry of others. A folder without a
# list, or whose group bits are 0 (the kernel then reads no list), by the bits of its class in the
# mode: those of the group where its owning group is GID, else those of others. Where its list could
# not be read, or was not (a look that holds none), she may search no folder but her own.
sub may_search {
    my ($look, $uid, $gid) = @_;
    return 1 if $look->[5] == $uid;
    my $list = $look->[7] // return 0;
    return $look->[6] == $gid ? $look->[1] & 010 : $look->[1] & 001 if $list eq "" || !($look->[1] & 070);
    my ($version, @entries) = unpack("V (v v V)*", $list);
    return 0 unless $version == ACL_VERSION && length($list) % 8 == 4;
    my ($mask, $matched) = (7, 0);
    for (my $at = 0; $at < @entries; $at += 3) {
        $mask = $entries[$at + 1] if $entries[$at] == ACL_MASK;
    }
    for (my $at = 0; $at < @entries; $at += 3) {
        my ($tag, $rights, $id) = @entries[$at .. $at + 2];
        return $rights & $mask & 1 if $tag == ACL_USER && $id == $uid;
        if (($tag == ACL_GROUP_OBJ && $look->[6] == $gid) || ($tag == ACL_GROUP && $id == $gid)) {
            return $rights & $mask & 1 if $rights & 1;
            $matched = 1;
        }
        return !$matched && $rights & 1 if $tag == ACL_OTHER;
    }
    return 0;
}

# roots_folder NAME PLACE PARENT REACH LOOK UID GID EACH: a folder of the superuser alone at NAME in
# the folder the walk stands in (whose identity is PARENT), at PLACE in the item, as LOOK found it;
# it may be reached by UID where REACH is true. Entered and proven, its entries are met: each folder
# of its own is walked in turn, and EACH is given every other entry, as "own" (of the superuser
# alone) or "part", with its name, place, look, whether UID may reach it, and the identity of the
# folder; then the folder itself, as "folder", once everything in it went. True when EACH says it
# went.
sub roots_folder {
    my ($name, $place, $parent, $reach, $look, $uid, $gid, $each) = @_;
    chdir($name) or return 0;
    my @here = look_at(FDCWD, ".", SYMLINK_NOFOLLOW);
    exit 1 unless @here && $here[0] eq $look->[0];
    my $inside = $reach && may_search($look, $uid, $gid);
    my $listed = opendir(my $folder, ".");
    my @names = $listed ? map { /\A(.*)\z/s } grep { $_ ne "." && $_ ne ".." } readdir($folder) : ();
    closedir($folder) if $listed;
    my $all = $listed;
    for my $child (@names) {
        my @at = look_at(FDCWD, $child, SYMLINK_NOFOLLOW) or next;
        my $went = !roots_own(@at) ? $each->("part", $child, "$place/$child", \@at, $inside, $here[0])
            : ($at[1] & S_IFMT) == S_IFDIR ? roots_folder($child, "$place/$child", $here[0], $inside, \@at, $uid, $gid, $each)
            : $each->("own", $child, "$place/$child", \@at, $inside, $here[0]);
        $all = 0 unless $went;
    }
    chdir("..") or exit 1;
    @here = look_at(FDCWD, ".", SYMLINK_NOFOLLOW);
    exit 1 unless @here && $here[0] eq $parent;
    return $all && $each->("folder", $name, $place, $look, $reach, $parent);
}

# roots_walk ITEM UID GID EACH: roots_folder from the item at ITEM in the folder the walk stands in,
# where it is a folder of the superuser alone; else the item itself is given to EACH.
sub roots_walk {
    my ($item, $uid, $gid, $each) = @_;
    my @here = look_at(FDCWD, ".", SYMLINK_NOFOLLOW) or exit 1;
    my @look = look_at(FDCWD, $item, SYMLINK_NOFOLLOW) or return;
    return roots_folder($item, "", $here[0], 1, \@look, $uid, $gid, $each) if roots_own(@look) && ($look[1] & S_IFMT) == S_IFDIR;
    return $each->(roots_own(@look) ? "own" : "part", $item, "", \@look, 1, $here[0]);
}

# enter_above ITEM PLACE [PARENT]: enters the folder that holds the part at PLACE of the item at
# ITEM, name by name from the folder the walk stands in, and gives the name of the part there and
# the identity of the folder (which must be PARENT where one is given); nothing where it cannot.
sub enter_above {
    my ($item, $place, $parent) = @_;
    my @names = ($item, $place eq "" ? () : split(m{/}, substr($place, 1)));
    my $name = pop @names;
    for (@names) {
        chdir($_) or return;
    }
    my @here = look_at(FDCWD, ".", SYMLINK_NOFOLLOW) or return;
    return if defined $parent && $here[0] ne $parent;
    return ($name, $here[0]);
}

# calls LGETXATTR FCNTL: the numbers of those calls, as the role takes them (0 for one it takes not).
sub calls {
    ($lgetxattr, $fcntl) = map { ($_ // "") =~ /\A([0-9]+)\z/ ? $1 + 0 : exit 1 } @_;
}

# split ARCHIVE TOP ITEM BEFORE RENAMED STATX UID GID SECONDS LGETXATTR FCNTL: see above.
sub split_item {
    my ($archive) = ($_[0] // "") =~ m{\A(\./[^/]+)\z} or exit 1;
    my ($top) = ($_[1] // "") =~ m{\A([^/]+)\z} or exit 1;
    my ($item) = ($_[2] // "") =~ m{\A\./([^/]+)\z} or exit 1;
    $before = moment($_[3]) // exit 1;
    my $renamed = $_[4] // "";
    my $bound = $renamed eq "-" ? $before : moment($renamed) // exit 1;
    $bound = $before if $bound < $before;
    ($statx) = ($_[5] // "") =~ /\A([0-9]+)\z/ or exit 1;
    $statx += 0;
    my ($uid) = ($_[6] // "") =~ /\A([0-9]+)\z/ or exit 1;
    my ($gid) = ($_[7] // "") =~ /\A([0-9]+)\z/ or exit 1;
    my ($item_seconds) = ($_[8] // "") =~ /\A([0-9]+)\z/ or exit 1;
    calls(@_[9, 10]);
    opendir(my $start, ".") or exit 1;
    # Each part by its place: whose it is (0 the superuser, 1 hers, else of neither) and the
    # identity of the folder that holds it.
    my (@parts, %owner, %parent);
    roots_walk($item, $uid, $gid, sub {
        my ($what, $name, $place, $look, $reach, $folder) = @_;
        return unlink($name) if $what eq "own";
        return rmdir($name) if $what eq "folder";
        push @parts, $place;
        $owner{$place} = $look->[5] == 0 ? 0 : $look->[5] == $uid && $reach ? 1 : 2;
        $parent{$place} = $folder;
        return 0;
    });
    # The archive read once: each entry to the part that holds its place. Of her parts, the names
    # and bytes she will meet and read, which her tool is given the time for.
    my (%slice, %hers);
    my ($names, $bytes) = (0, 0);
    # Her whole item is her one part: its seconds are those of the item, and its slice goes to her tool
    # as the directory is read, a piece at a time.
    my $whole = @parts == 1 && $parts[0] eq "" && $owner{""} == 1;
    print "$item_seconds\np \0" or exit 1 if $whole;
    each_entry($archive, sub {
        my ($name, $kind, $size, $crc, $owner) = @_;
        return unless index($name, $top) == 0 && (length $name == length $top || substr($name, length $top, 1) eq "/");
        my $place = substr($name, length $top);
        my $part = $place;
        until (exists $owner{$part}) {
            return if $part eq "";
            $part = substr($part, 0, rindex($part, "/"));
        }
        my $below = substr($place, length $part);
        if ($owner{$part} == 0) {
            $slice{$part} .= "$kind $size $crc $below\0";
            return;
        }
        return unless $owner{$part} == 1;
        ++$names;
        return unless $below eq "" || $hers{substr($place, 0, rindex($place, "/"))};
        $hers{$place} = 1 if $kind eq "d" && $owner == $uid;
        my $sum = $kind eq "f" && $owner != $uid ? "-" : $crc;
        $bytes += $size;
        $slice{$part} .= "$kind $size $sum $below\0";
        return unless $whole && length $slice{$part} >= CHUNK;
        print $slice{$part} or exit 1;
        $slice{$part} = "";
    }) if @parts;
    if ($whole) {
        print(($slice{""} // "") . "e\0") or exit 1;
        close(STDOUT) or exit 1;
        return;
    }
    # The parts of the superuser that she may change, each judged and removed where it stands.
    reading() if grep { $owner{$_} == 0 } @parts;
    for my $place (grep { $owner{$_} == 0 && defined $slice{$_} } @parts) {
        %entries = map { /\A([dfl] [0-9]+ [0-9]+) (.*)\z/s ? ($2, $1) : () } split(/\0/, $slice{$place});
        my ($name, $folder) = enter_above($item, $place, $parent{$place});
        walk($name, "", $place eq "" ? $bound : $before, $folder) if defined $name;
        chdir($start) or exit 1;
    }
    my @hers = grep { $owner{$_} == 1 && defined $slice{$_} } @parts;
    my $seconds = @hers ? 20 + int($bytes / 4194304) + int($names / 1000) : 0;
    print "$seconds\n", map({ "p $_\0$slice{$_}e\0" } @hers) or exit 1;
    close(STDOUT) or exit 1;
}

# unchanged ID CTIME LINKS BOUND: the change time is not after BOUND, or it is the one that this
# walk gave the file when it removed another of its names, with the links that it left.
sub unchanged {
    my ($id, $ctime, $links, $bound) = @_;
    return $ctime <= $bound || ($removed{$id} // "") eq "$ctime $links";
}

# remove ITEM BEFORE TOP STATX FCNTL: see above.
sub remove {
    my ($item) = ($_[0] // "") =~ m{\A\./([^/]+)\z} or exit 1;
    $before = moment($_[1]) // exit 1;
    my $top = $_[2] // "";
    my $bound = $top eq "-" ? $before : moment($top) // exit 1;
    $bound = $before if $bound < $before;
    ($statx) = ($_[3] // "") =~ /\A([0-9]+)\z/ or exit 1;
    $statx += 0;
    calls(0, $_[4]);
    opendir(my $start, ".") or exit 1;
    reading();
    my ($place, $word) = (undef, "");
    local $/ = "\0";
    while (my $line = <STDIN>) {
        if (!defined $place) {
            ($place) = $line =~ m{\Ap ((?:/[^/]+)*)\0\z} or exit 1;
            %entries = ();
        } elsif ($line eq "e\0") {
            my ($name, $folder) = enter_above($item, $place);
            $word .= "$place\0" if defined $name && walk($name, "", $place eq "" ? $bound : $before, $folder) eq "emptied";
            chdir($start) or exit 1;
            undef $place;
        } else {
            my ($kind, $size, $sum, $name) = $line =~ /\A([dfl]) ([0-9]+) ([0-9]+|-) (.*)\0\z/s or exit 1;
            $entries{$name} = "$kind $size $sum";
        }
    }
    print $word;
}

# finish ITEM STATX UID GID LGETXATTR FCNTL BEFORE TOP: see above.
sub finish {
    my ($item) = ($_[0] // "") =~ m{\A\./([^/]+)\z} or exit 1;
    ($statx) = ($_[1] // "") =~ /\A([0-9]+)\z/ or exit 1;
    $statx += 0;
    my ($uid) = ($_[2] // "") =~ /\A([0-9]+)\z/ or exit 1;
    my ($gid) = ($_[3] // "") =~ /\A([0-9]+)\z/ or exit 1;
    calls(@_[4, 5]);
    $before = moment($_[6]) // exit 1;
    my $top = $_[7] // "";
    my $bound = $top eq "-" ? $before : moment($top) // exit 1;
    $bound = $before if $bound < $before;
    my $waiting = "";
    vec($waiting, fileno(STDIN), 1) = 1;
    select($waiting, undef, undef, undef);
    # Her parts that she could reach, and as much of her word as their places take.
    my ($most, %named) = (0);
    roots_walk($item, $uid, $gid, sub {
        my ($what, undef, $place, $look, $reach) = @_;
        $most += length($place) + 1 if $what eq "part" && $look->[5] == $uid && $reach;
        return 0;
    });
    my $word = "";
    while (length $word <= $most) {
        my $got = sysread(STDIN, $word, $most + 1 - length $word, length $word);
        last unless $got;
    }
    if (length $word <= $most) {
        $named{$1} = 1 while $word =~ /\G([^\0]*)\0/gc;
    }
    roots_walk($item, $uid, $gid, sub {
        my ($what, $name, $place, $look, $reach) = @_;
        return unlink($name) if $what eq "own";
        return rmdir($name) if $what eq "folder";
        return 0 unless $look->[5] == $uid && $reach && $named{$place};
        my $type = $look->[1] & S_IFMT;
        return rmdir($name) if $type == S_IFDIR;
        return $type == S_IFREG ? unlink_held($name, $look, $place eq "" ? $bound : $before) : unlink($name);
    });
}

# clear HAND ITEM STATX UID GID LGETXATTR: hand where HAND is true, else clear; see above.
sub clear {
    my $hand = shift;
    my ($item) = ($_[0] // "") =~ m{\A\./([^/]+)\z} or exit 1;
    ($statx) = ($_[1] // "") =~ /\A([0-9]+)\z/ or exit 1;
    $statx += 0;
    my ($uid) = ($_[2] // "") =~ /\A([0-9]+)\z/ or exit 1;
    my ($gid) = ($_[3] // "") =~ /\A([0-9]+)\z/ or exit 1;
    calls($_[4], 0);
    my $reached = "";
    roots_walk($item, $uid, $gid, sub {
        my ($what, $name, $place, $look, $reach) = @_;
        return unlink($name) if $what eq "own";
        return rmdir($name) if $what eq "folder";
        if ($hand) {
            $reached .= "$place\0" if $reach;
            return 0;
        }
        return ($look->[1] & S_IFMT) == S_IFDIR ? rmdir($name) : unlink($name);
    });
    print $reached or exit 1 if $hand;
}

# empty ITEM STATX: see above.
sub empty {
    my ($item) = ($_[0] // "") =~ m{\A\./([^/]+)\z} or exit 1;
    ($statx) = ($_[1] // "") =~ /\A([0-9]+)\z/ or exit 1;
    $statx += 0;
    $whole = 1;
    opendir(my $start, ".") or exit 1;
    local $/ = "\0";
    while (my $line = <STDIN>) {
        my ($place) = $line =~ m{\A((?:/[^/]+)*)\0\z} or exit 1;
        my ($name, $folder) = enter_above($item, $place);
        walk($name, "", 0, $folder) if defined $name;
        chdir($start) or exit 1;
    }
}

# unlink_held NAME LOOK BOUND: the file of hers at NAME, that LOOK found in a folder of the
# superuser alone (where no one else can put another at its name), unlinked where nothing wrote
# it since her perl read it: its descriptor the file that LOOK found, with the change time that
# LOOK found, not after BOUND (a write moves it), and a write lease on it, taken before that look,
# still held just before the unlink (so that no one has it open, a mapping included, which could
# write it unseen). True when it went with the lease still held just after the unlink: an open
# that came as the name went writes into a file that has no name, so false then, as walk tells it,
# and the folder that held it stays, so that what stays is told.
sub unlink_held {
    my ($name, $look, $bound) = @_;
    reading();
    my $file = leased($name) // return 0;
    my ($id, $mode, undef, undef, $ctime) = look_at($file, "", EMPTY_PATH);
    my $went = defined $ctime && $id eq $look->[0] && ($mode & S_IFMT) == S_IFREG && $ctime == $look->[4]
        && $ctime <= $bound && held($file) && unlink($name) && held($file);
    let_go($file);
    return $went;
}

# bytes_of NAME LOOK: the size and CRC of the regular file at NAME, read through a descriptor that
# is the file that LOOK found, with the change time that LOOK found once it is read (so that nothing
# changed it from the look to the end of the reading); nothing where it is not. A read that gives
# less than it asked for ends the file: it asks for a byte more than the size that LOOK found, so
# that one read tells a small file whole. The descriptor, returned with them for the caller to
# let go (let_go), is a bare one: a handle of perl would look at the file three times more. It
# holds a write lease from before the first read (leased), which the walk looks at last before the
# unlink, so that no write reaches the file from the reading to the unlink unseen.
sub bytes_of {
    my ($name, $look) = @_;
    my $file = leased($name) // return;
    my ($crc, $size, $bytes, $asked) = (Compress::Raw::Zlib::crc32(""), 0, "", $look->[2] < CHUNK ? $look->[2] + 1 : CHUNK);
    while (1) {
        my $got = POSIX::read($file, $bytes, $asked);
        unless (defined $got) {
            let_go($file);
            return;
        }
        $crc = Compress::Raw::Zlib::crc32($bytes, $crc) if $got;
        $size += $got;
        last if $got < $asked;
        $asked = CHUNK;
    }
    my ($id, $mode, undef, undef, $after) = look_at($file, "", EMPTY_PATH);
    return ($size, $crc, $file) if defined $after && $id eq $look->[0] && ($mode & S_IFMT) == S_IFREG && $after == $look->[4];
    let_go($file);
    return;
}

# leased NAME: a descriptor of the file at NAME (no link followed, no FIFO waited on) that holds a
# write lease on it, which the kernel grants only while no other descriptor of the file is open
# anywhere (a mapping holds one, even once its own is closed), and breaks on any other open or
# truncation of it; nothing where it cannot be opened or the lease is refused (another descriptor
# open, a file of another account than the remover, a system or file system that grants none), so
# that the file stays. The kernel tells the holder that an open broke the lease by a signal, which
# reading ignores.
sub leased {
    my $file = POSIX::open($_[0], O_RDONLY | O_NOFOLLOW | O_NONBLOCK) // return;
    return $file if syscall($fcntl, $file, F_SETLEASE, F_WRLCK) == 0;
    POSIX::close($file);
    return;
}

# held FILE: the lease that leased took on the descriptor FILE stands: no open broke it.
sub held {
    return syscall($fcntl, $_[0], F_GETLEASE, 0) == F_WRLCK;
}

# let_go FILE: the lease on the descriptor FILE given up, whoever else holds the descriptor too (a
# process started meanwhile), so that an open that waits on it goes on; the descriptor closed.
sub let_go {
    syscall($fcntl, $_[0], F_SETLEASE, F_UNLCK);
    POSIX::close($_[0]);
}

# walk NAME PLACE BOUND PARENT: the entry at NAME in the folder the walk stands in (whose identity
# is PARENT), at PLACE in the list, its change time judged against BOUND: "went" once it is gone,
# "emptied" where it was found unchanged and emptied but she may not remove it, else "kept".
sub walk {
    my ($name, $place, $bound, $parent, $sharing) = @_;
    my @look = look_at(FDCWD, $name, SYMLINK_NOFOLLOW) or return "went";
    my ($id, $mode, $size, $links, $ctime) = @look;
    my $type = $mode & S_IFMT;
    # With no list, all that she may goes: a folder is walked, anything else unlinked.
    return unlink($name) ? "went" : "kept" if $whole && $type != S_IFDIR;
    if ($sharing) {
        return "d" if ($mode & S_IFMT) == S_IFDIR;
        return "s " . (split(/:/, $id))[2] if $links > 1;
    }
    my ($kind, $entry_size, $sum) = $whole ? ("d") : split(/ /, $entries{$place} // return "kept");
    return "kept" unless $whole || unchanged($id, $ctime, $links, $bound) && $kind eq ($type == S_IFDIR ? "d" : $type == S_IFLNK ? "l" : $type == S_IFREG ? "f" : "");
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
        return "kept" unless length $target == $entry_size && $sum ne "-" && Compress::Raw::Zlib::crc32($target) == $sum;
        my @again = look_at(FDCWD, $name, SYMLINK_NOFOLLOW);
        return "kept" unless @again && $again[0] eq $id && $again[4] == $ctime;
    } else {
        my ($read, $crc);
        ($read, $crc, $file) = bytes_of($name, \@look) or return "kept";
        # Its lease, looked at last before the unlink: an open of it since the reading keeps it.
        unless ($read == $entry_size && $sum ne "-" && $crc == $sum && held($file)) {
            let_go($file);
            return "kept";
        }
    }
    unless (unlink($name)) {
        let_go($file) if defined $file;
        return $place eq "" ? "emptied" : "kept";
    }
    # An open that found the name before the unlink and came to the file only after that last look
    # breaks the lease now, and waits until it is let go: what it writes then goes into a file that
    # has no name here, which nothing can give its name back. So the folder that held it stays, and
    # what stays is told.
    my $opened = defined $file && !held($file);
    # The removal of one name moves the change time of the others: what it gave is noted, so that
    # another name of the file met later is told unchanged only where nothing changed it since.
    if (defined $file && $links > 1) {
        my ($after_id, undef, undef, $left, $after) = look_at($file, "", EMPTY_PATH);
        my $noted = defined $after && $after_id eq $id && $left ? "$after $left" : "-";
        $noted eq "-" ? delete $removed{$id} : ($removed{$id} = $noted);
        push @noted, "$id $noted";
    }
    let_go($file) if defined $file;
    return $opened ? "kept" : "went";
}

# all_go NAMES PLACE HERE: every entry of NAMES, in the folder the walk stands in (at PLACE, its
# identity HERE), went. A folder of many entries shares them among WORKERS processes, forked here:
# each takes a part of the names in turn, looks at each, and removes at once what is no folder and
# has one name; a file of several names it hands back, with its inode, and the walk then shares
# those by inode among workers again (so that each name of a file here goes to the one worker, in
# turn); its folders the walk then takes one by one, with what each worker noted. A worker tells the
# walk which it kept and what it noted of the files of several names. A worker that does not end
# well keeps the folder. The workers are of the process group of the walk, which the time limit of
# the command ends whole.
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

# workers PARTS PLACE HERE SHARING FOLDERS SEVERAL: each part of names taken by a worker of its own,
# as all_go says; with SHARING, the folders it met are added to FOLDERS and the files of several
# names, as [INODE, NAME], to SEVERAL. Every name went or was handed back.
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
