# The first unrestored name: the first name of the item, as the archive writer meets and names
# them (the names of each folder in the order readdir gives, links not followed), that unzip
# would not write as it stands, for the record of an item that the writer left unarchived. The
# installer runs it with the rights of the user: a folder she may not list is passed over.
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

# walk PATH: the entry at PATH, from the item down.
sub walk {
    my ($path) = @_;
    my @look = lstat($path) or return;
    my $is_folder = ($look[2] & S_IFMT) == S_IFDIR;
    my $archived = $is_folder ? "$path/" : $path;
    if (unzip_name_refusal($archived)) {
        print $archived, "\0";
        exit 0;
    }
    return unless $is_folder;
    opendir(my $listed, $path) or return;
    my @names = grep { $_ ne "." && $_ ne ".." } readdir($listed);
    closedir($listed);
    walk("$path/$_") for @names;
}

walk($top);
exit 1;
