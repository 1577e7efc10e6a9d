# The first unrestored name: the first name of the item, as the archive writer meets and names
# them (the names of each folder in the order readdir gives, links not followed), that unzip
# would not write as it stands, for the record of an item that the writer left unarchived. The
# installer runs it with the rights of the user: a folder she may not enter or list is passed
# over. It walks as the writer does, from folder to folder: it enters each one and looks at its
# names from there, so that a name whose path from the folder of the item is past PATH_MAX is found as
# any other; on the way back up it proves ".." the folder it came from, and ends without a name
# where it is not.
#
# Arguments: FOLDER NAME: the folder the item stands in and the name of the item there.
# Prints: that name, as the archive would hold it (that of a folder with "/" at its end), and NUL,
# which no name holds.
# Ends with: 0 when it printed one; 1 when the item holds none that it could list.
# No single quote may appear in this file: the installer embeds it beside the commands.
use strict;
use warnings;
use Fcntl qw(S_IFMT S_IFDIR);

# @unzip-names.pl@

my ($folder) = ($ARGV[0] // "") =~ /\A(.+)\z/s or exit 1;
my ($top) = ($ARGV[1] // "") =~ m{\A([^/]+)\z} or exit 1;
chdir($folder) or exit 1;

# identity LSTAT: the device and inode that an lstat gave.
sub identity { return "$_[0]:$_[1]" }

# walk NAME PATH: the entry at NAME in the folder the program stands in, named PATH in the archive.
sub walk {
    my ($name, $path) = @_;
    my @look = lstat($name) or return;
    my $is_folder = ($look[2] & S_IFMT) == S_IFDIR;
    my $archived = $is_folder ? "$path/" : $path;
    if (unzip_name_refusal($archived)) {
        print $archived, "\0";
        exit 0;
    }
    return unless $is_folder;
    my $parent = identity(lstat("."));
    opendir(my $listed, $name) or return;
    # Taken out of taint, for chdir: each names an entry of this folder, and nothing else.
    my @names = map { /\A(.*)\z/s } grep { $_ ne "." && $_ ne ".." } readdir($listed);
    closedir($listed);
    chdir($name) or return;
    identity(lstat(".")) eq identity(@look) or exit 1;
    walk($_, "$path/$_") for @names;
    chdir("..") && identity(lstat(".")) eq $parent or exit 1;
}

walk($top, $top);
exit 1;
