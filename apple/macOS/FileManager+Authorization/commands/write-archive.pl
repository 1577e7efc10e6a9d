# Write an archive: the superuser walks the item and writes each entry into a new archive as it
# reads it, in the one form that unzip restores exactly, so that what is kept of the item is what
# the superuser read of it, whoever else may change the item meanwhile. The archive command runs
# it as the superuser; nothing of another account takes part.
#
# Arguments: ARCHIVE ITEM GETXATTR FGETXATTR STATX TMPFILE BEGAN: the archive to make and the
# item, each by its path from the folder the command stands in ("./NAME"), then the numbers of the
# getxattr, fgetxattr and statx calls and the value of O_TMPFILE, as the installer was built for
# this system, and the moment just before the walk began as the file system of that folder stamped
# it ("SECONDS.NANOSECONDS"). The archive is made there (O_EXCL, 0600, no link followed); its
# entries are named from the name of the item down, that of a folder ending with "/".
# Prints: "open" when every file of the item is readable by all and every folder may be listed by
# all, by the modes the walk proved and with no access list that could shut an account out, and
# each of them was proven so while it was read (see below), or "closed".
# Ends with: 0 when the archive holds the item whole; 1 when the item changed while it was walked,
# could not be read, or holds what no archive holds (a FIFO, a socket, a device); 2 when it holds a
# name that unzip would not write as it stands (unrestored-name.pl tells which). What it made
# stays at ARCHIVE either way: the command removes it.
#
# The walk, links never followed: statx looks at each entry at its name once, and that look gives
# every field of its entry. The walk enters each folder and proves that "." is the folder that
# the look found, unchanged, and "." the folder it came from on the way back up; it reads the
# names of a folder before its entries are walked and again once they are, and the two must be
# the same; before it leaves a folder it looks at it again, and its mode, its times and its
# access list must be those of the way in, so that a folder proved open stays so while what it
# holds is read. It opens each regular file O_NOFOLLOW|O_NONBLOCK (so that neither a link nor a
# FIFO put at its name meanwhile is followed or waited on) and proves the descriptor the file
# that the look found, before and after reading it, ending where that size ends, and the name
# still that file. Each look gives the same device, inode, mode, size, modification time and
# change time, to the nanosecond: a file rewritten in place at its size, its modification time
# put back, is told by its change time, which no one can put back.
# The target of a link is read by readlink, and the name still holds that link, unchanged, once
# it is. Each file is read once, in chunks, and written as it is read: deflated, or stored where
# deflate does not shrink it. Deflate stops as soon as what it gave reaches the size of the file,
# so no more than that size is ever written for it, and a file of more than a chunk, 64 KiB, is
# then read again, its looks the same as at the name; its CRC and sizes come from the bytes read,
# written into its local header once its data is written (before it, for a file of a chunk at
# most, which is held).
#
# Who may read the archive: "open" holds while every file proved may be read and every folder
# listed by its owner, its group and others, and neither has an access list beyond the three
# entries the bits stand for (system.posix_acl_access, read through the descriptor of a file or at
# "." once the walk stands in the folder), which could shut an account out that the bits let in.
# A list that cannot be read, for any reason but that it is not there or not supported, closes
# it too. The default list of a folder, which only its new entries would take, does not.
# A look proves its entry unchanged only as far as a change moves its change time, and a change
# in the same tick as the change time that the look holds leaves it as it was. Where the file
# system keeps whole seconds (ext4 with inodes of 128 bytes), the owner of a folder or file may
# close it and open it again within the second in which it last changed it, every field the same.
# So a file or folder whose change time is a whole second not before the second of BEGAN (one
# changed once the walk began) is proven open by no look, and closes the archive; the removal
# keeps such an item whole, as it keeps any item changed once the walk began (trash-by-deleting.sh).
# Nothing changed before BEGAN shares its second, so an item left alone meanwhile is judged by its
# modes and lists alone. Where the file system keeps nanoseconds, a change time of a whole second
# is all but never met, and would only close the archive.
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
# Memory: the names of the folders being walked, each held once (read again, they are compared
# as they are read), and what is held of the archive and of its central directory (up to FLUSH
# bytes each); data goes a chunk at a time. The central directory goes into a file of its own as
# it grows, made O_TMPFILE (no name, 0600) in the folder the command stands in, and is copied into
# the archive at the end a piece at a time; where that file system makes no such file, it is held
# in memory. Time: each byte of the item is read once (twice for a large file that deflate does
# not shrink). Taint mode: no library or option variable of the environment changes it. It
# writes the archive alone; it changes its working folder alone.
# No single quote may appear in this file: the command embeds it in one.
use strict;
use warnings;
use Fcntl qw(S_IFMT S_IFDIR S_IFREG S_IFLNK O_RDONLY O_WRONLY O_RDWR O_CREAT O_EXCL O_NOFOLLOW O_NONBLOCK SEEK_SET);
use POSIX ();
use Compress::Raw::Zlib qw(crc32 Z_OK Z_FINISH MAX_WBITS);

use constant {CHUNK => 1 << 16, FLUSH => 1 << 18, MADE_BY => 0x031E, NEEDED => 20, NEEDED_ZIP64 => 45};
use constant {BIG => 0xFFFFFFFF, MANY => 0xFFFF};
# statx: no name but the descriptor (AT_EMPTY_PATH), the basic fields; an access list of the
# three entries that the bits stand for, after its version: 4 + 3 * 8 bytes.
use constant {FDCWD => -100, SYMLINK_NOFOLLOW => 0x100, EMPTY_PATH => 0x1000, BASIC_STATS => 0x7FF, BASE_LIST => 28};

# @unzip-names.pl@

# @access-list.pl@

sub changed { exit 1 }

my ($archive) = ($ARGV[0] // "") =~ m{\A(\./[^/]+)\z} or changed();
my ($top) = ($ARGV[1] // "") =~ m{\A\./([^/]+)\z} or changed();
my ($getxattr, $fgetxattr, $statx, $tmpfile) = map { /\A([0-9]+)\z/ ? $1 + 0 : changed() } @ARGV[2 .. 5];
my ($began) = ($ARGV[6] // "") =~ /\A([0-9]+)\.[0-9]{9}\z/ or changed();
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
# at: where the next byte goes.
sub at { return $written + length $held }

# untainted AT: the offset AT, which the length of what is held taints with the names it holds,
# out of taint, for a seek.
sub untainted { return ($_[0] =~ /\A([0-9]+)\z/)[0] }

# patch AT BYTES: BYTES in place of those at AT, already given to out.
sub patch {
    my ($at, $bytes) = (untainted($_[0]), $_[1]);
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
    my ($at) = untainted($_[0]);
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
# longer than deflating a small file. Level 1, not the default of zlib (6): on the many small
# text files of an application it deflates in some half of the time, for an archive some 6%
# larger, and on data that does not shrink it gives up sooner; the installer waits for the
# archive, which is read again only should the previous version be wanted back.
my ($deflater, $made) = Compress::Raw::Zlib::Deflate->new(-Level => 1, -WindowBits => -MAX_WBITS(),
                                                          -AppendOutput => 1, -Bufsize => 1 << 16);
$made == Z_OK or changed();

# dos_time MTIME: the date and time fields of the headers, in local time (the UT field holds the
# time itself), those of the last entry again where its modification time was the same second. TZ
# names the file that the C library reads for local time when TZ is not set, so that it reads it
# once, not again for each entry.
$ENV{TZ} = ":/etc/localtime";
my ($dos_of, @dos) = ("");
sub dos_time {
    return @dos if $_[0] eq $dos_of;
    $dos_of = $_[0];
    my @t = localtime($_[0]);
    @dos = $t[5] < 80 ? (0, 1 << 5 | 1) : ($t[2] << 11 | $t[1] << 5 | $t[0] >> 1, ($t[5] - 80) << 9 | ($t[4] + 1) << 5 | $t[3]);
    return @dos;
}

# entry NAME MODE UID GID SIZE MTIME DATA: writes the entry NAME of the item, of the mode, owner,
# group, size and modification time that its look found. DATA is what was read of it, whole:
# [METHOD, CRC, CSIZE, BYTES]; or what writes it: given the offset where the data begins, it
# writes the data and gives the method, the CRC and the compressed size, which go into the local
# header once the data is written.
sub entry {
    my ($name, $mode, $uid, $gid, $size, $mtime, $data) = @_;
    my $size64 = $size >= BIG;
    my ($time, $date) = dos_time($mtime);
    my $extra = pack("v v C V v v C C V C V", 0x5455, 5, 1, $mtime, 0x7875, 11, 1, 4, $uid, 4, $gid);
    my $local_zip64 = $size64 ? pack("v v Q< Q<", 0x0001, 16, $size, 0) : "";
    my $offset = at();
    my $needed = $size64 ? NEEDED_ZIP64 : NEEDED;
    my ($method, $crc, $csize, $bytes) = ref $data eq "ARRAY" ? @$data : (0, 0, 0, "");
    out(pack("V v v v v v V V V v v", 0x04034B50, $needed, 0, $method, $time, $date, $crc,
             $size64 ? (BIG, BIG) : ($csize, $size), length $name, length($extra . $local_zip64))
        . $name . $extra . $local_zip64 . $bytes);
    if (ref $data eq "CODE") {
        ($method, $crc, $csize) = $data->(at());
        # The fields that the data gave, in place.
        patch($offset + 8, pack("v", $method));
        if ($size64) {
            patch($offset + 14, pack("V", $crc));
            patch($offset + 30 + length($name . $extra) + 4, pack("Q< Q<", $size, $csize));
        } else {
            patch($offset + 14, pack("V V V", $crc, $csize, $size));
        }
    }
    my $offset64 = $offset >= BIG;
    my @zip64 = (($size64 ? ($size, $csize) : ()), ($offset64 ? $offset : ()));
    my $central_zip64 = @zip64 ? pack("v v", 0x0001, 8 * @zip64) . pack("Q<" x @zip64, @zip64) : "";
    $needed = NEEDED_ZIP64 if @zip64;
    central(pack("V v v v v v v V V V v v v v v V V", 0x02014B50, MADE_BY, $needed, 0, $method, $time, $date,
                 $crc, $size64 ? (BIG, BIG) : ($csize, $size), length $name,
                 length($extra . $central_zip64), 0, 0, 0, $mode << 16, $offset64 ? BIG : $offset)
            . $name . $extra . $central_zip64);
}

# whole BYTES SIZE: the data of an entry of SIZE bytes, read whole: deflated where deflate
# shrinks it, else stored.
sub whole {
    my ($bytes, $size) = @_;
    $deflater->deflateReset() == Z_OK or changed();
    my $out = "";
    $deflater->deflate($bytes, $out) == Z_OK && $deflater->flush($out, Z_FINISH) == Z_OK or changed();
    return length $out < $size ? [8, crc32($bytes), length $out, $out] : [0, crc32($bytes), $size, $bytes];
}

# The walk finds every entry open to all while this holds.
my $open = 1;

# look_at FOLDER NAME FLAGS: the record that statx gives of NAME in the folder FOLDER (a
# descriptor, or FDCWD), or of the open descriptor FOLDER itself (NAME empty, EMPTY_PATH).
sub look_at {
    my ($folder, $name, $flags) = @_;
    my ($path, $look) = ("$name", "\0" x 256);
    syscall($statx, $folder, $path, $flags, BASIC_STATS, $look) == 0 or changed();
    return $look;
}

# held LOOK: what of a look proves the entry the same and unchanged: its mode, inode and size, its
# change and modification times to the nanosecond, and its device; not its access time, which
# the walk moves by reading.
use constant HELD => "x28 a2 x2 a16 x48 a12 x4 a12 x12 a8";
sub held { return join("", unpack(HELD, $_[0])) }

# held_at FOLDER NAME FLAGS: what held gives of the look that look_at takes.
sub held_at { return join("", unpack(HELD, look_at(@_))) }

# identity LOOK: its inode and device.
sub identity { return join("", unpack("x32 a8 x96 a8", $_[0])) }

# closes_by_list CALL TARGET: the entry (through its descriptor, fgetxattr, or by its name,
# getxattr) has an access list that could shut an account out, or one that cannot be read.
sub closes_by_list {
    my $list = access_list(@_);
    return !defined $list || length $list > BASE_LIST;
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

# same_names NAMES: the names of the folder the program stands in, read again, are NAMES (as
# names gave them), each compared as it is read, so that the names are held once.
sub same_names {
    my ($names) = @_;
    opendir(my $folder, ".") or changed();
    my $at = 0;
    while (defined(my $name = readdir($folder))) {
        next if $name eq "." || $name eq "..";
        substr($names, $at, length($name) + 1) eq "$name\0" or changed();
        $at += length($name) + 1;
    }
    closedir($folder);
    $at == length $names or changed();
}

# read_file NAME HELD SIZE [EACH]: reads the regular file at NAME, a chunk at a time, each given to
# EACH, which says whether to go on. The descriptor is proven the file whose look HELD is (see
# held) before it reads and once it has read SIZE bytes, and the name still that file, unchanged.
# True when it read it all; without EACH, the bytes it read.
sub read_file {
    my ($name, $held, $size, $each) = @_;
    my $all = "";
    my $file = POSIX::open($name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK) // changed();
    held_at($file, "", EMPTY_PATH) eq $held or changed();
    $open = 0 if $open && closes_by_list($fgetxattr, $file);
    for (my $left = $size; ;) {
        # The last read asks for a byte more than is left, so that the same read tells a file that
        # grew from one that ends where its size ends. A read at the end gives "0 but true", which
        # only a number tells from a read of some bytes.
        my $got = POSIX::read($file, my $bytes, $left <= CHUNK ? $left + 1 : CHUNK);
        defined $got && $got <= $left && ($got > 0 || !$left) or changed();
        $left -= $got;
        if (!$each) {
            $all .= $bytes;
        } elsif (!$each->($bytes)) {
            POSIX::close($file);
            return 0;
        }
        next if $left;
        held_at($file, "", EMPTY_PATH) eq $held && held_at(FDCWD, $name, SYMLINK_NOFOLLOW) eq $held
            or changed();
        POSIX::close($file);
        return $each ? 1 : $all;
    }
}

# streamed NAME HELD SIZE: the writer of the data of the regular file of more than a chunk at
# NAME (see read_file), deflated into the archive as it is read, with its CRC; deflate stops as
# soon as what it gave reaches SIZE, so that no more than SIZE bytes are written for it, and the
# file is then read again and stored.
sub streamed {
    my ($name, $held, $size) = @_;
    return sub {
        my ($begins) = @_;
        $deflater->deflateReset() == Z_OK or changed();
        my ($crc, $csize, $out) = (crc32(""), 0, "");
        my $read = read_file($name, $held, $size, sub {
            $crc = crc32($_[0], $crc);
            $deflater->deflate($_[0], $out) == Z_OK or changed();
            return 0 if $csize + length $out >= $size;
            if (length $out >= CHUNK) {
                $csize += length $out;
                out($out);
                $out = "";
            }
            return 1;
        });
        if ($read) {
            $deflater->flush($out, Z_FINISH) == Z_OK or changed();
            $csize += length $out;
            if ($csize < $size) {
                out($out);
                return (8, $crc, $csize);
            }
        }
        back_to($begins);
        $crc = crc32("");
        read_file($name, $held, $size, sub { $crc = crc32($_[0], $crc); out($_[0]); return 1 }) or changed();
        return (0, $crc, $size);
    };
}

# walk NAME PATH PARENT: the entry at NAME in the folder the program stands in (whose identity is
# PARENT, where a walk of a folder comes back to), named PATH in the archive.
sub walk {
    my ($name, $path, $parent) = @_;
    my $look = look_at(FDCWD, $name, SYMLINK_NOFOLLOW);
    my ($uid, $gid, $mode, $size, $ctime, $cnano, $mtime) = unpack("x20 L< L< S< x10 Q< x48 q< L< x4 q<", $look);
    # A change made after a look in the tick of the change time that the look holds leaves every
    # field as it was: where the file system keeps whole seconds, an entry changed once the walk
    # began (its change time a whole second, not before the second of BEGAN) is proven open by no
    # look.
    my $unproven = !$cnano && $ctime >= $began;
    my $kind = $mode & S_IFMT;
    my $archived = $kind == S_IFDIR ? "$path/" : $path;
    exit 2 if unzip_name_refusal($archived);
    my $held = held($look);
    if ($kind == S_IFLNK) {
        my $target = readlink($name) // changed();
        held_at(FDCWD, $name, SYMLINK_NOFOLLOW) eq $held or changed();
        entry($archived, $mode, $uid, $gid, length $target, $mtime, whole($target, length $target));
    } elsif ($kind == S_IFREG) {
        $open = 0 if ($mode & 0444) != 0444 || $unproven;
        if ($size > CHUNK) {
            entry($archived, $mode, $uid, $gid, $size, $mtime, streamed($name, $held, $size));
            return;
        }
        entry($archived, $mode, $uid, $gid, $size, $mtime, whole(read_file($name, $held, $size), $size));
    } elsif ($kind == S_IFDIR) {
        $open = 0 if ($mode & 0555) != 0555 || $unproven;
        entry($archived, $mode, $uid, $gid, 0, $mtime, [0, crc32(""), 0, ""]);
        # The folder is proven open, and the one that its look found, from the moment the walk
        # enters it until it leaves it: its mode, access list and times the same on the way out.
        chdir($name) && held_at(FDCWD, ".", 0) eq $held or changed();
        my $here = ".";
        $open = 0 if $open && closes_by_list($getxattr, $here);
        my $names = names();
        my $id = identity($look);
        for (my $at = 0; $at < length $names;) {
            my $end = index($names, "\0", $at);
            my $child = substr($names, $at, $end - $at);
            walk($child, "$path/$child", $id);
            $at = $end + 1;
        }
        same_names($names);
        held_at(FDCWD, ".", 0) eq $held && !($open && closes_by_list($getxattr, $here)) or changed();
        chdir("..") && identity(look_at(FDCWD, ".", 0)) eq $parent or changed();
    } else {
        changed();
    }
}

walk($top, $top, identity(look_at(FDCWD, ".", 0)));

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
