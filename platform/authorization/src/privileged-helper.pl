# The run's privileged helper: started once by the elevation tool, as the superuser, it runs the
# installer's own commands one at a time, each by its name with the variables of its request,
# and serves the installer alone: it ends when the installer ends, whoever else holds its socket.
#
# Whom it serves: the process that made its socket (the socket's peer as the system records it),
# which must be the process that started the elevation tool: its parent (pkexec, which becomes
# the helper), its parent's parent (sudo), or the one above that (sudo running the helper in a
# pseudo-terminal, use_pty, as from a terminal: sudo's monitor is then the helper's parent). The
# administrator's password authorized that process for the run. It watches that
# process (a pidfd, opened before the parentage is checked, so that it is that process and no
# later one of its number) and ends once it has ended, as it does at the end of its input.
#
# Standard input and output: the installer's socket, on which it writes "ready" once it runs,
# before it reads anything, and then one byte that hands over the socket that it serves on from
# then on (SCM_RIGHTS): only the process that serves holds that one's other end, so that the
# installer learns of its end at once, however long the elevation tool holds the first.
# What it reads there (every field ends with a NUL byte): the commands, a name, a text and the names
# of the variables it takes (separated by spaces) each, up to an empty field; then the requests,
# each the command's name, its variables (NAME=VALUE, the value any bytes) and an empty field.
# What it writes there, for each request:
# "exit N" (the command's exit status), "signal N" (the signal that ended it), "refused" (a
# name that is not a command, or a variable that the command does not take) or "too large"
# (variables the system cannot start a program with), one a line; and "ended" as it ends after
# TERM.
# Each command runs as `/bin/sh -c TEXT` with the request's variables as its whole environment,
# never in an argument list, with every signal at its default and none blocked, whatever the
# helper was started with, and with the superuser's own resource limits, priorities, personality
# and cgroups: its input /dev/null, its output and its errors the helper's standard error, so that
# nothing it writes reaches the installer's replies. Before its status is replied, every process
# that the command left (its tools, whatever ended its shell) is ended.
#
# Her own, what her installer runs with, read from the installer's process before the helper
# takes the superuser's own, goes to every command beside the request's variables, under names
# that no command requires and so no request may set: USER_CGROUPS (the cgroup.procs file of her
# installer's cgroup in each hierarchy that the helper left for the superuser's but a v1 freezer,
# one a line, or "-" where it cannot be told), USER_NICE, USER_LIMITS (soft:hard of each resource,
# in the system's order), USER_IO_PRIORITY, USER_POLICY (policy:priority), USER_OOM_ADJUSTMENT and
# USER_CPUS (the affinity mask in hexadecimal). Her tools take them (as_user), so that the
# superuser's start hands her no process with more than she has. Where the system gives no cgroup of the
# superuser's to join (no cgroup file system, a read-only one), a line on the helper's standard
# error, the installer's, says so, and the helper and its commands stay where they were started.
#
# Nothing of a command outlives the run: the process that the elevation tool started stays as the
# service's watch, in a process group of its own, and serves through a child of its own (in the
# group the helper was started in). Each ends what runs below it when the other ends, however that
# one ends: the service, the installer ending first, ends the command through its traps (TERM,
# KILL after half a second by the monotonic clock) and ends; the watch, a subreaper, takes what a
# service that ended left and ends it the same way; the service ends its command and itself when
# the watch ends (PR_SET_PDEATHSIG).
#
# Both stay in the installer's session, where she may send them CONT at any rate, and the elevation
# tool relays what she sends it. No signal has a handler: each that the helper takes is blocked and
# read from a signalfd, where the system holds it pending once however often it came, so that no
# rate of hers overflows a queue, ends a process or cuts a wait short.
use strict;
use warnings;
use Config;
use POSIX ();
use Socket qw(AF_UNIX SOCK_STREAM SOL_SOCKET SO_PEERCRED);
use Time::HiRes ();

$ENV{PATH} = '/bin:/usr/bin';
delete @ENV{qw(IFS CDPATH ENV BASH_ENV)};
$| = 1;

# The numbers of the system calls that perl has no function for, from perl's own copy of the
# system's headers (syscall.ph), as the installer's build takes renameat2's for the commands
# (RENAMEAT2_CALL) from the same headers: the helper needs its own before it reads anything.
require 'syscall.ph';
my $PR_SET_PDEATHSIG = 1;
my $PR_SET_CHILD_SUBREAPER = 36;
my $SCHED_RESET_ON_FORK = 0x40000000;
my $PRIO_PROCESS = 0;
my $IOPRIO_WHO_PROCESS = 1;
my $SCM_RIGHTS = 1;
my $SFD_NONBLOCK = 0x800;
my $SFD_CLOEXEC = 0x80000;

# A process's resource limits, soft and hard, by resource in the order in which the system lists
# them (unlimited as the largest number), as far as they can be read: from /proc, since reading
# another account's with prlimit needs a right (CAP_SYS_RESOURCE) that a container's superuser
# may not have.
sub limits_of {
    my ($pid) = @_;
    open my $list, '<', "/proc/$pid/limits" or return ();
    my (undef, @lines) = <$list>;
    my @limits;
    for (@lines) {
        # The name's column is 25 wide; the soft and the hard limit follow.
        my @limit = substr($_, 26) =~ /\A(unlimited|[0-9]+) +(unlimited|[0-9]+) / or last;
        push @limits, [map { $_ eq 'unlimited' ? ~0 : $_ } @limit];
    }
    return @limits;
}

# The superuser's own, what the system started its first process with, read once: the helper
# and every command run with it, not with what the elevation tool passed on of hers (her limits,
# her lowest priority, her one CPU), each as far as the helper may set it (a container's superuser
# may not raise its hard limits, nor lower a nice value). What cannot be read stays as it is.
sub take_the_superusers_own {
    # The limits first (by resource, in the order in which the system lists them): RLIMIT_NICE
    # and RLIMIT_RTPRIO bound what follows.
    {
        my @limits = limits_of(1);
        for my $resource (0 .. $#limits) {
            my ($soft, $hard) = @{ $limits[$resource] };
            my $held = pack 'QQ', 0, 0;
            next if syscall(SYS_prlimit64(), 0, $resource, my $wanted = pack('QQ', $soft, $hard), 0) == 0
                || syscall(SYS_prlimit64(), 0, $resource, 0, $held) != 0;
            my $most = (unpack 'QQ', $held)[1];
            $hard = $most if $hard > $most;
            $soft = $hard if $soft > $hard;
            syscall(SYS_prlimit64(), 0, $resource, my $within = pack('QQ', $soft, $hard), 0);
        }
    }
    # The policy without the flag that would reset it, and a negative nice value, for the
    # commands the helper starts.
    my $policy = syscall(SYS_sched_getscheduler(), 1);
    my $priority = pack 'i', 0;
    syscall(SYS_sched_setscheduler(), 0, $policy & ~$SCHED_RESET_ON_FORK, $priority)
        if $policy >= 0 && syscall(SYS_sched_getparam(), 1, $priority) == 0;
    $! = 0;
    my $nice = getpriority($PRIO_PROCESS, 1);
    setpriority($PRIO_PROCESS, 0, $nice) if !$!;
    my $io = syscall(SYS_ioprio_get(), $IOPRIO_WHO_PROCESS, 1);
    syscall(SYS_ioprio_set(), $IOPRIO_WHO_PROCESS, 0, $io) if $io >= 0;
    my $adjustment;
    if (open my $first, '<', '/proc/1/oom_score_adj') {
        ($adjustment) = (<$first> // '') =~ /\A(-?[0-9]+)\n\z/;
    }
    if (defined $adjustment && open my $own, '>', '/proc/self/oom_score_adj') {
        print $own "$adjustment\n";
        close $own;
    }
    my $cpus = "\0" x 1024;
    my $length = syscall(SYS_sched_getaffinity(), 1, length $cpus, $cpus);
    syscall(SYS_sched_setaffinity(), 0, $length, $cpus) if $length > 0;
    # Her personality flags (a kernel version of 2.6, timeouts that a signal leaves as they were)
    # would reach every tool of the superuser's.
    if (open my $first, '<', '/proc/1/personality') {
        my ($flags) = (<$first> // '') =~ /\A([0-9a-f]{1,8})\n\z/;
        syscall(SYS_personality(), hex $flags) if defined $flags;
    }
}

# Her own, as her installer's process runs with them, read before the helper takes the
# superuser's own: where it stands in each cgroup hierarchy, its nice value, its limits (soft:hard
# by resource), its I/O priority, its scheduling policy (with the flag that resets it for what it
# starts) and that policy's priority, its oom_score_adj and its CPUs (the mask as the system
# gives it, in hexadecimal). What cannot be read ends the helper: her tools would otherwise run
# with the superuser's.
sub hers_of {
    my ($pid, @mounts) = @_;
    my %cgroups = cgroups_of($pid, @mounts);
    $! = 0;
    my $nice = getpriority($PRIO_PROCESS, $pid);
    exit 0 if $!;
    my @limits = map { join ':', @$_ } limits_of($pid);
    exit 0 unless @limits;
    my $io = syscall(SYS_ioprio_get(), $IOPRIO_WHO_PROCESS, $pid + 0);
    exit 0 if $io < 0;
    my $policy = syscall(SYS_sched_getscheduler(), $pid + 0);
    my $priority = pack 'i', 0;
    exit 0 if $policy < 0 || syscall(SYS_sched_getparam(), $pid + 0, $priority) != 0;
    open my $oom, '<', "/proc/$pid/oom_score_adj" or exit 0;
    my ($adjustment) = (<$oom> // '') =~ /\A(-?[0-9]+)\n\z/ or exit 0;
    my $cpus = "\0" x 1024;
    my $length = syscall(SYS_sched_getaffinity(), $pid + 0, length $cpus, $cpus);
    exit 0 if $length <= 0;
    return (cgroups => \%cgroups, nice => $nice, limits => join(' ', @limits), io => $io,
            policy => "$policy:" . unpack('i', $priority), adjustment => $adjustment,
            cpus => unpack('H*', substr $cpus, 0, $length));
}

# The superuser's own cgroups, where the system's first process stands in each hierarchy, for
# the helper, every command it starts and the elevation tool's processes that wait for it: in
# her cgroups she could freeze them past her run, leave them no process to start, or narrow their
# CPUs. The numbers of the hierarchies joined, and their folders; a line on the standard error
# for each that cannot be.
my %superusers_cgroups;
my $superusers_freezer;
sub take_the_superusers_cgroups {
    my ($mounts, @waiting) = @_;
    unless (@$mounts) {
        print STDERR "The privileged helper found no cgroup file system: its commands stay in the cgroups of the run's account\n";
        return;
    }
    my %first = cgroups_of(1, @$mounts);
    for my $number (sort { $a <=> $b } keys %first) {
        my $folder = $first{$number}{folder};
        if ($folder ne '' && move_into($folder, $$)) {
            move_into($folder, @waiting) if @waiting;
            $superusers_cgroups{$number} = $folder;
            $superusers_freezer = $folder if $first{$number}{freezer};
            next;
        }
        print STDERR "The privileged helper cannot join the superuser's cgroup of hierarchy $number",
            ($folder eq '' ? '' : " at $folder"), ($first{$number}{read_only} ? ', which is read-only' : ''),
            ": its commands stay in the cgroup of the run's account there\n";
    }
}

# The cgroup file systems that this process sees mounted: for each, whether it is the unified one
# (cgroup2), the set of its super options (a v1 hierarchy's controllers and name), its root within
# the hierarchy, its mount point and whether it is mounted read-only.
sub cgroup_mounts {
    open my $info, '<', '/proc/self/mountinfo' or return ();
    my @mounts;
    while (my $line = <$info>) {
        my @fields = split ' ', $line;
        my ($end) = grep { $fields[$_] eq '-' } 6 .. $#fields;
        next unless defined $end && $end + 3 <= $#fields;
        my ($type, $options) = @fields[$end + 1, $end + 3];
        next unless $type eq 'cgroup' || $type eq 'cgroup2';
        my ($root, $point) = map { s/\\([0-7]{3})/chr oct $1/ger } @fields[3, 4];
        push @mounts, { unified => $type eq 'cgroup2', options => { map { $_ => 1 } split /,/, $options },
                        root => $root, point => $point, read_only => $fields[5] =~ /(?:\A|,)ro(?:,|\z)/ ? 1 : 0 };
    }
    return @mounts;
}

# Where a process stands in each cgroup hierarchy, by the hierarchy's number (0 the unified one):
# the folder under the hierarchy's mount, or "" where none of the mounts shows it, whether that
# mount is read-only, and whether the hierarchy is a v1 freezer. A folder is taken only once its cgroup.procs lists the process: a cgroup's
# name is her own below her part, and may hold what reads as another line of the list.
sub cgroups_of {
    my ($pid, @mounts) = @_;
    open my $list, '<', "/proc/$pid/cgroup" or return ();
    my %where;
    while (my $line = <$list>) {
        my ($number, $controllers, $path) = $line =~ /\A([0-9]+):([^:\n]*):(\/[^\n]*)\n\z/ or next;
        my @named = grep { length } split /,/, $controllers;
        my ($mount) = grep {
            my $options = $_->{options};
            $number == 0 ? $_->{unified} : !$_->{unified} && @named && !grep { !$options->{$_} } @named
        } @mounts;
        $where{$number} = { folder => '', read_only => 0, freezer => $mount && !$mount->{unified} && $mount->{options}{freezer} };
        next unless $mount && ($mount->{root} eq '/' || index("$path/", "$mount->{root}/") == 0);
        my $below = $mount->{root} eq '/' ? $path : substr $path, length $mount->{root};
        my $folder = $mount->{point} . ($below eq '/' ? '' : $below);
        open my $members, '<', "$folder/cgroup.procs" or next;
        next unless grep { $_ eq "$pid\n" } <$members>;
        ($where{$number}{folder}) = $folder =~ /\A(.*)\z/s;
        $where{$number}{read_only} = $mount->{read_only};
    }
    return %where;
}

# Moves the processes into the cgroup whose folder is given; whether all went.
sub move_into {
    my ($folder, @pids) = @_;
    open my $procs, '>', "$folder/cgroup.procs" or return 0;
    my $moved = 1;
    for (@pids) {
        $moved = 0 unless syswrite $procs, "$_\n";
    }
    return $moved;
}

# The parent of a process, or 0.
sub parent_of {
    my ($pid) = @_;
    open my $stat, '<', "/proc/$pid/stat" or return 0;
    local $/;
    my $line = <$stat>;
    return defined $line && $line =~ /.*\) \S+ ([0-9]+)/s ? $1 : 0;
}

# Every process below `root`, parents before their children.
sub descendants {
    my ($root) = @_;
    my %children;
    opendir my $proc, '/proc' or return ();
    for my $entry (readdir $proc) {
        my ($pid) = $entry =~ /\A([0-9]+)\z/ or next;
        my $parent = parent_of($pid) or next;
        push @{ $children{$parent} }, $pid;
    }
    my @found;
    my @queue = ($root);
    while (@queue) {
        my $children = $children{ shift @queue } or next;
        push @found, @$children;
        push @queue, @$children;
    }
    return @found;
}

my ($peer) = (unpack('i', getsockopt(STDIN, SOL_SOCKET, SO_PEERCRED) // '') // '') =~ /\A([1-9][0-9]*)\z/ or exit 0;
my $installer = syscall(SYS_pidfd_open(), $peer + 0, 0);
exit 0 if $installer < 0;
my @elevation;
for (my $ancestor = getppid; $ancestor != $peer; $ancestor = parent_of($ancestor)) {
    exit 0 if @elevation == 2 || $ancestor <= 1;
    push @elevation, $ancestor;
}

# The elevation tool's processes that started the helper (sudo, and its monitor, wait for it) go
# on at the helper's end, should she have stopped them: none stays, stopped, with the superuser's
# rights, when the installer cannot continue them (it was killed).
END { kill 'CONT', @elevation if @elevation }

# What a command leaves behind, orphaned, comes to the helper, which ends it.
syscall(SYS_prctl(), $PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
my @mounts = cgroup_mounts();
my %hers = hers_of($peer, @mounts);
# Read from the process that the pidfd holds, and not from a later one of its number.
{
    my $wanted = '';
    vec($wanted, $installer, 1) = 1;
    exit 0 if select(my $ended = $wanted, undef, undef, 0) != 0;
}
# The cgroups first: joining a cpuset sets the process's CPUs to all of the cpuset's.
take_the_superusers_cgroups(\@mounts, @elevation);
take_the_superusers_own();

# Her own for each command (as_user takes them): in each hierarchy that the helper left for the
# superuser's, her installer's cgroup, which her tools must join; but a v1 freezer's. A process of
# the superuser's joins her cgroups before it becomes her, and in her v1 freezer she could freeze
# it there as the superuser's, beyond every signal of its bound; a freezer bounds nothing that
# her tool could take, and she stops her own tool by a signal all the same.
my %her_variables = (
    USER_CGROUPS => join("\n", map {
        my $folder = $hers{cgroups}{$_} ? $hers{cgroups}{$_}{folder} : '';
        $folder =~ /\A\/[^\n]*\z/ ? "$folder/cgroup.procs" : '-'
    } grep { !$hers{cgroups}{$_} || !$hers{cgroups}{$_}{freezer} } sort { $a <=> $b } keys %superusers_cgroups),
    USER_NICE => $hers{nice},
    USER_LIMITS => $hers{limits},
    USER_IO_PRIORITY => $hers{io},
    USER_POLICY => $hers{policy},
    USER_OOM_ADJUSTMENT => $hers{adjustment},
    USER_CPUS => $hers{cpus},
);

# The signals that the elevation tool relays and that would end a shell, the one list of them: the
# installer's build takes it from here for the commands' traps and for the names of their statuses.
my @relayed_signals = qw(HUP INT QUIT USR1 USR2 PIPE ALRM TERM);
# Those it relays that go to the command's shell alone.
my @shells_signals = qw(TSTP TTIN TTOU CONT WINCH);

# The time the command's traps are given to end it before what still runs of it is killed.
my $GRACE = 0.5;

# Every signal that the helper takes, blocked from here on in both of its processes: the relayed
# ones, the service's death signal (VTALRM) and the watch's word of the service's end (CHLD). Only
# a command's own process unblocks them, before it starts its shell.
my %number_of;
@number_of{ split ' ', $Config{sig_name} } = split ' ', $Config{sig_num};
my %signal_named = map { $number_of{$_} => $_ } @relayed_signals, @shells_signals, qw(VTALRM CHLD);
my $taken = POSIX::SigSet->new(keys %signal_named);
POSIX::sigprocmask(POSIX::SIG_BLOCK(), $taken) or exit 0;
my $taken_bits = 0;
$taken_bits |= 1 << ($_ - 1) for keys %signal_named;

# A signalfd of this process's own taken signals, which select can wait for.
sub signal_reader {
    my $reader = syscall(SYS_signalfd4(), -1, pack('Q', $taken_bits), 8, $SFD_NONBLOCK | $SFD_CLOEXEC);
    exit 0 if $reader < 0;
    return $reader;
}

# The names of the taken signals that came since the last look, each once.
sub signals_that_came {
    my ($reader) = @_;
    my %came;
    while (defined(my $read = POSIX::read($reader, my $infos, 128 * 64))) {
        last if $read < 128;
        $came{ $signal_named{ unpack 'L', substr $infos, 128 * $_, 4 } } = 1 for 0 .. $read / 128 - 1;
    }
    return keys %came;
}

sub now { Time::HiRes::clock_gettime(Time::HiRes::CLOCK_MONOTONIC()) }

# Reaps what has ended below the helper; whether any child is left.
sub children_left {
    for (;;) {
        my $reaped = waitpid -1, POSIX::WNOHANG();
        return $reaped == 0 if $reaped <= 0;
    }
}

# What is left of a command goes to the superuser's own freezer cgroup before it is ended: a tool
# of hers in her frozen one (v1) would take no signal, KILL included, for as long as she held it,
# and the helper would wait for it. (A frozen cgroup of the unified hierarchy lets KILL through.)
sub brought_home {
    my @pids = @_;
    move_into($superusers_freezer, @pids) if defined $superusers_freezer;
    return @pids;
}

# Ends every process the command left: all that is still the helper's, orphans included.
sub end_the_rest {
    while (children_left()) {
        kill 'KILL', brought_home(descendants($$));
        select undef, undef, undef, 0.001;
    }
}

# Ends the command through its traps: TERM, which each trap takes, to every process below the
# helper, and KILL to what still runs after the grace; everything of it is reaped. A line on the
# standard error gives the moments of both by the monotonic clock, so that what ended a tool
# sooner can be told from the helper's grace.
sub end_the_command {
    kill 'TERM', brought_home(descendants($$));
    my $term = now();
    select undef, undef, undef, 0.01 while children_left() && now() < $term + $GRACE;
    my $kill = children_left() ? sprintf('KILL at %.6f s', now()) : 'no KILL: nothing of it ran on';
    end_the_rest();
    printf STDERR "The privileged helper ended a command through its traps: TERM at %.6f s, %s (the monotonic clock)\n", $term, $kill;
}

# The watch: the elevation tool's own child, out of the reach of a KILL to the group the helper
# was started in, that passes on what the elevation tool relays to the service and, once the
# service has ended, ends what it left. It ends as the service ended.
my $service = 0;
sub watch_the_service {
    # The service alone holds the socket: the installer learns of its end at once.
    open STDIN, '<', '/dev/null';
    open STDOUT, '>', '/dev/null';
    POSIX::close($installer);
    my $signals = signal_reader();
    my $status = 0;
    for (;;) {
        my $ended = waitpid -1, POSIX::WNOHANG();
        $status = $? if $ended == $service;
        last if $ended == $service || $ended < 0;
        next if $ended > 0;
        my $wanted = '';
        vec($wanted, $signals, 1) = 1;
        select my $ready = $wanted, undef, undef, undef;
        for (signals_that_came($signals)) {
            kill $_, $service unless $_ eq 'CHLD' || $_ eq 'VTALRM';
        }
    }
    $service = 0;
    end_the_command();
    exit($status & 127 ? 128 + ($status & 127) : $status >> 8);
}

# The service runs in the helper's group (a terminal's signals reach it as before), the watch
# in a group of its own.
my $group = getpgrp;
POSIX::setpgid(0, 0);
my $watch = $$;
$service = fork;
exit 0 unless defined $service;
watch_the_service() if $service;
POSIX::setpgid(0, $group);
syscall(SYS_prctl(), $PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);

# The signals that the elevation tool relays reach the helper; the running command, its tools
# among them, gets them, as it would without a helper, and ends through its traps. The stop
# signals go to its shell alone, which ignores them: nothing of the run stops. After TERM, which
# sudo also sends as it ends the helper (KILL follows), the helper takes no further request. The
# watch's end, however it ended, ends the service and its command (VTALRM, its death signal).
my $running = 0;
my $ending = 0;
my %relayed = map { $_ => 1 } @relayed_signals;
my $signals = signal_reader();
sub take_the_signals {
    for my $signal (signals_that_came($signals)) {
        if ($signal eq 'VTALRM') {
            end_the_command() if $running;
            exit 0;
        }
        $ending = 1 if $signal eq 'TERM';
        next unless $running && $signal ne 'CHLD';
        kill $signal, $running, $relayed{$signal} ? descendants($running) : ();
    }
}
syscall(SYS_prctl(), $PR_SET_PDEATHSIG, POSIX::SIGVTALRM(), 0, 0, 0);
exit 0 if getppid != $watch;

# The socket that only this process holds: the installer takes it in place of the first one.
socketpair my $serving, my $handed, AF_UNIX, SOCK_STREAM, 0 or exit 0;
print "ready\n" or exit 0;
{
    my $byte = "\0";
    my $io = pack 'P Q', $byte, 1;
    my $control = pack 'Q i i i x4', 20, SOL_SOCKET, $SCM_RIGHTS, fileno $handed;
    syscall(SYS_sendmsg(), 1, my $message = pack('Q L x4 P Q P Q i x4', 0, 0, $io, 1, $control, length $control, 0), 0) == 1
        or exit 0;
}
close $handed;
open STDIN, '<&', $serving or exit 0;
open STDOUT, '>&', $serving or exit 0;
close $serving;
$| = 1;

# Ends the helper once TERM came: "ended" tells the installer, which may still hold a request,
# before the elevation tool ends too.
sub end_of_service {
    print "ended\n";
    exit 0;
}

# A field without its NUL byte, or any once the installer has ended, is the end of the input.
my $input = '';
sub field {
    for (;;) {
        end_of_service() if $ending;
        my $end = index $input, "\0";
        if ($end >= 0) {
            my $field = substr $input, 0, $end;
            substr($input, 0, $end + 1) = '';
            return $field;
        }
        my $wanted = '';
        vec($wanted, 0, 1) = 1;
        vec($wanted, $installer, 1) = 1;
        vec($wanted, $signals, 1) = 1;
        next if select(my $ready = $wanted, undef, undef, undef) < 0;
        return undef if vec($ready, $installer, 1);
        if (vec($ready, $signals, 1)) {
            take_the_signals();
            next;
        }
        my $read = sysread STDIN, $input, 65536, length $input;
        return undef unless $read;
    }
}

my %commands;
for (;;) {
    my $name = field();
    exit 0 unless defined $name;
    last if $name eq '';
    my $text = field();
    my $variables = field();
    exit 0 unless defined $variables;
    ($commands{$name}{text}) = $text =~ /\A(.*)\z/s;
    $commands{$name}{variables} = { map { $_ => 1 } split ' ', $variables };
}

# What the system starts a program with: each string within its bound, all within the whole.
my $ARG_MAX = POSIX::sysconf(POSIX::_SC_ARG_MAX()) || 131072;
sub too_large {
    my $total = 0;
    for (@_) {
        return 1 if length($_) >= 131072;
        $total += length($_) + 1 + 8;
    }
    return $total > $ARG_MAX - 8192;
}

# The command's wait status; once the installer has ended first, the command is ended through its
# traps and the service ends.
sub await_the_command {
    my ($pid) = @_;
    my $shell = syscall(SYS_pidfd_open(), $pid, 0);
    for (;;) {
        my $ended = waitpid $pid, POSIX::WNOHANG();
        if ($ended == $pid || ($ended < 0 && !$!{EINTR})) {
            POSIX::close($shell) if $shell >= 0;
            return $?;
        }
        my $wanted = '';
        vec($wanted, $installer, 1) = 1;
        vec($wanted, $shell, 1) = 1 if $shell >= 0;
        vec($wanted, $signals, 1) = 1;
        next if select(my $ready = $wanted, undef, undef, $shell >= 0 ? undef : 0.05) <= 0;
        take_the_signals() if vec($ready, $signals, 1);
        next unless vec($ready, $installer, 1);
        end_the_command();
        exit 0;
    }
}

for (;;) {
    my $name = field();
    exit 0 unless defined $name;
    my $command = $commands{$name};
    my $refused = !$command;
    my %variables;
    for (;;) {
        my $variable = field();
        exit 0 unless defined $variable;
        last if $variable eq '';
        my ($key, $value) = $variable =~ /\A([A-Z_][A-Z0-9_]*)=(.*)\z/s;
        if (defined $key && $command && $command->{variables}{$key}) {
            $variables{$key} = $value;
        } else {
            $refused = 1;
        }
    }
    if ($refused) {
        print "refused\n" or exit 0;
        next;
    }
    # The text is the one handed at the start, never one of the request's.
    my $text = $command->{text};
    if (too_large($text, map { "$_=$variables{$_}" } keys %variables)) {
        print "too large\n" or exit 0;
        next;
    }
    my $pid = fork;
    if (defined $pid && $pid == 0) {
        open STDIN, '<', '/dev/null' or POSIX::_exit(127);
        open STDOUT, '>&', \*STDERR or POSIX::_exit(127);
        POSIX::close($installer);
        # The run's own signal state, whatever the helper was started with: what her installer's
        # start left ignored (nohup, a shell's trap '') would keep the command's traps from being
        # set, and a shell cannot trap what was ignored when it started. Each at its default
        # while those the helper takes stay blocked, then none blocked.
        for my $number (1 .. $Config{sig_count} - 1) {
            next if $number == POSIX::SIGKILL() || $number == POSIX::SIGSTOP();
            POSIX::sigaction($number, POSIX::SigAction->new('DEFAULT'));
        }
        POSIX::sigprocmask(POSIX::SIG_SETMASK(), POSIX::SigSet->new) or POSIX::_exit(127);
        %ENV = (%variables, %her_variables);
        exec { '/bin/sh' } '/bin/sh', '-c', $text or POSIX::_exit(127);
    }
    if (!defined $pid) {
        print "exit 127\n" or exit 0;
        next;
    }
    $running = $pid;
    my $status = await_the_command($pid);
    $running = 0;
    end_the_rest();
    my $reply = $status & 127 ? 'signal ' . ($status & 127) : 'exit ' . ($status >> 8);
    print "$reply\n" or exit 0;
    end_of_service() if $ending;
}
