# The names that unzip writes as they stand, the one home of those rules: both the count, which
# refuses an archive holding any other, and the archive writer, which leaves an item holding any
# other unarchived, take this text in where they say "# @unzip-names.pl@".
# - No byte below 0x20, no DEL (0x7F) and no 0xFF: unzip drops them. That also turns a last part
#   ".\x01" or "..\x01" into "_" or "__" and drops a middle one ("y/..\x01/z" becomes "y/z").
# - The last part of a file or a link does not end in ";" and ASCII digits only (or none): unzip
#   drops that as a version, so "a;1" and "a;" become "a". A folder and the parts before the last
#   keep theirs.
# - "/" alone joins the parts: no NUL, not absolute, no empty, "." or ".." part. A "\\" is a byte
#   of its part: unzip writes it as it stands in an entry made by Unix, in every locale (the count
#   refuses it from any other system, where unzip may take it for a "/").
# - Its length, by kind, as unzip 6.0 makes it: a file or a link of up to 4,095 bytes (PATH_MAX
#   less its NUL); a folder of up to 4,094 with its "/" (4,093 without), since unzip ends with
#   "path too long" on a folder one byte longer, where a file of that length is made.
# No single quote may appear in this file: the commands embed it in one.

# unzip_name_refusal NAME: why unzip would not write NAME (as an archive holds it: a folder with
# "/" at its end) as it stands, in a few words; "" when it would.
sub unzip_name_refusal {
    my ($name) = @_;
    return "an empty or overlong name" if length($name) == 0 || length($name) >= ($name =~ m{/\z} ? 4095 : 4096);
    return "a name with a control character, DEL or 0xFF" if $name =~ /[\x00-\x1F\x7F\xFF]/;
    return "an absolute name or an empty part" if $name =~ m{\A/|//};
    my $folder = $name =~ s{/\z}{}r;
    return "a name ending in a version (;digits)" if $folder eq $name && $name =~ /;[0-9]*\z/;
    return "a name with a . or .. part" if $folder =~ m{(?:\A|/)\.\.?(?:/|\z)};
    return "";
}
