# Write an archive: the superuser walks the item and writes each entry into a new archive as it
# reads it, in the one form that unzip restores exactly, so that what is kept of the item is what
# the superuser read of it, whoever else may change the item meanwhile. The archive command runs
# it as the superuser; nothing of another account takes part.
#
# Arguments: ARCHIVE ITEM GETXATTR FGETXATTR STATX TMPFILE: the archive to make and the item, each
# by its path from the folder the command stands in ("./NAME"), then the numbers of the getxattr,
# fgetxattr and statx calls and the value of O_TMPFILE, as the installer was built for this
# system. The archive is made there (O_EXCL, 0600, no link followed); its entries are named from
# the name of the item down, that of a folder ending with "/".
# Prints: "open" when every file of the item is readable by all and every folder may be listed by
# all, by the modes the walk proved and with no access list that could shut an account out, or
# "closed".
# Ends with: 0 when the archive holds the item whole; 1 when the item changed while it was walked,
# could not be read, or holds what no archive holds (a FIFO, a socket, a device); 2 when it holds a
# name that unzip would not write as it stands (unrestored-name.pl tells which). What it made
# stays at ARCHIVE either way: the command removes it.
#
# The walk, links never followed: it enters each folder and proves that "." is the folder that
# lstat found, and "." the folder it came from on the way back up; it reads the names of a folder
# before its entries are walked and again once they are, and the two must be the same. It
# opens each regular file O_NOFOLLOW|O_NONBLOCK (so that neither a link nor a FIFO put at its name
# meanwhile is followed or waited on) and proves the descriptor the file that lstat found, before
# and after reading it: the same file, of the size it had, ending where that size ends, and still
# at its name. statx looks at the name just after lstat, then at the descriptor before and after
# the reading, and each look gives the same device, inode, size, modification time and change
# time, to the nanosecond: a file rewritten in place at its size, its modification time put back,
# is told by its change time, which no one can put back.
# The target of a link is read by readlink, and the name still holds that link once it is. Each
# file is read once, in chunks, and written as it is read: deflated, or stored where deflate does
# not shrink it. Deflate stops as soon as what it gave reaches the size of the file, so no more
# than that size is ever written for it, and a file of more than a chunk, 64 KiB, is then read
# again, its looks the same as at the name; its CRC and sizes come from the bytes read, written
# into its local header once its data is written.
#
# Who may read the archive: "open" holds while every file proved may be read and every folder
# listed by its owner, its group and others, and neither has an access list beyond the three
# entries the bits stand for (system.posix_acl_access, read through the descriptor of a file or at
# "." once the walk stands in the folder), which could shut an account out that the bits let in.
# A list that cannot be read, for any reason but that it is not there or not supported, closes
# it too. The default list of a folder, which only its new entries would take, does not.
#
# The form: made by Unix (3.0), version needed 2.0 (4.5 for an entry or an archive with ZIP64),
# no flag, internal attributes 0, the whole mode (kind and permission bits) in the upper half of
# the external attributes, and two extra fields: the modification time (UT) and the owner and
# group ("ux", version 1, four bytes each). ZIP64, as unzip 6.0 reads it: an entry of 4 GiB or
# more has both sizes in its local ZIP64 field and in its central one; a local header at 4 GiB or
# beyond has its offset in its central one; 65,535 entries or more, or a directory that begins or
# ends past 4 GiB, add the ZIP64 end record and its locator before the end record. A name is its
# bytes as the walk read them: unzip writes the name of an entry from Unix as it stands in every
# locale, but one with bit 11 (UTF-8) beside these extra fields, in the C locale, as "#U" and the
# code point of each character beyond ASCII.
#
# Memory: the names of the folders being walked, and what is held of the archive and of its
# central directory (up to FLUSH bytes each); data goes a chunk at a time. The central directory
# goes into a file of its own as it grows, made O_TMPFILE (no name, 0600) in the folder the
# command stands in, and is copied into the archive at the end a piece at a time; where that file
# system makes no such file, it is held in memory. Time: each byte of the item is read once (twice for a large file that deflate does not
# shrink). Taint mode: no library or option variable of the environment changes it. It writes the
# archive alone; it changes its working folder alone.
# No single quote may appear in this file: the command embeds it in one.
use strict;
use warnings;
use Fcntl qw(S_IFMT S_IFDIR S_IFREG S_IFLNK O_RDONLY O_WRONLY O_RDWR O_CREAT O_EXCL O_NOFOLLOW O_NONBLOCK SEEK_SET);
use Errno qw(ENODATA EOPNOTSUPP);
use Compress::Raw::Zlib qw(crc32 Z_OK Z_FINISH MAX_WBITS);

use constant {CHUNK => 1 << 16, FLUSH => 1 << 18, MADE_BY => 0x031E, NEEDED => 20, NEEDED_ZIP64 => 45};
use constant {BIG => 0xFFFFFFFF, MANY => 0xFFFF};
# statx: no name but the descriptor (AT_EMPTY_PATH), the basic fields; an access list of the
# three entries that the bits stand for, after its version: 4 + 3 * 8 bytes.
use constant {FDCWD => -100, SYMLINK_NOFOLLOW => 0x100, EMPTY_PATH => 0x1000, BASIC_STATS => 0x7FF, BASE_LIST => 28};

# @unzip-names.pl@

sub changed { exit 1 }

my ($archive) = ($ARGV[0] // "") =~ m{\A(\./[^/]+)\z} or changed();
my ($top) = ($ARGV[1] // "") =~ m{\A\./([^/]+)\z} or changed();
my ($getxattr, $fgetxattr, $statx, $tmpfile) = map { /\A([0-9]+)\z/ ? $1 + 0 : changed() } @ARGV[2 .. 5];
sysopen(my $zip, $archive, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600) or changed();

# The archive as it is written: what is not yet written out is held, up to FLUSH bytes; WRITTEN
# bytes went before it.
my ($held, $written) = ("", 0);
sub out {
    $held .= $_[0];
    flush() if length $held >= FLUSH;
}
# write_all HANDLE BYTES: all of BYTES written.
sub write_all {
    my ($handle, $bytes) = @_;
    for (my $at = 0; $at < length $bytes;) {
        my $wrote = syswrite($handle, $bytes, length($bytes) - $at, $at) or changed();
        $at += $wrote;
    }
}
sub flush {
    write_all($zip, $held);
    $written += length $held;
    $held = "";
}
# at: where the next byte goes. The length of what is held is tainted with the names it holds.
sub at {
    my ($at) = ($written + length $held) =~ /\A([0-9]+)\z/;
    return $at;
}

# patch AT BYTES: BYTES in place of those at AT, already given to out.
sub patch {
    my ($at, $bytes) = @_;
    if ($at >= $written) {
        substr($held, $at - $written, length $bytes, $bytes);
        return;
    }
    flush();
    sysseek($zip, $at, SEEK_SET) or changed();
    syswrite($zip, $bytes) == length $bytes or changed();
    sysseek($zip, $written, SEEK_SET) or changed();
}

# back_to AT: what was written from AT on is dropped.
sub back_to {
    my ($at) = @_;
    if ($at >= $written) {
        substr($held, $at - $written, length($held) - ($at - $written), "");
        return;
    }
    $held = "";
    truncate($zip, $at) && sysseek($zip, $at, SEEK_SET) or changed();
    $written = $at;
}

# The central directory: what is held of it, up to FLUSH bytes, and the file it goes into (none
# where the file system makes no file without a name: it is then held whole); its size and its
# count of entries.
my ($central, $central_size, $count) = ("", 0, 0);
my $central_file;
sysopen($central_file, ".", $tmpfile | O_RDWR, 0600) or undef $central_file;
sub central {
    $central .= $_[0];
    $central_size += length $_[0];
    $count++;
    return unless $central_file && length $central >= FLUSH;
    write_all($central_file, $central);
    $central = "";
}
# copy_central: the central directory into the archive, a piece at a time.
sub copy_central {
    if ($central_file) {
        write_all($central_file, $central);
        $central = "";
        sysseek($central_file, 0, SEEK_SET) or changed();
        for (my $left = $central_size; $left > 0;) {
            my $piece = "";
            my $got = sysread($central_file, $piece, $left < FLUSH ? $left : FLUSH) or changed();
            $left -= $got;
            out($piece);
        }
        close($central_file);
    }
    out($central);
    undef $central;
}

# The one deflate stream that every file is written with, reset for each: making one takes far
# longer than deflating a small file. Level 4, not the default of zlib (6): on the many small
# text files of an application it deflates in some three fifths of the time, for an archive about
# 1% larger, and on data that does not shrink it gives up sooner; the installer waits for the
# archive, which is read again only should the previous version be wanted back.
my ($deflater, $made) = Compress::Raw::Zlib::Deflate->new(-Level => 4, -WindowBits => -MAX_WBITS(),
                                                          -AppendOutput => 1, -Bufsize => 1 << 16);
$made == Z_OK or changed();

# dos_time MTIME: the date and time fields of the headers, in local time (the UT field holds the
# time itself).
sub dos_time {
    my @t = localtime($_[0]);
    return (0, 1 << 5 | 1) if $t[5] < 80;
    return ($t[2] << 11 | $t[1] << 5 | $t[0] >> 1, ($t[5] - 80) << 9 | ($t[4] + 1) << 5 | $t[3]);
}

# entry NAME LOOK DATA: writes the entry NAME of the item (LOOK: what lstat and the proof found of
# it) whose data DATA writes: DATA is given the offset where the data begins and whether the
# sizes are ZIP64, and gives the method, the CRC and the compressed size, once it wrote the data.
sub entry {
    my ($name, $look, $data) = @_;
    my ($mode, $uid, $gid, $size, $mtime) = @$look[2, 4, 5, 7, 9];
    my $size64 = $size >= BIG;
    my ($time, $date) = dos_time($mtime);
    my $times = pack("v v C V", 0x5455, 5, 1, $mtime);
    my $owner = pack("v v C C V C V", 0x7875, 11, 1, 4, $uid, 4, $gid);
    my $local_zip64 = $size64 ? pack("v v Q< Q<", 0x0001, 16, $size, 0) : "";
    my $offset = at();
    my $needed = $size64 ? NEEDED_ZIP64 : NEEDED;
    out(pack("V v v v v v V V V v v", 0x04034B50, $needed, 0, 0, $time, $date, 0,
             $size64 ? (BIG, BIG) : (0, 0), length $name, length($times . $owner . $local_zip64))
        . $name . $times . $owner . $local_zip64);
    my ($method, $crc, $csize) = $data->(at(), $size64);
    # The fields that the data gave, in place.
    patch($offset + 8, pack("v", $method));
    if ($size64) {
        patch($offset + 14, pack("V", $crc));
        patch($offset + 30 + length($name . $times . $owner) + 4, pack("Q< Q<", $size, $csize));
    } else {
        patch($offset + 14, pack("V V V", $crc, $csize, $size));
    }
    my $offset64 = $offset >= BIG;
    my @zip64 = (($size64 ? ($size, $csize) : ()), ($offset64 ? $offset : ()));
    my $central_zip64 = @zip64 ? pack("v v", 0x0001, 8 * @zip64) . pack("Q<" x @zip64, @zip64) : "";
    $needed = NEEDED_ZIP64 if @zip64;
    central(pack("V v v v v v v V V V v v v v v V V", 0x02014B50, MADE_BY, $needed, 0, $method, $time, $date,
                 $crc, $size64 ? (BIG, BIG) : ($csize, $size), length $name,
                 length($times . $owner . $central_zip64), 0, 0, 0, $mode << 16, $offset64 ? BIG : $offset)
            . $name . $times . $owner . $central_zip64);
}

# deflated READ SIZE: the data that READ gives (a chunk a time, "" at the end) deflated into the
# archive: its CRC and compressed size; nothing once what deflate gave reaches SIZE, as soon as
# it does, so that no more than SIZE bytes are written for it.
sub deflated {
    my ($read, $size) = @_;
    $deflater->deflateReset() == Z_OK or changed();
    my ($crc, $csize, $out) = (crc32(""), 0, "");
    while (length(my $bytes = $read->())) {
        $crc = crc32($bytes, $crc);
        $deflater->deflate($bytes, $out) == Z_OK or changed();
        return if $csize + length $out >= $size;
        if (length $out >= CHUNK) {
            $csize += length $out;
            out($out);
            $out = "";
        }
    }
    $deflater->flush($out, Z_FINISH) == Z_OK or changed();
    $csize += length $out;
    return if $csize >= $size;
    out($out);
    return ($crc, $csize);
}

# stored READ: the data that READ gives written as it is: its CRC and size.
sub stored {
    my ($read) = @_;
    my ($crc, $size) = (crc32(""), 0);
    while (length(my $bytes = $read->())) {
        $crc = crc32($bytes, $crc);
        $size += length $bytes;
        out($bytes);
    }
    return ($crc, $size);
}

# data OPEN SIZE: the writer of the data of an entry of SIZE bytes that OPEN reads (it gives a
# reader of a chunk at a time, "" at the end): deflated, or stored where deflate does not shrink it.
# Data of a chunk at most is held, so that it is read once whichever way it is written.
sub data {
    my ($open, $size) = @_;
    return sub {
        my ($begins) = @_;
        if ($size <= CHUNK) {
            my ($read, $bytes) = ($open->(), "");
            while (length(my $chunk = $read->())) {
                $bytes .= $chunk;
            }
            my $given = $bytes;
            my ($crc, $csize) = deflated(sub { my $chunk = $given; $given = ""; return $chunk }, $size);
            return (8, $crc, $csize) if $csize;
            back_to($begins);
            out($bytes);
            return (0, crc32($bytes), $size);
        }
        my ($crc, $csize) = deflated($open->(), $size);
        return (8, $crc, $csize) if $csize;
        back_to($begins);
        my ($stored_crc, $stored) = stored($open->());
        $stored == $size or changed();
        return (0, $stored_crc, $size);
    };
}

# The walk finds every entry open to all while this holds.
my $open = 1;

# identity LSTAT: the device and inode that an lstat or stat gave.
sub identity { return "$_[0]:$_[1]" }

# look_at FOLDER NAME FLAGS: what statx finds of NAME in the folder FOLDER (a descriptor, or
# FDCWD), or of the open descriptor FOLDER itself (NAME empty, EMPTY_PATH): its identity (as
# identity gives it from lstat, the device made from its two numbers as the C library makes it),
# its kind and mode, its size, and its modification and change times to the nanosecond.
sub look_at {
    my ($folder, $name, $flags) = @_;
    my ($path, $look) = ("$name", "\0" x 256);
    syscall($statx, $folder, $path, $flags, BASIC_STATS, $look) == 0 or changed();
    my ($mode, $inode, $size, $ctime, $cnano, $mtime, $mnano, $major, $minor) =
        unpack("x28 S x2 Q< Q< x48 q< L< x4 q< L< x4 x8 L< L<", $look);
    my $device = ($major & 0xFFFFF000) << 32 | ($major & 0xFFF) << 8 | ($minor & 0xFFFFFF00) << 12 | ($minor & 0xFF);
    return ("$device:$inode", $mode, $size, "$mtime.$mnano $ctime.$cnano");
}

# closes_by_list CALL TARGET: the entry (through its descriptor, fgetxattr, or by its name,
# getxattr) has an access list that could shut an account out, or one that cannot be read.
sub closes_by_list {
    my ($call, $target) = @_;
    my $attribute = "system.posix_acl_access";
    my $length = syscall($call, $target, $attribute, undef, 0);
    return $length > BASE_LIST if $length >= 0;
    return $! != ENODATA && $! != EOPNOTSUPP;
}

# names: the names in the folder the program stands in, in the order that readdir gives them
# (which an unchanged folder keeps), each ending with NUL, which no name holds: one string, far
# smaller than a list of them. Each is taken out of taint as it is read: taint would give every
# name magic of its own, larger than most names.
sub names {
    opendir(my $folder, ".") or changed();
    my $names = "";
    while (defined(my $name = readdir($folder))) {
        $names .= ($name =~ /\A(.*)\z/s)[0] . "\0" if $name ne "." && $name ne "..";
    }
    closedir($folder);
    return $names;
}

# file NAME LOOK: a reader of the regular file at NAME, proven the file that lstat found (LOOK,
# with the times that statx found at the name beside it) before it reads and once it has read
# it all.
sub file {
    my ($name, $look) = @_;
    my $id = identity(@$look);
    sysopen(my $file, $name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK) or changed();
    my ($held_id, $mode, $size, $times) = look_at(fileno($file), "", EMPTY_PATH);
    ($mode & S_IFMT) == S_IFREG && $held_id eq $id && $size == $look->[7] && $times eq $look->[13] or changed();
    $open = 0 if $open && closes_by_list($fgetxattr, fileno($file));
    my ($left, $proven) = ($size, 0);
    return sub {
        return "" if $proven;
        # The last read asks for a byte more than is left, so that the same read tells a file that
        # grew from one that ends where its size ends.
        my $bytes = "";
        my $got = sysread($file, $bytes, $left <= CHUNK ? $left + 1 : CHUNK);
        defined $got && $got <= $left && ($got || !$left) or changed();
        $left -= $got;
        return $bytes if $left;
        my ($after_id, undef, $after_size, $after_times) = look_at(fileno($file), "", EMPTY_PATH);
        $after_id eq $id && $after_size == $size && $after_times eq $times && identity(lstat($name)) eq $id
            or changed();
        $proven = 1;
        return $bytes;
    };
}

# walk NAME PATH PARENT: the entry at NAME in the folder the program stands in (whose identity is
# PARENT, where a walk of a folder comes back to), named PATH in the archive.
sub walk {
    my ($name, $path, $parent) = @_;
    my @look = lstat($name) or changed();
    my $kind = $look[2] & S_IFMT;
    my $archived = $kind == S_IFDIR ? "$path/" : $path;
    exit 2 if unzip_name_refusal($archived);
    my $id = identity(@look);
    if ($kind == S_IFLNK) {
        my $target = readlink($name) // changed();
        identity(lstat($name)) eq $id or changed();
        $look[7] = length $target;
        entry($archived, \@look, data(sub { my $given = $target; return sub { my $bytes = $given; $given = ""; return $bytes } },
                                      length $target));
    } elsif ($kind == S_IFREG) {
        my ($named_id, $mode, $size, $times) = look_at(FDCWD, $name, SYMLINK_NOFOLLOW);
        $named_id eq $id && $mode == $look[2] && $size == $look[7] && index($times, "$look[9].") == 0 or changed();
        $look[13] = $times;
        $open = 0 if ($look[2] & 0444) != 0444;
        entry($archived, \@look, data(sub { file($name, \@look) }, $look[7]));
    } elsif ($kind == S_IFDIR) {
        $open = 0 if ($look[2] & 0555) != 0555;
        $look[7] = 0;
        entry($archived, \@look, sub { return (0, crc32(""), 0) });
        chdir($name) && identity(lstat(".")) eq $id or changed();
        my $here = ".";
        $open = 0 if $open && closes_by_list($getxattr, $here);
        my $names = names();
        for (my $at = 0; $at < length $names;) {
            my $end = index($names, "\0", $at);
            my $child = substr($names, $at, $end - $at);
            walk($child, "$path/$child", $id);
            $at = $end + 1;
        }
        names() eq $names or changed();
        chdir("..") && identity(lstat(".")) eq $parent or changed();
    } else {
        changed();
    }
}

walk($top, $top, identity(lstat(".")));

# The end: the central directory, then the ZIP64 end record and its locator where an archive of
# this size needs them, and the end record.
my $cd_offset = at();
copy_central();
my $cd_size = $central_size;
my $end64 = at();
if ($count >= MANY || $cd_offset >= BIG || $end64 >= BIG) {
    out(pack("V Q< v v V V Q< Q< Q< Q<", 0x06064B50, 44, MADE_BY, NEEDED_ZIP64, 0, 0, $count, $count, $cd_size, $cd_offset));
    out(pack("V V Q< V", 0x07064B50, 0, $end64, 1));
}
out(pack("V v v v v V V v", 0x06054B50, 0, 0, $count >= MANY ? (MANY, MANY) : ($count, $count),
         $cd_size >= BIG ? BIG : $cd_size, $cd_offset >= BIG ? BIG : $cd_offset, 0));
flush();
close($zip) or changed();
print $open ? "open\n" : "closed\n";
exit 0;
