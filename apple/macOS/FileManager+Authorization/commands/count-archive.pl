#!/usr/bin/perl -T
# Count: reads the ZIP archive PATH the one way that it and unzip read alike, and counts what
# unpacking it takes: its entries, each folder that their names imply (an inode each, and at most
# one partly used block each) and the bytes that they inflate to. Anything that two readers could
# take two ways, and any name or kind that unzip would write as another, is refused rather than
# interpreted.
#
# Arguments: PATH BYTES ENTRIES BLOCK NAME...: the room the unpacking may take, in bytes and in
# inodes ("-" where the file system counts none), the block size of the file system, and the names
# that the archive may not hold at its top (the files that the command keeps beside it).
# Prints, when it fits, "ENTRIES BYTES" (what the archive takes, the folders implied counted in
# ENTRIES), then a line for each place that unzip makes: each entry and each folder that a name
# implies, once, without a trailing "/", then byte 0x01 and its kind as find prints it (f, d or
# l), sorted bytewise; that is what find . -mindepth 1 -printf "%P\001%y\n" | LC_ALL=C sort prints
# of what unzip wrote, so the command can compare the two. 0x01, which no name holds, sorts below
# every byte that one may hold, so the lines come in the order of their names.
# Ends with: 0 (FITS) when it fits; 3 (TOO_LARGE) when it would take more than the room, its
# first line on standard error "too large"; 2 (REFUSED) when it is no archive read one way, its
# first line on standard error "refused: " and the reason in a few words (the first refusal met);
# 1 (UNREADABLE) when it cannot be read, or its list cannot be written. Perl ends with 2 or 3 as
# well when the program cannot start (a module missing), so the unpacking takes those statuses for
# those of the count only with its line (TOO_LARGE, ARCHIVE_REFUSED), and any other end for 1.
#
# One reading: the end record ends the file (its comment, if any, is all that follows it) and is
# the last one there; no ZIP64 locator stands before it, and no field or extra field is of ZIP64
# (but for the one local form below), which this program does not read. ZIP64 is refused by name
# where it stands (the end records, the central directory, a local header), with what made its
# producer write it where the archive tells: 65,535 entries or more, or a file of 2 GiB or more.
# The central directory ends where the end record begins and holds as many entries as it says. The
# entries tile the file from its first byte to the central directory, in its order: each local
# header agrees with its central entry (flags, method, CRC, sizes, name), and its data is stored
# or deflated, inflates to exactly its size with its CRC and ends exactly at its compressed size.
# No entry is encrypted, or has another name or a mode of its own in an extra field (unzip takes
# the mode of an ASI extra field where the attributes hold none, and it can make a link).
#
# Three forms that the tools of publishers write are read the one way too, as unzip reads them
# from the central directory, where they are proven to leave no other reading:
# - A data descriptor (flag 3): the CRC and sizes of the local header are each 0 or those of
#   the central entry; the data is followed by the descriptor, 16 bytes with its signature or 12
#   without, which ends exactly where the next entry (or the central directory) begins, and holds
#   the CRC and sizes of the central entry. A reading counts only where its values are those and
#   it ends there; the two lengths differ, so no descriptor is read both ways.
# - A ZIP64 extra field in the local header alone: its two sizes are those of the central entry,
#   none of them a ZIP64 mark (0xFFFFFFFF), so that a reader of either field reads the same; not
#   beside a data descriptor, whose sizes it would make 8 bytes long, and nothing else of ZIP64
#   stands in the directory or the end records.
# - The data of a folder entry: none where it is stored, or one deflate stream that inflates to
#   nothing with CRC 0 and ends at its last byte; any other data is refused as such.
#
# Kinds: an entry is a regular file, a folder or a link, and unzip reads it as the same.
# - From Unix, the upper half of the external attributes is the mode: a folder where the name ends
#   in "/", a regular file or a link where it does not, or no kind at all (the name alone tells).
#   unzip takes the name, not the mode, for a folder, and writes a pipe, a device or a socket as a
#   regular file.
# - From any other system the upper half is 0 and the volume label bit (8) is clear: unzip makes a
#   link of an entry whose mode says so from FAT, VMS, Atari, BeOS and AtheOS too, and passes over a
#   volume label from FAT, HPFS or NTFS without a word.
# - A link holds its target: shorter than PATH_MAX, not empty and free of NUL, so its stated size
#   bounds what unzip reads into memory before anything is inflated. A longer target fails
#   symlink() and unzip goes on without the link; an empty one makes a file; a NUL cuts it short.
# - The internal attributes have bit 2 (4) clear. unzip takes that bit as the verification bit of
#   PKWARE, which says that the upper three bytes of the external attributes hold a checksum, and
#   keeps only their lowest byte: a link from Unix becomes a regular file that holds its target,
#   and every mode from Unix becomes 0. Each other bit, alone or with all the others, changes
#   nothing that unzip writes without -a, which the command does not pass: bit 0, the text bit
#   that zip sets on text files, only marks what -a would convert.
#
# Names: unzip writes a name as it stands only when the rules of unzip-names.pl hold, so every
# other name is refused (".qv-unpacked;1" would be written at the name of the proof of the
# command). A name from a system other than Unix is ASCII, which unzip takes as it stands (it
# converts others from a code page), and holds no "\\": unzip writes one of an entry from Unix as
# it stands, but turns those of a name from MS-DOS into "/" where it holds no "/" besides.
# - The first part of a name is none of the NAME arguments: the command keeps its own files at
#   those names beside what unzip writes (unzip would ask whether to replace archive.zip, and
#   fail on its closed input).
# - None is both a file and a folder, and none stands twice.
#
# Folders: names may imply no more folders that no entry stands for than one for each entry and
# each 4 KiB of the archive, and 64 besides (judge_folders), judged once the directory is read.
#
# Work and memory are linear in the archive and in what it inflates to: each byte is read once,
# and the sizes are judged before anything is inflated. Each name is kept once; sorted by their
# parts, the names tell the folders that they imply without a table of folders. The entry room
# is judged while the directory is read, each time the parts read have doubled once they could
# pass it, so that the count of an archive that passes it ends before it has read much more. The
# list is printed as the sorted names are walked: it can be far longer than the directory (a deep
# name has a line for each folder it goes through), but it is never held.
# Inflating is shared among a few workers, each with a descriptor of its own. They are forked
# before the directory is read, so that each holds nothing but what a pipe hands it: the offset,
# fields and name of each entry whose data it proves, then the word to start, once the room is
# judged. None of them outlives the count.
# No single quote may appear in this file: the command embeds it in one.
use strict;
use warnings;
use feature "bitwise";
use Compress::Raw::Zlib;

use constant {FITS => 0, UNREADABLE => 1, REFUSED => 2, TOO_LARGE => 3};
use constant {PATH_MAX => 4096, CHUNK => 1 << 20, WORKERS => 8, START => 0xFFFFFFFF};
use constant {UNIX => 3, KIND => 0170000, FOLDER => 0040000, FILE => 0100000, LINK => 0120000};
use constant {LINKED => 1, FOLDERED => 2};

# @unzip-names.pl@

# refuse REASON: ends the count as refused, its reason in a few words on standard error.
sub refuse {
    print STDERR "refused: $_[0]\n";
    exit REFUSED;
}

# too_large: ends the count as too large for the room.
sub too_large {
    print STDERR "too large\n";
    exit TOO_LARGE;
}

my ($path) = ($ARGV[0] // "") =~ /\A(.+)\z/s or refuse("no archive named");
my ($byte_room) = ($ARGV[1] // "") =~ /\A([0-9]+|-)\z/ or refuse("no byte room given");
my ($entry_room) = ($ARGV[2] // "") =~ /\A([0-9]+|-)\z/ or refuse("no entry room given");
my ($block) = ($ARGV[3] // "") =~ /\A([0-9]+)\z/ or refuse("no block size given");
my %reserved = map { $_ => 1 } @ARGV[4 .. $#ARGV];

open(my $file, "<:raw", $path) or exit UNREADABLE;
my $size = -s $file;

# read_at OFFSET LENGTH: exactly those bytes of the archive, or the end.
sub read_at {
    my ($handle, $offset, $length) = @_;
    sysseek($handle, $offset, 0) or exit UNREADABLE;
    my $got = "";
    while (length $got < $length) {
        my $n = sysread($handle, $got, $length - length $got, length $got);
        defined $n or exit UNREADABLE;
        $n or refuse("a record that runs past the end of the file");
    }
    return $got;
}

# The end record: the last one in its reach, ending the file.
refuse("a file too short for an archive") if $size < 22;
my $reach = $size < 65557 ? $size : 65557;
my $tail = read_at($file, $size - $reach, $reach);
my $at = rindex($tail, "PK\x05\x06");
refuse("no end record") if $at < 0 || $at + 22 > $reach;
my ($disk, $cd_disk, $here, $count, $cd_size, $cd_offset, $comment) = unpack("x4 v v v v V V v", substr($tail, $at, 22));
my $end = $size - $reach + $at;
refuse("bytes after the end record") if $end + 22 + $comment != $size;
judge_zip64_end();
refuse("a split archive, or one without entries") if $disk || $cd_disk || $here != $count || !$count;
refuse("a central directory that does not end at the end record") if $cd_offset + $cd_size != $end || $cd_offset < 30;

# judge_zip64_end: refuses ZIP64 end records (a locator before the end record, or its marks), named
# by what made the producer write them, as the ZIP64 record tells where the locator leads to one
# (or the end record, by its marks): 65,535 entries or more, or a directory that ends 2 GiB or
# more into the archive; or a producer told to, where neither holds.
sub judge_zip64_end {
    my $locator = $end >= 20 && read_at($file, $end - 20, 4) eq "PK\x06\x07";
    return unless $locator || $count == 0xFFFF || $here == 0xFFFF || $cd_size == 0xFFFFFFFF || $cd_offset == 0xFFFFFFFF;
    my ($entries, $reach, $told) = ($count < $here ? $here : $count, $cd_offset + $cd_size, "");
    if ($locator) {
        my $record = unpack("x8 Q<", read_at($file, $end - 20, 20));
        if ($record + 56 <= $end - 20 && read_at($file, $record, 4) eq "PK\x06\x06") {
            my ($total, $directory, $at) = unpack("x32 Q< Q< Q<", read_at($file, $record, 56));
            ($entries, $reach, $told) = ($total, $directory + $at, " ($total here)");
        }
    }
    refuse("ZIP64 end records, which producers write for 65,535 entries or more" . $told) if $entries >= 0xFFFF;
    refuse("ZIP64 end records, which producers write for an archive of 2 GiB or more") if $reach >= 0x7FFFFFFF;
    refuse("ZIP64 end records, which producers write where told to (zip -fz, bsdtar --options zip:zip64)");
}

# judge_extra EXTRA [USIZE CSIZE DEFERRED]: refuses an extra field that is not whole, or any part
# of it that changes what unzip reads (ZIP64 sizes and offsets, a name or a mode of its own). In a
# local header (the sizes of the central entry given), one ZIP64 field of the two sizes is taken
# where they are those of the central entry and no data descriptor follows.
sub judge_extra {
    my ($extra, @sizes) = @_;
    my ($pos, $zip64) = (0, 0);
    while ($pos < length $extra) {
        refuse("an extra field cut short") if $pos + 4 > length $extra;
        my ($id, $length) = unpack("v v", substr($extra, $pos, 4));
        refuse("an extra field cut short") if $pos + 4 + $length > length $extra;
        if ($id == 0x0001) {
            central_zip64(substr($extra, $pos + 4, $length)) unless @sizes;
            refuse("ZIP64 in a local header beside a data descriptor, which Python zipfile writes to a stream with force_zip64"
                   . " or for a file of about 1.9 GiB or more") if $sizes[2];
            refuse("a local ZIP64 field twice") if $zip64++;
            refuse("a local ZIP64 field of another length than its two sizes") if $length != 16;
            refuse("a local ZIP64 field whose sizes differ from the central directory")
                if join(" ", unpack("Q< Q<", substr($extra, $pos + 4, 16))) ne "$sizes[0] $sizes[1]";
        }
        refuse("a name of its own in an extra field") if $id == 0x7075;
        refuse("a mode of its own in an extra field") if $id == 0x756e;
        $pos += 4 + $length;
    }
}

# central_zip64 FIELD: refuses the ZIP64 field of a central entry, named by the size of its file
# where the field holds it (a producer writes one for a file of 2 GiB or more).
sub central_zip64 {
    my ($field) = @_;
    refuse("ZIP64 in the central directory, which producers write for a file of 2 GiB or more ("
           . unpack("Q<", $field) . " bytes here)") if length $field >= 8 && unpack("Q<", $field) >= 0x7FFFFFFF;
    refuse("ZIP64 in the central directory");
}

# The workers, each with a pipe that hands it its entries and one that takes its verdict. Each
# closes what it inherits of the pipes of those before it, so that each sees the end of its own.
my $workers = $count < WORKERS ? $count : WORKERS;
my (@to, @from, @pids);
$SIG{PIPE} = "IGNORE";
for (1 .. $workers) {
    (pipe(my $tasks, my $to) && pipe(my $from, my $verdict)) or exit UNREADABLE;
    my $pid = fork // exit UNREADABLE;
    if (!$pid) {
        close $_ for @to, @from, $to, $from;
        @pids = ();
        $SIG{PIPE} = "DEFAULT";
        syswrite($verdict, worker($tasks) ? "whole\n" : "not\n");
        exit FITS;
    }
    close $tasks;
    close $verdict;
    $to->autoflush(1);
    push @to, $to;
    push @from, $from;
    push @pids, $pid;
}
# Whatever ends the count ends its workers and waits for them first, so that none reads on.
END { local $?; waitpid($_, 0) for grep { kill "KILL", $_ } @pids }

# The central directory. Taint would mark every value taken from it with magic of its own, larger
# than most names, which sorting copies as well; none of them reaches a command or a path.
my ($cd) = read_at($file, $cd_offset, $cd_size) =~ /\A(.*)\z/s;

# central_entry AT: the central directory entry that starts at AT: its fields, its name, the kind
# that its mode gives (0 where it gives none) and its length in the directory.
sub central_entry {
    my ($at) = @_;
    refuse("a broken central directory entry") if $at + 46 > $cd_size || substr($cd, $at, 4) ne "PK\x01\x02";
    my %entry;
    @entry{qw(host flags method crc csize usize nlen xlen clen start internal attributes offset)} =
        unpack("x5 C x2 v v x4 V V V v v v v v V V", substr($cd, $at, 46));
    $entry{length} = 46 + $entry{nlen} + $entry{xlen} + $entry{clen};
    refuse("a central directory entry that runs past the directory") if $at + $entry{length} > $cd_size;
    $entry{name} = substr($cd, $at + 46, $entry{nlen});
    $entry{extra} = substr($cd, $at + 46 + $entry{nlen}, $entry{xlen});
    $entry{kind} = $entry{host} == UNIX ? ($entry{attributes} >> 16) & KIND : 0;
    return \%entry;
}

# judged_key ENTRY: the key of the entry (see below) and the number of its parts, once nothing in
# it could be read another way and its name is none that unzip would write as another; the first
# refusal met ends the count.
sub judged_key {
    my ($entry) = @_;
    my ($flags, $name, $kind) = @$entry{qw(flags name kind)};
    judge_extra($entry->{extra});
    # Bit 0, 6 and 13 encrypt the entry, its data or the headers; bit 1 and 2 tell how hard
    # deflate worked, bit 3 that a data descriptor follows the data, bit 11 that the name is UTF-8.
    refuse("an encrypted entry") if $flags & 0x2041;
    refuse("a flag that says the entry needs a reader of another kind") if $flags & ~0x080E;
    refuse("an entry on another disk") if $entry->{start};
    refuse("ZIP64 in the central directory") if $entry->{csize} == 0xFFFFFFFF || $entry->{usize} == 0xFFFFFFFF;
    refuse("an entry neither stored nor deflated")
        unless $entry->{method} == 8 || ($entry->{method} == 0 && $entry->{csize} == $entry->{usize});
    my $unkept = unzip_name_refusal($name);
    refuse($unkept) if $unkept;
    my $folder = $name =~ s{/\z}{}r;
    my $is_folder = $folder ne $name;
    # The data of a folder, when it has any, is a deflate stream that its worker proves inflates to
    # nothing.
    refuse("a folder with data") if $is_folder && ($entry->{usize} || $entry->{csize} && $entry->{method} != 8);
    refuse("an entry with the verification bit of the internal attributes") if $entry->{internal} & 0x0004;
    if ($entry->{host} != UNIX) {
        refuse("an entry from another system with a non-ASCII name") if $name =~ /[^\x00-\x7F]/;
        refuse("an entry from another system with a backslash in its name") if $name =~ /\\/;
        refuse("an entry from another system with a mode, or a volume label")
            if $entry->{attributes} >> 16 || $entry->{attributes} & 0x08;
    } elsif ($is_folder) {
        refuse("a folder name with a mode of another kind") if $kind && $kind != FOLDER;
    } else {
        refuse("a pipe, a device, a socket or a folder mode on a file name") if $kind && $kind != FILE && $kind != LINK;
        refuse("a link with an empty or overlong target")
            if $kind == LINK && ($entry->{usize} == 0 || $entry->{usize} >= PATH_MAX);
    }
    my @parts = split m{/}, $folder, -1;
    refuse("a name the unpacking keeps for its own files") if $reserved{$parts[0]};
    return (join("\0", @parts) . ($is_folder ? "\0" : $kind == LINK ? "\0\1" : ""), scalar @parts);
}

# The central directory, its entries in the order of their data. Each entry is handed to the
# worker of its share of the packed bytes once the offset of the next tells where it ends. Each
# name is kept as a key: its parts joined by NUL, which no name holds and which sorts before every
# byte, so that sorted keys come in the order of their parts; a folder entry ends with one more,
# and a link with one more and 0x01, which sorts before every byte that a part below it holds.
my ($pos, $bytes, $read, $parts, $judged, $pending, @keys) = (0, 0, 0, 0, 0);
while ($pos < $cd_size) {
    my $entry = central_entry($pos);
    $pos += $entry->{length};
    my ($key, $key_parts) = judged_key($entry);
    push @keys, $key;
    $parts += $key_parts;
    $bytes += $entry->{usize};

    my $offset = $entry->{offset};
    refuse("entries that do not tile the file in the order of the directory")
        if ($read++ ? $offset <= $pending->[0] : $offset != 0) || $offset + 30 > $cd_offset;
    hand($pending, $offset) if $pending;
    $pending = [$offset, @$entry{qw(flags method crc csize usize)}, handed_kind($entry), $entry->{name}];
    if (($entry_room ne "-" && $parts > $entry_room || $byte_room ne "-" && $bytes + $parts * $block > $byte_room)
        && $parts >= 2 * $judged) {
        $judged = $parts;
        judge();
    }
}
refuse("another number of entries than the end record says") if $read != $count;
undef $cd;
hand($pending, $cd_offset);

# handed_kind ENTRY: what the worker of the entry must know of its kind: a link (its target may
# hold no NUL), a folder (its data can only be an empty stream), or another.
sub handed_kind {
    my ($entry) = @_;
    return FOLDERED if $entry->{name} =~ m{/\z};
    return $entry->{kind} == LINK ? LINKED : 0;
}

# hand ENTRY NEXT: hands the entry, whose data ends where NEXT begins, to the worker of its share.
sub hand {
    my ($entry, $next) = @_;
    my ($offset, @fields) = @$entry;
    my $worker = int($offset * $workers / $cd_offset);
    print {$to[$worker]} pack("V V v v V V V C v/a", $offset, $next, @fields) or exit UNREADABLE;
}

# judge: ends the count when the places that the names read take, with their bytes, pass the room.
sub judge {
    my $taken = places();
    too_large() if $entry_room ne "-" && $taken > $entry_room;
    too_large() if $byte_room ne "-" && $bytes + $taken * $block > $byte_room;
    return $taken;
}

# places: the number of places that the keys take, each folder once. Sorted, a key comes right
# after any whose name it repeats or that is a file or a link its name goes through, and it adds
# the parts that it does not share with the one before it.
sub places {
    @keys = sort @keys;
    my ($taken, $last_key, $last) = (0, "", "");
    for my $key (@keys) {
        my $name = $key =~ s/\0\x01?\z//r;
        refuse("a name twice, or a file that is also a folder") if $name eq $last || $last_key !~ /\0\z/ && index($name, "$last\0") == 0;
        ($last ^. $name) =~ /\A\0*/;
        my $common = $+[0];
        $common = length $last if $common > length $last;
        $common = length $name if $common > length $name;
        my $shared = substr($name, 0, $common) =~ tr/\0//;
        $shared++ if $last_key ne "" && ($common == length $last || substr($last, $common, 1) eq "\0")
            && ($common == length $name || substr($name, $common, 1) eq "\0");
        $taken += ($name =~ tr/\0//) + 1 - $shared;
        ($last_key, $last) = ($key, $name);
    }
    return $taken;
}

my $taken = judge();
judge_folders($taken);
for my $to (@to) {
    (print {$to} pack("V", START) and close $to) or exit UNREADABLE;
}

# judge_folders TAKEN: refuses names that imply far more folders than an application has. Every
# folder of an application holds something, and few hold one folder alone, so the folders that no
# entry stands for are no more than its entries (and none where its producer writes an entry for
# each folder); one for each entry, one for each 4 KiB of the archive and 64 besides is more than
# any such archive has. unzip makes each of them as it makes an entry: beyond that, a small archive
# of deep names would keep it making folders for minutes.
sub judge_folders {
    my ($taken) = @_;
    my ($implied, $most) = ($taken - $count, $count + int($size / 4096) + 64);
    refuse("names that imply " . $implied . " folders that no entry stands for, more than an application has (at most "
           . $most . " here: one for each entry and each 4 KiB of the archive, and 64)") if $implied > $most;
}

# worker TASKS: true when every entry that TASKS hands this worker is whole (entries_ok). Nothing
# is read of the archive before the word to start, which the count sends only once the room is
# judged, where the next entry would begin; without it (the count ended first) nothing is proven.
sub worker {
    my ($tasks) = @_;
    my $list = "";
    while (1) {
        my $n = sysread($tasks, $list, 1 << 16, length $list);
        defined $n or exit UNREADABLE;
        last unless $n;
    }
    my $at = 0;
    while ($at + 27 <= length $list && unpack("\@$at V", $list) != START) {
        $at += 27 + unpack("\@" . ($at + 25) . " v", $list);
    }
    return 0 unless $at + 4 == length $list && unpack("\@$at V", $list) == START;
    return entries_ok(substr($list, 0, $at));
}

# entries_ok LIST: each entry of the list, read through a descriptor of its own, is whole: its
# local header agrees with its central entry, its data is exactly what it states, and it ends,
# with its data descriptor where it has one, where the next entry, or the central directory,
# begins. The first entry that is not ends the worker as refused, its reason said first.
sub entries_ok {
    my ($list) = @_;
    open(my $handle, "<:raw", $path) or exit UNREADABLE;
    my $at = 0;
    while ($at < length $list) {
        my ($offset, $next, $flags, $method, $crc, $csize, $usize, $kind, $name) =
            unpack("\@$at V V v v V V V C v/a", $list);
        $at += 27 + length $name;
        my $header = read_at($handle, $offset, 30);
        refuse("no local header where the central directory places an entry") if substr($header, 0, 4) ne "PK\x03\x04";
        my ($lflags, $lmethod, @fields) = unpack("x6 v v x4 V V V", $header);
        my ($lnlen, $lxlen) = unpack("x26 v v", $header);
        refuse("a local header whose flags or method differ from the central directory")
            if $lflags != $flags || $lmethod != $method;
        # Those that a data descriptor follows may leave them 0.
        my $deferred = $flags & 0x0008;
        my @central = ($crc, $csize, $usize);
        my $rest = read_at($handle, $offset + 30, $lnlen + $lxlen);
        refuse("ZIP64 in a local header: sizes of 0xFFFFFFFF beside a ZIP64 field")
            if grep({ $_ == 0xFFFFFFFF } @fields[1, 2]) && has_zip64(substr($rest, $lnlen));
        refuse("a local header whose CRC or sizes differ from the central directory")
            if grep { $fields[$_] != $central[$_] && !($deferred && $fields[$_] == 0) } 0 .. 2;
        refuse("a local header with another name") if substr($rest, 0, $lnlen) ne $name;
        judge_extra(substr($rest, $lnlen), $usize, $csize, $deferred);
        my $end = $offset + 30 + $lnlen + $lxlen + $csize;
        if ($deferred) {
            judge_descriptor($handle, $end, $next, @central);
        } else {
            refuse("an entry whose data does not end where the next entry begins") if $end != $next;
        }
        sysseek($handle, $offset + 30 + $lnlen + $lxlen, 0) or exit UNREADABLE;
        next if data_ok($handle, $method, $crc, $csize, $usize, $kind == LINKED);
        refuse("a folder whose data is other than one empty deflate stream") if $kind == FOLDERED;
        refuse("an entry whose data is not its size and CRC");
    }
    return 1;
}

# judge_descriptor HANDLE END NEXT CRC CSIZE USIZE: refuses the data descriptor at END unless it
# is read one way: with its signature (16 bytes) or without it (12), the one whose CRC and sizes
# are those of the central entry and that ends at NEXT, where the next header (of the next entry or
# of the central directory, each proven where it is read) begins. The two lengths differ, so at most
# one reading ends there: none is read both ways, whatever its values spell (a size of PK\3\4 or
# PK\1\2 is a size). What follows a descriptor of 12 bytes is the 30 or more bytes of the next
# header, so 16 bytes can be read.
sub judge_descriptor {
    my ($handle, $end, $next, @central) = @_;
    refuse("a data descriptor that does not end where the next entry begins") if $next < $end + 12;
    my $descriptor = read_at($handle, $end, 16);
    my $fits = sub { join(" ", unpack("V V V", substr($descriptor, $_[0], 12))) eq "@central" };
    my @lengths = grep { $fits->($_ - 12) } (substr($descriptor, 0, 4) eq "PK\x07\x08" ? (16) : ()), 12;
    refuse("a data descriptor whose CRC or sizes differ from the central directory") unless @lengths;
    refuse("a data descriptor that does not end where the next entry begins") unless grep { $end + $_ == $next } @lengths;
}

# has_zip64 EXTRA: the extra field holds a ZIP64 field (its parts judged whole or not).
sub has_zip64 {
    my ($extra) = @_;
    for (my $pos = 0; $pos + 4 <= length $extra; $pos += 4 + unpack("\@" . ($pos + 2) . " v", $extra)) {
        return 1 if unpack("\@$pos v", $extra) == 0x0001;
    }
    return 0;
}

# data_ok HANDLE METHOD CRC CSIZE USIZE LINK: the CSIZE bytes where HANDLE stands are stored or
# deflate to exactly USIZE bytes with the CRC; those of a LINK hold no NUL.
sub data_ok {
    my ($handle, $method, @fields) = @_;
    return $method == 8 ? deflated_ok($handle, @fields) : stored_ok($handle, @fields);
}

# chunk HANDLE LEFT: the next bytes where HANDLE stands, at most CHUNK of the LEFT still to read;
# empty where the file ends first.
sub chunk {
    my ($handle, $left) = @_;
    my $in = "";
    defined sysread($handle, $in, $left < CHUNK ? $left : CHUNK) or exit UNREADABLE;
    return $in;
}

# stored_ok HANDLE CRC CSIZE USIZE LINK: the CSIZE bytes where HANDLE stands are the USIZE bytes
# of a stored entry (the directory holds the two sizes equal), with the CRC.
sub stored_ok {
    my ($handle, $crc, $csize, $usize, $link) = @_;
    my ($left, $sum, $out_crc) = ($csize, 0, crc32(""));
    while ($left > 0) {
        my $in = chunk($handle, $left);
        return 0 unless length $in;
        $left -= length $in;
        refuse("a link whose target holds a NUL") if $link && index($in, "\0") >= 0;
        $sum += length $in;
        $out_crc = crc32($in, $out_crc);
    }
    return $sum == $usize && $out_crc == $crc;
}

# deflated_ok HANDLE CRC CSIZE USIZE LINK: the CSIZE bytes where HANDLE stands deflate to exactly
# USIZE bytes with the CRC, the stream ending at their last byte.
sub deflated_ok {
    my ($handle, $crc, $csize, $usize, $link) = @_;
    my $left = $csize;
    my %out = (sum => 0, crc => crc32(""), ended => 0);
    my ($inflater) = Compress::Raw::Zlib::Inflate->new(-WindowBits => -MAX_WBITS(), -LimitOutput => 1,
                                                       -ConsumeInput => 1, -Bufsize => 1 << 16);
    $inflater or exit UNREADABLE;
    while ($left > 0) {
        my $in = chunk($handle, $left);
        return 0 unless length $in;
        $left -= length $in;
        return 0 if $out{ended};
        while (length $in && !$out{ended}) {
            return 0 unless inflated($inflater, \$in, \%out, $usize, $link);
            return 0 if $out{ended} && length $in;
        }
    }
    # What the last bytes leave in the window of the inflater comes out with no more input.
    while (!$out{ended}) {
        my $in = "";
        return 0 unless inflated($inflater, \$in, \%out, $usize, $link);
    }
    return $out{sum} == $usize && $out{crc} == $crc;
}

# inflated INFLATER IN OUT USIZE LINK: one step of the inflater on what IN holds (nothing once the
# input is all read), what it gives added to the sum and the CRC in OUT, and ended set in OUT at
# the end of the stream. False when that cannot be a stream of USIZE bytes: a step that neither
# took input nor gave any before the end, more than USIZE bytes, or an error of the inflater.
sub inflated {
    my ($inflater, $in, $out, $usize, $link) = @_;
    my ($given, $before) = ("", length $$in);
    my $status = $inflater->inflate($$in, $given);
    return 0 if !length $given && length $$in == $before && $status != Z_STREAM_END;
    refuse("a link whose target holds a NUL") if $link && index($given, "\0") >= 0;
    $out->{sum} += length $given;
    return 0 if $out->{sum} > $usize;
    $out->{crc} = crc32($given, $out->{crc});
    $out->{ended} = $status == Z_STREAM_END;
    return $out->{ended} || $status == Z_OK || $status == Z_BUF_ERROR;
}

# The first worker that finds its entries not whole ends the count, and with it the others.
my %verdicts = map { fileno($_) => $_ } @from;
while (%verdicts) {
    my $ready = "";
    vec($ready, $_, 1) = 1 for keys %verdicts;
    select($ready, undef, undef, undef) > 0 or exit UNREADABLE;
    for my $fd (grep { vec($ready, $_, 1) } keys %verdicts) {
        my $said = "";
        sysread($verdicts{$fd}, $said, 6);
        refuse("an entry that a worker of the count ended without proving") if $said ne "whole\n";
        delete $verdicts{$fd};
    }
}

# The list: every place and its kind, sorted bytewise by the path that unzip writes it at. A folder
# comes before what it holds, but that may follow a sibling whose name runs on past its own ("a",
# "a-b", "a/c"): the children of each folder are sorted by their names, and what each holds by its
# name and "/". The keys of a folder, sorted by their parts, follow one another, and the part below
# it starts in each of them where its path ends; each key is walked part by part once.

# tail KEY: the length of the name that the key holds, and the kind of its place as find prints it.
# The key is read where it stands, never copied.
sub tail {
    return (length($_[0]) - 2, "l") if substr($_[0], -2) eq "\0\1";
    return (length($_[0]) - 1, "d") if substr($_[0], -1) eq "\0";
    return (length $_[0], "f");
}

# children LO HI AT: what the folder whose keys are LO to HI (before it) holds, the part below the
# folder at AT in each: a child by its name and its kind (a folder where no key ends at it), and
# what it holds by its name and "/" with the keys that go on below it (a key that ends at the
# child comes before them); sorted.
sub children {
    my ($lo, $hi, $at) = @_;
    my @items;
    my $i = $lo;
    while ($i < $hi) {
        my $stop = index($keys[$i], "\0", $at);
        my $part = substr($keys[$i], $at, ($stop < 0 ? length $keys[$i] : $stop) - $at);
        my $after = $at + length $part;
        my $j = $i + 1;
        $j++ while $j < $hi && substr($keys[$j], $at, length $part) eq $part && substr($keys[$j], $after, 1) eq "\0";
        my ($length, $kind) = tail($keys[$i]);
        my $below = $length == $after ? $i + 1 : $i;
        push @items, "$part\0\0" . ($below > $i ? $kind : "d");
        push @items, "$part/\0\1" . pack("N N", $below, $j) if $below < $j;
        $i = $j;
    }
    @items = sort @items;
    return \@items;
}

print "$taken $bytes\n";
my $prefix = "";
my @folders = ([children(0, scalar @keys, 0), 0, 0]);
while (@folders) {
    my $folder = $folders[-1];
    my ($items, $next, $length) = @$folder;
    if ($next == @$items) {
        substr($prefix, $length) = "";
        pop @folders;
        next;
    }
    $folder->[1]++;
    my $item = $items->[$next];
    my $name = substr($item, 0, index($item, "\0"));
    if (substr($item, length($name) + 1, 1) eq "\0") {
        print $prefix, $name, "\1", substr($item, length($name) + 2), "\n";
        next;
    }
    my ($lo, $hi) = unpack("N N", substr($item, length($name) + 2));
    my $at = length($prefix) + length $name;
    if ($hi - $lo == 1) {
        # What one key alone goes on to: each folder that it goes through, then itself.
        my ($length, $kind) = tail($keys[$lo]);
        (my $rest = substr($keys[$lo], $at, $length - $at)) =~ tr{\0}{/};
        my $stop = 0;
        while (($stop = index($rest, "/", $stop + 1)) >= 0) {
            print $prefix, $name, substr($rest, 0, $stop), "\1d\n";
        }
        print $prefix, $name, $rest, "\1$kind\n";
    } else {
        push @folders, [children($lo, $hi, $at), 0, length $prefix];
        $prefix .= $name;
    }
}
close(STDOUT) or exit UNREADABLE;
exit FITS;
