#!/usr/bin/env perl
# Writes a dense image as Intel HEX: 60 KiB of straight-line code from 0000
# that uses every instruction form again and again, its direct operands the
# standard SFRs and its bit operands their named bits, so that a
# disassembler writes nearly every operand by name. Every jump, branch and
# call goes to the next instruction, so the whole image is one run of code
# reached from 0000; it ends with SJMP $. RET, RETI, JMP @A+DPTR and the
# undefined A5 are left out.
#
#   perl generate_dense.pl >DENSE.HEX
use strict;
use warnings;

my $size = 60 * 1024;

# The length of each opcode's instruction (0: left out).
my @length = split //, join '',
  qw(1231121111111111 3231121111111111 3211221111111111 3211221111111111
     2223221111111111 2223221111111111 2223221111111111 2221232222222222
     2221132222222222 3221221111111111 2221102222222222 2221333333333333
     2221121111111111 2221131122222222 1211121111111111 1211121111111111);
$length[$_] = 0 for 0x22, 0x32, 0x73, 0xA5;

my @sfr = (0x80, 0x81, 0x82, 0x83, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x90, 0x98, 0x99,
           0xA0, 0xA8, 0xB0, 0xB8, 0xD0, 0xE0, 0xF0);
my @bits = (0x88 .. 0x8F, 0x98 .. 0x9F, 0xA8 .. 0xAC, 0xAF, 0xB8 .. 0xBC, 0xD0 .. 0xD7);
my %bit_first = map { $_ => 1 } (0x72, 0x82, 0x92, 0xA0, 0xA2, 0xB0, 0xB2, 0xC2, 0xD2, 0x10, 0x20, 0x30);
my %direct_first = map { $_ => 1 } (0x05, 0x15, 0x25, 0x35, 0x45, 0x55, 0x65, 0x75, 0x85, 0x95,
                                    0xB5, 0xC5, 0xD5, 0xE5, 0xF5, 0xC0, 0xD0, 0x42, 0x43, 0x52,
                                    0x53, 0x62, 0x63, 0x86, 0x87, 0xA6, 0xA7, 0x88 .. 0x8F,
                                    0xA8 .. 0xAF);
my %relative_last = map { $_ => 1 } (0x40, 0x50, 0x60, 0x70, 0x80, 0xD8 .. 0xDF, 0x10, 0x20, 0x30,
                                     0xB4 .. 0xBF, 0xD5);

# The operand bytes of the instruction `op` of `n` bytes at `at`: every
# target the next instruction, a direct address an SFR, a bit a named bit.
sub operands {
  my ($op, $at, $n) = @_;
  my $next = $at + $n;
  if (($op & 0x1F) == 0x01 || ($op & 0x1F) == 0x11) {    # AJMP, ACALL
    return () if ($next & 0xF800) != (($at + 2) & 0xF800) || (($next >> 8) & 7) != ($op >> 5);
    return ($next & 0xFF);
  }
  return ($next >> 8, $next & 0xFF) if $op == 0x02 || $op == 0x12;    # LJMP, LCALL
  my @b;
  for my $i (1 .. $n - 1) {
    if ($i == $n - 1 && $relative_last{$op}) {
      push @b, 0;
    } elsif ($i == 1 && $bit_first{$op}) {
      push @b, $bits[$at % @bits];
    } elsif ($i == 1 && $direct_first{$op} || $op == 0x85) {
      push @b, $sfr[($at >> ($i - 1)) % @sfr];
    } else {
      push @b, ($at * 7 + $i * 13) & 0xFF;
    }
  }
  return @b;
}

my @bytes;
my $op = 0;
while (@bytes < $size - 2) {
  $op = ($op + 1) & 0xFF;
  my $n = $length[$op];
  next if !$n || @bytes + $n > $size - 2;
  my @rest = operands($op, scalar @bytes, $n);
  next if @rest != $n - 1;
  push @bytes, $op, @rest;
}
push @bytes, 0x00 while @bytes < $size - 2;
push @bytes, 0x80, 0xFE;    # SJMP $

for (my $a = 0; $a < @bytes; $a += 32) {
  my @rec = grep { defined } @bytes[$a .. $a + 31];
  my @all = (scalar @rec, $a >> 8, $a & 0xFF, 0, @rec);
  my $sum = 0;
  $sum += $_ for @all;
  printf ":%s%02X\r\n", join('', map { sprintf '%02X', $_ } @all), (-$sum) & 0xFF;
}
print ":00000001FF\r\n";
