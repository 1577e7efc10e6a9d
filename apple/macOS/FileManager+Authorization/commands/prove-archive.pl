# Prove an archive: whether the archive that zip wrote holds every entry of the item and nothing
# more, each of its kind (folder, file, link), a file of its size and a link with its target, as
# the superuser reads them now. The archive command runs it as the superuser once zip has ended,
# whichever account zip ran as: the item goes only once this holds, so that its archive is never
# the only copy of less than it held.
#
# Arguments: ARCHIVE ITEM: the archive, and the item by its path from the folder the command
# stands in ("./NAME"). The archive names its entries from the name of the item down, as zip
# names them (the leading "./" dropped, the name of a folder ending with "/").
# Ends with: 0 when the two are the same; 1 when they differ, or the archive cannot be read as
# zip writes it.
#
# It reads the end record of the archive (and its ZIP64 record), its central directory and, for each
# link, the local header and the target; it reads the item by lstat, readdir and readlink, links
# never followed. Taint mode: no library or option variable of the environment changes it. It
# writes nothing.
use strict;
use warnings;
use Fcntl qw(S_IFMT S_IFDIR S_IFREG S_IFLNK SEEK_SET SEEK_END);
use Compress::Raw::Zlib qw(Z_OK Z_STREAM_END MAX_WBITS);

sub differ { exit 1 }

my ($archive, $item) = @ARGV;
defined $item or differ();
open(my $zip, "<:raw", $archive) or differ();
my $zip_size = -s $zip;
$zip_size >= 22 or differ();

# read_at OFFSET LENGTH: that many bytes of the archive, or the proof fails.
sub read_at {
    my ($offset, $length) = @_;
    my $bytes = "";
    seek($zip, $offset, SEEK_SET) or differ();
    while (length($bytes) < $length) {
        my $got = read($zip, $bytes, $length - length($bytes), length($bytes));
        differ() unless $got;
    }
    return $bytes;
}

# The end record: the last one in the last 64 KiB of the archive and 22 bytes, with its ZIP64 record
# where a figure does not fit in its field.
my $tail_length = $zip_size < 65557 ? $zip_size : 65557;
my $tail = read_at($zip_size - $tail_length, $tail_length);
my $end = rindex($tail, "PK\x05\x06");
$end >= 0 or differ();
my ($count, $cd_size, $cd_offset) = unpack("x10 v V V", substr($tail, $end, 22));
if ($count == 0xFFFF || $cd_size == 0xFFFFFFFF || $cd_offset == 0xFFFFFFFF) {
    my $at = $zip_size - $tail_length + $end - 20;
    $at >= 0 or differ();
    my ($signature, $record) = unpack("a4 x4 Q<", read_at($at, 20));
    $signature eq "PK\x06\x07" or differ();
    my $zip64 = read_at($record, 56);
    substr($zip64, 0, 4) eq "PK\x06\x06" or differ();
    ($count, $cd_size, $cd_offset) = unpack("x32 Q< Q< Q<", $zip64);
}
$cd_offset + $cd_size <= $zip_size or differ();
my $cd = read_at($cd_offset, $cd_size);

# link_target OFFSET METHOD CSIZE: the target that the entry of a link holds, stored or deflated.
sub link_target {
    my ($offset, $method, $csize) = @_;
    my ($signature, $name_length, $extra_length) = unpack("a4 x22 v v", read_at($offset, 30));
    $signature eq "PK\x03\x04" or differ();
    my $data = $csize ? read_at($offset + 30 + $name_length + $extra_length, $csize) : "";
    return $data if $method == 0;
    $method == 8 or differ();
    my ($inflater, $status) = Compress::Raw::Zlib::Inflate->new(-WindowBits => -MAX_WBITS);
    $status == Z_OK or differ();
    my $target;
    $status = $inflater->inflate($data, $target);
    $status == Z_OK || $status == Z_STREAM_END or differ();
    return $target;
}

# Each entry as one record: its name (a folder named without its "/"), its kind, and the size of a
# file or the target of a link; joined by NUL, which no name holds.
my @archived;
my $pos = 0;
for (1 .. $count) {
    $pos + 46 <= length($cd) or differ();
    my ($signature, $made_by, $method, $csize, $usize, $name_length, $extra_length, $comment_length, $attributes,
        $offset) = unpack("a4 x1 C x4 v x8 V V v v v x4 V V", substr($cd, $pos, 46));
    $signature eq "PK\x01\x02" && $made_by == 3 or differ();
    my $name = substr($cd, $pos + 46, $name_length);
    my $extra = substr($cd, $pos + 46 + $name_length, $extra_length);
    $pos += 46 + $name_length + $extra_length + $comment_length;
    # The ZIP64 figures, in their order, for each field that did not fit.
    while (length($extra) >= 4) {
        my ($id, $length) = unpack("v v", $extra);
        my $field = substr($extra, 4, $length);
        $extra = substr($extra, 4 + $length);
        next unless $id == 1;
        $usize = unpack("Q<", substr($field, 0, 8, "")) if $usize == 0xFFFFFFFF;
        $csize = unpack("Q<", substr($field, 0, 8, "")) if $csize == 0xFFFFFFFF;
        $offset = unpack("Q<", substr($field, 0, 8, "")) if $offset == 0xFFFFFFFF;
    }
    my $kind = ($attributes >> 16) & S_IFMT;
    if ($kind == S_IFDIR) {
        $name =~ s{/\z}{} or differ();
        push @archived, "$name\0d";
    } elsif ($kind == S_IFREG) {
        push @archived, "$name\0f\0$usize";
    } elsif ($kind == S_IFLNK) {
        push @archived, "$name\0l\0" . link_target($offset, $method, $csize);
    } else {
        differ();
    }
}
$pos == length($cd) or differ();
undef $cd;

# The item as it stands, by the same names.
my @standing;
sub walk {
    my ($path, $name) = @_;
    my @look = lstat($path) or differ();
    my $kind = $look[2] & S_IFMT;
    if ($kind == S_IFLNK) {
        my $target = readlink($path);
        defined $target or differ();
        push @standing, "$name\0l\0$target";
    } elsif ($kind == S_IFREG) {
        push @standing, "$name\0f\0$look[7]";
    } elsif ($kind == S_IFDIR) {
        push @standing, "$name\0d";
        opendir(my $folder, $path) or differ();
        my @names = grep { $_ ne "." && $_ ne ".." } readdir($folder);
        closedir($folder);
        walk("$path/$_", "$name/$_") for @names;
    } else {
        # What zip does not archive (a FIFO, a socket, a device) is not held by the archive.
        push @standing, "$name\0other";
    }
}
my ($top) = $item =~ m{\A\./([^/]+)\z} or differ();
walk($item, $top);

@archived = sort @archived;
@standing = sort @standing;
differ() unless @archived == @standing;
for my $i (0 .. $#archived) {
    differ() unless $archived[$i] eq $standing[$i];
}
exit 0;
