#!/usr/bin/perl
# Runs a program (exec, same process id) with its standard error going through
# a pipe of a relay process, which copies it to this standard error until the
# program has ended and then ends too, also while processes the program started
# still hold the pipe. Called by a build's wine-run.sh: Wine starts a desktop's
# explorer.exe from the first program that needs the desktop, and that explorer
# inherits the program's standard error and keeps it until the desktop's last
# program has ended; ctest, which waits for the end of a test's output, would
# wait for it as well (up to the test's time-out while other tests use the desktop).
# Usage: relay-stderr.pl PROGRAM [ARGS...]
use strict;
use warnings;

my $poll = 0.1;      # seconds between looks at the program while it writes nothing
my $drain = 2;       # at most this long for what waits in the pipe once it has ended

pipe(my $from, my $to) or die "relay-stderr.pl: pipe: $!\n";
my $program = $$;
my $relay = fork() // die "relay-stderr.pl: fork: $!\n";
if ($relay == 0) {
    close $to;
    close STDIN;
    close STDOUT;
    binmode $from;
    binmode STDERR;
    my $bits = '';
    vec($bits, fileno($from), 1) = 1;
    my $copy = sub {
        my $n = sysread($from, my $buffer, 65536);
        return 0 unless $n;
        my $at = 0;
        while ($at < $n) {
            my $written = syswrite(STDERR, $buffer, $n - $at, $at);
            return 0 unless defined $written;
            $at += $written;
        }
        return 1;
    };
    # While the program runs: until its end (this process's parent changes) or the pipe's.
    while (getppid() == $program) {
        my $ready = select(my $out = $bits, undef, undef, $poll);
        next unless $ready > 0;
        exit 0 unless $copy->();
    }
    # What it wrote before its end waits in the pipe; later writers are not waited for.
    my $until = time() + $drain;
    while (time() <= $until && select(my $out = $bits, undef, undef, 0) > 0) {
        last unless $copy->();
    }
    exit 0;
}
close $from;
open(STDERR, '>&', $to) or die "relay-stderr.pl: standard error: $!\n";
close $to;
exec { $ARGV[0] } @ARGV or die "relay-stderr.pl: cannot run $ARGV[0]: $!\n";
