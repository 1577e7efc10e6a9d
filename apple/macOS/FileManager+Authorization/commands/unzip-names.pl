# The names that unzip writes as they stand, the one home of those rules: both the count, which
# refuses an archive holding any other, and the archive writer, which leaves an item holding any
# other unarchived, take this text in where they say "# @unzip-names.pl@".
# - No byte below 0x20, no DEL (0x7F) and no 0xFF: unzip drops them. That also turns a last part
#   ".\x01" or "..\x01" into "_" or "__" and drops a middle one ("y/..\x01/z" becomes "y/z").
# - The last part of a file or a link does not end in ";" and ASCII digits only (or none): unzip
#   drops that as a version, so "a;1" and "a;" become "a". A folder and the parts before the last
#   keep theirs.
# - "/" alone joins the parts: no "\\", no NUL, not absolute, no empty, "." or ".." part, and the
#   whole shorter than PATH_MAX.
# No single quote may appear in this file: the commands embed it in one.

# unzip_name_refusal NAME: why unzip would not write NAME (as an archive holds it: a folder with
# "/" at its end) as it stands, in a few words; "" when it would.
sub unzip_name_refusal {
    my ($name) = @_;
    return "an empty or overlong name" if length($name) == 0 || length($name) >= 4096;
    return "a name with a control character, DEL or 0xFF" if $name =~ /[\x00-\x1F\x7F\xFF]/;
    return "a name with a backslash, an absolute name or an empty part" if $name =~ m{[\\]|\A/|//};
    my $folder = $name =~ s{/\z}{}r;
    return "a name ending in a version (;digits)" if $folder eq $name && $name =~ /;[0-9]*\z/;
    return "a name with a . or .. part" if grep { $_ eq "." || $_ eq ".." } split m{/}, $folder, -1;
    return "";
}
