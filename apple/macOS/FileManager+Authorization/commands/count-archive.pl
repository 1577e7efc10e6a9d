#!/usr/bin/perl -T
# Count: reads the ZIP archive PATH the one way that it and unzip read alike, and counts what
# unpacking it takes: its entries, each folder that their names imply (an inode each, and at most
# one partly used block each) and the bytes that they inflate to. Anything that two readers could
# take two ways is refused rather than interpreted.
#
# Arguments: PATH BYTES ENTRIES BLOCK: the room the unpacking may take, in bytes and in inodes
# ("-" where the file system counts none), and the block size of the file system.
# Prints "ENTRIES BYTES" (what the archive takes, the folders implied counted in ENTRIES) when it
# fits. Ends with: 0 when it fits; 3 when it would take more than the room; 2 when it is no
# archive read one way; 1 when it cannot be read.
#
# One reading: the end record ends the file (its comment, if any, is all that follows it) and is
# the last one there; no ZIP64 locator stands before it, and no field or extra field is of ZIP64,
# which this program does not read. The central directory ends where the end record begins and
# holds as many entries as it says. The entries tile the file from its first byte to the central
# directory, in its order: each local header agrees with its central entry (flags, method, CRC,
# sizes, name), and its data is stored or deflated, inflates to exactly its size with its CRC and
# ends exactly at its compressed size. No entry is encrypted, has a data descriptor or another
# name in an extra field. Names use "/" alone and are whole: no "\\", no NUL, not absolute, no
# empty, "." or ".." part, each shorter than PATH_MAX, none both a file and a folder, none twice;
# a name from a system other than Unix is ASCII, which unzip takes as it stands.
#
# Work and memory are linear in the archive and in what it inflates to: each byte is read once,
# the folders that names imply are walked once per name, and the sizes are judged before anything
# is inflated. Inflating is shared among a few processes, each with a descriptor of its own.
# No single quote may appear in this file: the command embeds it in one.
use strict;
use warnings;
use Compress::Raw::Zlib;

use constant {FITS => 0, UNREADABLE => 1, REFUSED => 2, TOO_LARGE => 3};
use constant {PATH_MAX => 4096, CHUNK => 1 << 20, WORKERS => 8};

my ($path) = ($ARGV[0] // "") =~ /\A(.+)\z/s or exit REFUSED;
my ($byte_room) = ($ARGV[1] // "") =~ /\A([0-9]+|-)\z/ or exit REFUSED;
my ($entry_room) = ($ARGV[2] // "") =~ /\A([0-9]+|-)\z/ or exit REFUSED;
my ($block) = ($ARGV[3] // "") =~ /\A([0-9]+)\z/ or exit REFUSED;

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
        $n or exit REFUSED;
    }
    return $got;
}

# The end record: the last one in its reach, ending the file.
exit REFUSED if $size < 22;
my $reach = $size < 65557 ? $size : 65557;
my $tail = read_at($file, $size - $reach, $reach);
my $at = rindex($tail, "PK\x05\x06");
exit REFUSED if $at < 0 || $at + 22 > $reach;
my ($disk, $cd_disk, $here, $count, $cd_size, $cd_offset, $comment) = unpack("x4 v v v v V V v", substr($tail, $at, 22));
my $end = $size - $reach + $at;
exit REFUSED if $end + 22 + $comment != $size;
exit REFUSED if $disk || $cd_disk || $here != $count;
exit REFUSED if $count == 0xFFFF || $cd_size == 0xFFFFFFFF || $cd_offset == 0xFFFFFFFF;
exit REFUSED if $cd_offset + $cd_size != $end;
exit REFUSED if $end >= 20 && read_at($file, $end - 20, 4) eq "PK\x06\x07";

# extra_ok EXTRA: the extra field is whole, and none of its parts changes what unzip reads (ZIP64
# sizes and offsets, a name of its own).
sub extra_ok {
    my ($extra) = @_;
    my $pos = 0;
    while ($pos < length $extra) {
        return 0 if $pos + 4 > length $extra;
        my ($id, $length) = unpack("v v", substr($extra, $pos, 4));
        return 0 if $id == 0x0001 || $id == 0x7075;
        $pos += 4 + $length;
    }
    return $pos == length $extra;
}

# The central directory, its entries in the order of their data. Each name walked once: %node
# gives each folder or file the number of its place, keyed by the number of its folder and its own
# part, so that what a name implies costs as much as the name.
my $cd = read_at($file, $cd_offset, $cd_size);
my ($pos, $bytes, @entries, %node, %kind) = (0, 0);
while ($pos < $cd_size) {
    exit REFUSED if $pos + 46 > $cd_size || substr($cd, $pos, 4) ne "PK\x01\x02";
    my ($host, $flags, $method, $crc, $csize, $usize, $nlen, $xlen, $clen, $start, $offset) =
        unpack("x5 C x2 v v x4 V V V v v v v x6 V", substr($cd, $pos, 46));
    exit REFUSED if $pos + 46 + $nlen + $xlen + $clen > $cd_size;
    my $name = substr($cd, $pos + 46, $nlen);
    exit REFUSED unless extra_ok(substr($cd, $pos + 46 + $nlen, $xlen));
    $pos += 46 + $nlen + $xlen + $clen;
    # Bit 1 and 2 tell how hard deflate worked, bit 11 that the name is UTF-8.
    exit REFUSED if $flags & ~0x0806 || $start;
    exit REFUSED if $csize == 0xFFFFFFFF || $usize == 0xFFFFFFFF || $offset == 0xFFFFFFFF;
    exit REFUSED unless $method == 8 || ($method == 0 && $csize == $usize);
    exit REFUSED if $nlen == 0 || $nlen >= PATH_MAX || $name =~ m{[\\\0]|\A/|//};
    exit REFUSED if $host != 3 && $name =~ /[^\x00-\x7F]/;
    my $folder = $name =~ s{/\z}{}r;
    exit REFUSED if $folder ne $name && ($usize || $csize);
    my @parts = split m{/}, $folder, -1;
    my $place = 0;
    for my $k (0 .. $#parts) {
        my $part = $parts[$k];
        exit REFUSED if $part eq "." || $part eq "..";
        # What the part names: 0 a file, 1 a folder that a longer name implies, 2 a folder entry.
        my $kind = $k < $#parts ? 1 : $folder ne $name ? 2 : 0;
        my $key = "$place/$part";
        if (my $known = $node{$key}) {
            exit REFUSED if !$kind || !$kind{$known} || $kind == 2 && $kind{$known} == 2;
            $place = $known;
            $kind{$place} = $kind if $kind == 2;
        } else {
            $place = $node{$key} = keys(%node) + 1;
            $kind{$place} = $kind;
        }
    }
    $bytes += $usize;
    push @entries, [$flags, $method, $crc, $csize, $usize, $name, $offset];
}
exit REFUSED if @entries != $count || !@entries;

# The room, judged by the sizes before any is inflated: each is proven below, or refused.
my $taken = keys %node;
exit TOO_LARGE if $entry_room ne "-" && $taken > $entry_room;
exit TOO_LARGE if $byte_room ne "-" && $bytes + $taken * $block > $byte_room;

# The data of entries FIRST to LAST (before it), which start at the offset of FIRST and end where
# the next entry, or the central directory, begins; read through a descriptor of its own. True
# when every local header agrees with its central entry and the data of every entry is exactly what
# it states.
sub entries_ok {
    my ($first, $last) = @_;
    open(my $handle, "<:raw", $path) or exit UNREADABLE;
    for my $i ($first .. $last - 1) {
        my ($flags, $method, $crc, $csize, $usize, $name, $offset) = @{$entries[$i]};
        my $next = $i + 1 < @entries ? $entries[$i + 1][6] : $cd_offset;
        my $header = read_at($handle, $offset, 30);
        return 0 if substr($header, 0, 4) ne "PK\x03\x04";
        my @local = unpack("x6 v v x4 V V V v v", $header);
        my ($lnlen, $lxlen) = @local[5, 6];
        return 0 if "@local[0 .. 4]" ne "$flags $method $crc $csize $usize";
        my $rest = read_at($handle, $offset + 30, $lnlen + $lxlen);
        return 0 if substr($rest, 0, $lnlen) ne $name || !extra_ok(substr($rest, $lnlen));
        return 0 if $offset + 30 + $lnlen + $lxlen + $csize != $next;
        return 0 unless data_ok($handle, $method, $crc, $csize, $usize);
    }
    return 1;
}

# data_ok HANDLE METHOD CRC CSIZE USIZE: the CSIZE bytes where HANDLE stands are stored or deflate
# to exactly USIZE bytes with the CRC, the stream ending at its last byte.
sub data_ok {
    my ($handle, $method, $crc, $csize, $usize) = @_;
    my ($left, $sum, $out_crc, $ended) = ($csize, 0, crc32(""), 0);
    my $inflater;
    if ($method == 8) {
        ($inflater) = Compress::Raw::Zlib::Inflate->new(-WindowBits => -MAX_WBITS(), -LimitOutput => 1,
                                                        -ConsumeInput => 1, -Bufsize => 1 << 16);
        $inflater or exit UNREADABLE;
    }
    while ($left > 0) {
        my $in = "";
        my $n = sysread($handle, $in, $left < CHUNK ? $left : CHUNK);
        defined $n or exit UNREADABLE;
        return 0 unless $n;
        $left -= $n;
        if (!$inflater) {
            $sum += $n;
            $out_crc = crc32($in, $out_crc);
            next;
        }
        return 0 if $ended;
        while (length $in && !$ended) {
            my ($out, $before) = ("", length $in);
            my $status = $inflater->inflate($in, $out);
            return 0 if !length $out && length $in == $before;
            $sum += length $out;
            return 0 if $sum > $usize;
            $out_crc = crc32($out, $out_crc);
            $ended = $status == Z_STREAM_END;
            return 0 if !$ended && $status != Z_OK && $status != Z_BUF_ERROR;
            return 0 if $ended && length $in;
        }
    }
    # What the last bytes leave in the window of the inflater comes out with no more input.
    while ($inflater && !$ended) {
        my ($in, $out) = ("", "");
        my $status = $inflater->inflate($in, $out);
        $sum += length $out;
        return 0 if $sum > $usize || !length $out && $status != Z_STREAM_END;
        $out_crc = crc32($out, $out_crc);
        $ended = $status == Z_STREAM_END;
        return 0 if !$ended && $status != Z_OK && $status != Z_BUF_ERROR;
    }
    return $sum == $usize && $out_crc == $crc;
}

# The first entry begins the file; each ends where the next begins (entries_ok).
exit REFUSED if $entries[0][6] != 0;

# The entries shared among the workers in runs of about equal packed bytes, in order.
my $workers = @entries < WORKERS ? @entries : WORKERS;
my ($share, @runs) = ($cd_offset / $workers, 0);
for my $i (1 .. $#entries) {
    push @runs, $i if @runs < $workers && $entries[$i][6] >= $share * @runs;
}
push @runs, scalar @entries;
my (@kids, @pids);
for my $k (0 .. $#runs - 1) {
    my $kid = open(my $from, "-|") // exit UNREADABLE;
    if (!$kid) {
        print entries_ok($runs[$k], $runs[$k + 1]) ? "whole\n" : "not\n";
        exit FITS;
    }
    push @kids, $from;
    push @pids, $kid;
}
# The first worker that finds its entries not whole ends the others.
for my $from (@kids) {
    my $said = <$from> // "";
    next if close($from) && $said eq "whole\n";
    kill "KILL", @pids;
    exit REFUSED;
}
print "$taken $bytes\n";
exit FITS;
