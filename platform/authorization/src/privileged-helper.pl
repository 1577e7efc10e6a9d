# The run's privileged helper: started once by the elevation tool, as the superuser, it runs the
# installer's own commands one at a time, each by its name with the variables of its request,
# and ends at the end of its input (the installer ended or died).
#
# Standard input (every field ends with a NUL byte): the commands, a name and a text each, up to
# an empty field; then the requests, each the command's name, its variables (NAME=VALUE, the
# name of [A-Z_][A-Z0-9_]*, the value any bytes) and an empty field.
# Standard output: "ready" once it runs, before it reads anything; then for each request
# "exit N" (the command's exit status), "signal N" (the signal that ended it) or "refused" (a
# name that is not a command, or a variable that is none), one a line.
# Each command runs as `/usr/bin/env -i VARIABLES /bin/sh -c TEXT`: its input /dev/null, its
# output and its errors the helper's standard error, so that nothing it writes reaches the
# installer's replies.
use strict;
use warnings;
use POSIX ();

$ENV{PATH} = '/bin:/usr/bin';
delete @ENV{qw(IFS CDPATH ENV BASH_ENV)};
$| = 1;
$/ = "\0";

# A field without its NUL byte is the end of the input.
sub field {
    my $field = <STDIN>;
    return undef unless defined $field && chomp $field;
    return $field;
}

# The signals that the elevation tool relays reach the helper; the running command gets them,
# as it would without a helper, and traps them itself.
my $running = 0;
for my $signal (qw(HUP INT QUIT USR1 USR2 PIPE ALRM TERM TSTP TTIN TTOU CONT WINCH)) {
    $SIG{$signal} = sub { kill $signal, $running if $running };
}

print "ready\n" or exit 0;

my %commands;
for (;;) {
    my $name = field();
    exit 0 unless defined $name;
    last if $name eq '';
    my $text = field();
    exit 0 unless defined $text;
    ($commands{$name}) = $text =~ /\A(.*)\z/s;
}

for (;;) {
    my $name = field();
    exit 0 unless defined $name;
    my $refused = !exists $commands{$name};
    my @variables;
    for (;;) {
        my $variable = field();
        exit 0 unless defined $variable;
        last if $variable eq '';
        if ($variable =~ /\A([A-Z_][A-Z0-9_]*=.*)\z/s) {
            push @variables, $1;
        } else {
            $refused = 1;
        }
    }
    if ($refused) {
        print "refused\n" or exit 0;
        next;
    }
    # The text is the one handed at the start, never one of the request's.
    my ($text) = $commands{$name} =~ /\A(.*)\z/s;
    my $pid = fork;
    if (defined $pid && $pid == 0) {
        open STDIN, '<', '/dev/null' or POSIX::_exit(127);
        open STDOUT, '>&', \*STDERR or POSIX::_exit(127);
        exec { '/usr/bin/env' } '/usr/bin/env', '-i', @variables, '/bin/sh', '-c', $text
            or POSIX::_exit(127);
    }
    if (!defined $pid) {
        print "exit 127\n" or exit 0;
        next;
    }
    $running = $pid;
    waitpid $pid, 0;
    my $status = $?;
    $running = 0;
    my $reply = $status & 127 ? 'signal ' . ($status & 127) : 'exit ' . ($status >> 8);
    print "$reply\n" or exit 0;
}
