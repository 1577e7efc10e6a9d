# Prove an archive: whether the archive that zip wrote holds every entry of the item and nothing
# more, each of its kind (folder, file, link), a file with exactly the bytes and a link with
# exactly the target that the superuser reads in the item now. The archive command runs it as the
# superuser once zip has ended, whichever account zip ran as, and whatever that account made its
# zip write: the item goes only once this holds, so that its archive is never the only copy of
# less than it held.
#
# Arguments: ARCHIVE ITEM: the archive, and the item by its path from the folder the command
# stands in ("./NAME"). The archive names its entries from the name of the item down, as zip
# names them (the leading "./" dropped, the name of a folder ending with "/").
# Ends with: 0 when the two are the same; 1 when they differ, or the archive cannot be read the one
# way that zip writes it into a file.
#
# One reading, as the count reads a download: the end record ends the file (its comment, if any, is
# all that follows it), and the central directory ends where it begins and holds as many entries
# as it says. The entries tile the file from its first byte to the central directory, in its
# order, so that each byte of the archive is in one entry at most: each local header agrees with
# its central entry (flags, method, CRC, sizes, name), and its data, stored or deflated, ends
# exactly at its compressed size. zip writes no data descriptor into a file and ZIP64 only past
# 4 GiB or 65,535 entries, so neither is read: an item that needs them is not archived. From Unix
# alone, each entry a folder (its name ending with "/", no data), a regular file or a link.
#
# Then the item, walked as the superuser, links never followed: it enters each folder and proves
# that "." is the folder that lstat found; it opens each regular file (O_NOFOLLOW, O_NONBLOCK, so
# that neither a link nor a FIFO put at its name meanwhile is followed or waited on) and proves the
# descriptor the file that lstat found, before and after reading it; the target of a link is read by
# readlink. Each entry is compared with its archive entry: of the same kind and size, before
# anything of the archive is inflated; then its data, inflated in chunks and never past the size,
# is exactly the bytes read from the file or the target of the link, ending with its CRC. Each entry of
# the archive is met once, and none is left over. A FIFO, a socket or a device in the item is held
# by no archive.
#
# Memory: the central directory, and for each entry its name with the few fields that find its data
# again; data is read a chunk at a time, and the target of a link is shorter than PATH_MAX. Time: each
# byte of the archive and of the item is read once. Taint mode: no library or option variable of
# the environment changes it. It writes nothing; it changes its working folder alone.
use strict;
use warnings;
use Fcntl qw(S_IFMT S_IFDIR S_IFREG S_IFLNK O_RDONLY O_NOFOLLOW O_NONBLOCK);
use Compress::Raw::Zlib qw(crc32 Z_OK Z_STREAM_END Z_BUF_ERROR MAX_WBITS);

use constant {PATH_MAX => 4096, CHUNK => 1 << 18, UNIX => 3};

sub differ { exit 1 }

my ($archive) = ($ARGV[0] // "") =~ m{\A(\./[^/]+)\z} or differ();
my ($top) = ($ARGV[1] // "") =~ m{\A\./([^/]+)\z} or differ();
open(my $zip, "<:raw", $archive) or differ();
my $zip_size = -s $zip;
$zip_size >= 22 or differ();

# read_at OFFSET LENGTH: exactly that many bytes of the archive, or the proof fails.
sub read_at {
    my ($offset, $length) = @_;
    sysseek($zip, $offset, 0) or differ();
    my $bytes = "";
    while (length($bytes) < $length) {
        my $got = sysread($zip, $bytes, $length - length($bytes), length($bytes));
        differ() unless $got;
    }
    return $bytes;
}

# The end record: the last one in its reach, ending the file.
my $reach = $zip_size < 65557 ? $zip_size : 65557;
my $tail = read_at($zip_size - $reach, $reach);
my $at = rindex($tail, "PK\x05\x06");
$at >= 0 && $at + 22 <= $reach or differ();
my ($disk, $cd_disk, $here, $count, $cd_size, $cd_offset, $comment) = unpack("x4 v v v v V V v", substr($tail, $at, 22));
undef $tail;
my $end = $zip_size - $reach + $at;
$end + 22 + $comment == $zip_size && !$disk && !$cd_disk && $here == $count && $count or differ();
$count != 0xFFFF && $cd_size != 0xFFFFFFFF && $cd_offset != 0xFFFFFFFF && $cd_offset + $cd_size == $end or differ();
differ() if $end >= 20 && read_at($end - 20, 4) eq "PK\x06\x07";
my $cd = read_at($cd_offset, $cd_size);

# extra_whole EXTRA: the extra field is whole, and none of it is of ZIP64.
sub extra_whole {
    my ($extra) = @_;
    my $pos = 0;
    while ($pos < length $extra) {
        return 0 if $pos + 4 > length $extra;
        my ($id, $length) = unpack("v v", substr($extra, $pos, 4));
        return 0 if $id == 0x0001 || $pos + 4 + $length > length $extra;
        $pos += 4 + $length;
    }
    return 1;
}

# Each entry by its name (that of a folder without its "/"): its kind, method, CRC, sizes and where its
# data begins, packed.
my %entries;
my ($pos, $next) = (0, 0);
for (1 .. $count) {
    $pos + 46 <= $cd_size && substr($cd, $pos, 4) eq "PK\x01\x02" or differ();
    my ($host, $flags, $method, $crc, $csize, $usize, $nlen, $xlen, $clen, $start, $attributes, $offset) =
        unpack("x5 C x2 v v x4 V V V v v v v x2 V V", substr($cd, $pos, 46));
    $pos + 46 + $nlen + $xlen + $clen <= $cd_size or differ();
    my $name = substr($cd, $pos + 46, $nlen);
    extra_whole(substr($cd, $pos + 46 + $nlen, $xlen)) or differ();
    $pos += 46 + $nlen + $xlen + $clen;
    # Bit 1 and 2 tell how hard deflate worked, bit 11 that the name is UTF-8; any other flag
    # (encryption, a data descriptor) is none that zip writes into a file.
    $host == UNIX && !($flags & ~0x0806) && !$start or differ();
    $method == 8 || ($method == 0 && $csize == $usize) or differ();
    $csize != 0xFFFFFFFF && $usize != 0xFFFFFFFF or differ();

    # The local header, where the entry before it ended.
    $offset == $next or differ();
    my $header = read_at($offset, 30);
    my ($signature, $lflags, $lmethod, $lcrc, $lcsize, $lusize, $lnlen, $lxlen) =
        unpack("a4 x2 v v x4 V V V v v", $header);
    $signature eq "PK\x03\x04" && $lflags == $flags && $lmethod == $method or differ();
    $lcrc == $crc && $lcsize == $csize && $lusize == $usize && $lnlen == $nlen or differ();
    my $rest = read_at($offset + 30, $lnlen + $lxlen);
    substr($rest, 0, $lnlen) eq $name && extra_whole(substr($rest, $lnlen)) or differ();
    my $data = $offset + 30 + $lnlen + $lxlen;
    $next = $data + $csize;
    $next <= $cd_offset or differ();

    my $kind = ($attributes >> 16) & S_IFMT;
    my $folder = $name =~ s{/\z}{}r;
    if ($kind == S_IFDIR) {
        $folder ne $name && $csize == 0 or differ();
    } else {
        $folder eq $name && ($kind == S_IFREG || $kind == S_IFLNK) or differ();
        differ() if $kind == S_IFLNK && $usize >= PATH_MAX;
    }
    differ() if exists $entries{$folder};
    $entries{$folder} = pack("V C V V V Q<", $kind, $method, $crc, $csize, $usize, $data);
}
$pos == $cd_size && $next == $cd_offset or differ();
undef $cd;

# entry NAME KIND SIZE: the archive entry of that name, once, of that kind and size: its method,
# CRC, compressed size and where its data begins. Met, it is no longer looked for.
sub entry {
    my ($name, $kind, $size) = @_;
    my $packed = delete $entries{$name} // differ();
    my ($archived, $method, $crc, $csize, $usize, $data) = unpack("V C V V V Q<", $packed);
    $archived == $kind && $usize == $size or differ();
    return ($method, $crc, $csize, $data);
}

# inflater: the one raw inflate stream that every deflated entry is read with, reset for each:
# making one takes far longer than inflating a small file.
my $raw_inflater;
sub inflater {
    return $raw_inflater if $raw_inflater;
    my $status;
    ($raw_inflater, $status) = Compress::Raw::Zlib::Inflate->new(-WindowBits => -MAX_WBITS(), -LimitOutput => 1,
                                                                 -ConsumeInput => 1, -Bufsize => 1 << 16);
    $status == Z_OK or differ();
    return $raw_inflater;
}

# same_data METHOD CRC CSIZE DATA SIZE READ: the data of the entry, stored or deflated, is exactly the
# SIZE bytes that READ gives as asked for them (a length each time), with the CRC, and its
# deflate stream ends with its last byte. Nothing is inflated past SIZE.
sub same_data {
    my ($method, $crc, $csize, $data, $size, $read) = @_;
    sysseek($zip, $data, 0) or differ();
    my ($left, $sum, $sum_crc, $ended) = ($csize, 0, crc32(""), $method == 0);
    my ($inflater, $status);
    if ($method == 8) {
        $inflater = inflater();
        $inflater->inflateReset() == Z_OK or differ();
    }
    # take BYTES: what came out of the archive is what READ gives, within SIZE.
    my $take = sub {
        my ($bytes) = @_;
        $sum += length $bytes;
        $sum <= $size && $read->(length $bytes) eq $bytes or differ();
        $sum_crc = crc32($bytes, $sum_crc);
    };
    while ($left > 0 || !$ended) {
        my $in = "";
        if ($left > 0) {
            defined sysread($zip, $in, $left < CHUNK ? $left : CHUNK) or differ();
            length $in or differ();
            $left -= length $in;
        }
        if (!$inflater) {
            $take->($in);
            next;
        }
        differ() if $ended;
        # One step at a time: each gives at most a buffer of output, and one that neither takes
        # input nor gives output before the end of the stream cannot end it.
        do {
            my ($out, $before) = ("", length $in);
            $status = $inflater->inflate($in, $out);
            $status == Z_OK || $status == Z_STREAM_END || $status == Z_BUF_ERROR or differ();
            length $out || length $in < $before || $status == Z_STREAM_END or differ();
            $take->($out);
            $ended = $status == Z_STREAM_END;
        } while (length $in && !$ended);
        differ() if length $in;
    }
    $sum == $size && $sum_crc == $crc or differ();
}

# identity LSTAT: the device and inode that an lstat or stat gave.
sub identity { return "$_[0]:$_[1]" }

# walk NAME PATH FOLDER: the entry at NAME in the folder the program stands in (whose identity is
# FOLDER, where a walk of a folder comes back to), as the archive names it (PATH).
sub walk {
    my ($name, $path, $parent) = @_;
    my @look = lstat($name) or differ();
    my $kind = $look[2] & S_IFMT;
    my $id = identity(@look);
    if ($kind == S_IFLNK) {
        my $target = readlink($name) // differ();
        my ($method, $crc, $csize, $data) = entry($path, S_IFLNK, length $target);
        identity(lstat($name)) eq $id or differ();
        my $given = 0;
        same_data($method, $crc, $csize, $data, length $target, sub {
            my $bytes = substr($target, $given, $_[0]);
            $given += $_[0];
            return $bytes;
        });
    } elsif ($kind == S_IFREG) {
        sysopen(my $file, $name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK) or differ();
        my @held = stat($file) or differ();
        ($held[2] & S_IFMT) == S_IFREG && identity(@held) eq $id or differ();
        my ($method, $crc, $csize, $data) = entry($path, S_IFREG, $held[7]);
        same_data($method, $crc, $csize, $data, $held[7], sub {
            my ($length, $bytes) = ($_[0], "");
            while (length $bytes < $length) {
                my $got = sysread($file, $bytes, $length - length $bytes, length $bytes);
                differ() unless $got;
            }
            return $bytes;
        });
        my $more = "";
        defined sysread($file, $more, 1) && !length $more or differ();
        my @after = stat($file) or differ();
        identity(@after) eq $id && $after[7] == $held[7] && identity(lstat($name)) eq $id or differ();
    } elsif ($kind == S_IFDIR) {
        entry($path, S_IFDIR, 0);
        chdir($name) && identity(lstat(".")) eq $id or differ();
        opendir(my $folder, ".") or differ();
        while (defined(my $child = readdir($folder))) {
            next if $child eq "." || $child eq "..";
            walk($child =~ /\A(.*)\z/s, "$path/$child", $id);
        }
        closedir($folder);
        chdir("..") && identity(lstat(".")) eq $parent or differ();
    } else {
        differ();
    }
}

walk($top, $top, identity(lstat(".")));
differ() if %entries;
exit 0;
