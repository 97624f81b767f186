#!/usr/bin/perl
# Decodes a port trace of simload as the EPROM simulator sees it: the data
# byte is latched when STROBE becomes active (control bit 0 set), and INIT
# becoming active (control bit 2 clear) is a reset. The bytes received
# before the first reset go to received.0, those after it to received.1, and
# so on. Prints one line per stretch of bytes and per reset, and every break
# of the protocol (data changing while STROBE is active, unknown lines).
#
# usage: perl decode_port_trace.pl TRACE
use strict;
use warnings;

my ($trace) = @ARGV;
open(my $in, '<', $trace) or die "cant read $trace: $!\n";
my $segment = 0;
my $bytes = '';
my ($data, $strobe, $init) = (undef, 0, 0);

sub finish {
    open(my $out, '>:raw', "received.$segment") or die "cant write received.$segment: $!\n";
    print $out $bytes;
    close($out);
    printf "%d BYTES\n", length($bytes);
}

while (my $line = <$in>) {
    chomp $line;
    if ($line =~ /^DATA ([0-9A-F]{2})$/) {
        print "line $.: data changed during STROBE\n" if $strobe;
        $data = hex $1;
    } elsif ($line =~ /^CONTROL ([0-9A-F]{2})$/) {
        my $value = hex $1;
        my $new_strobe = $value & 1;
        my $new_init = ($value & 4) == 0;
        if ($new_strobe && !$strobe) {
            if (defined $data) {
                $bytes .= chr $data;
            } else {
                print "line $.: STROBE before any data\n";
            }
        }
        if ($new_init && !$init) {
            finish();
            print "RESET\n";
            $segment++;
            $bytes = '';
        }
        ($strobe, $init) = ($new_strobe, $new_init);
    } elsif ($line =~ /^DELAY (\d+)$/) {
        print "DELAY $1\n";
    } else {
        print "line $.: not a trace line: $line\n";
    }
}
finish();
