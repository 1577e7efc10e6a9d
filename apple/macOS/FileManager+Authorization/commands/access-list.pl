# The access list of an entry, the one home of how it is read: the archive writer, which closes
# its archive where a list could shut an account out, and the removal, which judges by it whether
# she may search a folder, take this text in where they say "# @access-list.pl@".
use strict;
use warnings;
use Errno qw(ENODATA EOPNOTSUPP ERANGE);

# access_list CALL TARGET: the access list (system.posix_acl_access) of the entry, by the call
# CALL (getxattr or lgetxattr on a name, fgetxattr on a descriptor) on TARGET, as its bytes: ""
# where it has none or its file system keeps none; nothing where it cannot be read. A name must
# be a string never used as a number, which syscall would hand as that number. A list that grew
# between the call that gives its size and the one that reads it is read again.
sub access_list {
    my ($call, $target) = @_;
    my $attribute = "system.posix_acl_access";
    for (1 .. 3) {
        my $length = syscall($call, $target, $attribute, undef, 0);
        return $! == ENODATA || $! == EOPNOTSUPP ? "" : undef if $length < 0;
        my $list = "\0" x ($length + 1);
        my $got = syscall($call, $target, $attribute, $list, $length + 1);
        return substr($list, 0, $got) if $got >= 0;
        return $! == ENODATA || $! == EOPNOTSUPP ? "" : undef unless $! == ERANGE;
    }
    return;
}
