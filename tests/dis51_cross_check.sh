#!/usr/bin/env bash
# Cross-check of qdis against dis51, an independent 8051 disassembler: each
# source is assembled by quarbo into Intel HEX, which both disassemble from
# the same entry points (those qdis names in its first comment lines). Every
# address that dis51 shows as code must be an instruction line of qdis too,
# with the same mnemonic and the same operands, whatever the syntax: names,
# numbers and labels are compared by their values. qdis is checked with and
# without its SFR names.
#
#   dis51_cross_check.sh QUARBO QDIS SOURCE.A51...
#
# dis51's own names for direct and bit addresses are learnt from dis51
# itself, from a probe that moves every direct address and sets every bit.
# Exit code 77 (skipped) when dis51 is not installed.
set -u
quarbo="$(realpath "$1")"
qdis="$(realpath "$2")"
shift 2
if ! command -v dis51 >/dev/null; then
  echo "dis51 is not installed; cross-check skipped"
  exit 77
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The probe: MOV A,dir for every direct address from 0000, SETB bit for every
# bit from 0200, in Intel HEX.
perl -e '
  my @bytes;
  push @bytes, 0xE5, $_ for 0 .. 255;
  push @bytes, 0xD2, $_ for 0 .. 255;
  for (my $a = 0; $a < @bytes; $a += 16) {
    my @rec = grep { defined } @bytes[$a .. $a + 15];
    my @all = (scalar @rec, $a >> 8, $a & 0xFF, 0, @rec);
    my $sum = 0; $sum += $_ for @all;
    printf ":%s%02X\n", join("", map { sprintf "%02X", $_ } @all), (-$sum) & 0xFF;
  }
  print ":00000001FF\n";' >"$work/probe.hex"
dis51 -l 0 >"$work/probe.lst" <"$work/probe.hex" || { echo "FAIL: dis51 cannot read the probe"; exit 1; }

status=0
for source in "$@"; do
  base="$(basename "$source" .A51)"
  dir="$work/$base"
  mkdir -p "$dir"
  cp "$source" "$dir/$base.A51"
  (cd "$dir" && "$quarbo" "$base" -INTEL -NOLIST >/dev/null) || { echo "FAIL $base: quarbo reported errors"; status=1; continue; }
  (cd "$dir" && "$qdis" "$base.HEX" >names.a51 && "$qdis" -NOSFR "$base.HEX" >numbers.a51) ||
    { echo "FAIL $base: qdis failed"; status=1; continue; }
  # The entry points, from qdis's title lines, in decimal for dis51.
  entries="$(awk '/^;/ { sub(/.*code followed from/, ""); for (i = 1; i <= NF; i++) if ($i ~ /^[0-9A-F][0-9A-F][0-9A-F][0-9A-F]$/) print $i; next } { exit }' "$dir/names.a51" |
    while read -r e; do echo $((16#$e)); done | tr '\n' ' ')"
  # shellcheck disable=SC2086
  dis51 -l $entries <"$dir/$base.HEX" >"$dir/dis51.lst" 2>"$dir/dis51.err" ||
    { echo "FAIL $base: dis51 failed: $(head -3 "$dir/dis51.err")"; status=1; continue; }
  perl - "$work/probe.lst" "$dir/dis51.lst" "$dir/names.a51" "$dir/numbers.a51" "$base" <<'PERL' || status=1
use strict;
use warnings;
my ($probe, $dis51, @qdis) = @ARGV[0 .. 3];
my $base = $ARGV[4];

sub slurp { open(my $f, '<', $_[0]) or die "$_[0]: $!"; local $/; my $t = <$f>; $t =~ s/\r//g; return $t; }

# A number in either tool's syntax: 0FFh, 0FFH, 12.
sub number {
  my ($t) = @_;
  return hex($1) if $t =~ /^([0-9][0-9A-F]*)[hH]$/;
  return $t + 0 if $t =~ /^[0-9]+$/;
  return undef;
}

my %fixed = map { $_ => 1 } qw(A C AB DPTR @DPTR @A+DPTR @A+PC R0 R1 R2 R3 R4 R5 R6 R7 @R0 @R1);

# An operand as a value: "#" and "/" kept in front, fixed words as they are,
# everything else through `resolve`.
sub canonical {
  my ($op, $resolve) = @_;
  my $prefix = $op =~ s/^([#\/])// ? $1 : '';
  return $prefix . $op if $fixed{$op};
  my $v = $resolve->($op);
  return defined $v ? $prefix . sprintf('%X', $v) : "?$prefix$op";
}

# dis51's listing: code lines "  AAAA BYTES\t\tMNEMONIC OPERANDS", labels
# "Lnnnn:" on the line before their code.
sub read_dis51 {
  my ($text) = @_;
  my (%labels, @code, @pending);
  for (split /\n/, $text) {
    if (/^(L\d+):$/) { push @pending, $1; next; }
    next unless /^  ([0-9A-F]{4}) [0-9A-F]+\s*\t\t(\S+)\s*(.*)$/;
    my ($addr, $mnemonic, $ops) = (hex($1), $2, $3);
    $labels{$_} = $addr for @pending;
    @pending = ();
    next if $mnemonic eq 'DB';
    push @code, [$addr, $mnemonic, [map { s/\s+//gr } split /,/, $ops]];
  }
  return (\%labels, \@code);
}

# dis51's names, learnt from the probe: MOV A,dir at 2n, SETB bit at 200H+2n.
my ($unused, $probe_code) = read_dis51(slurp($probe));
my %dis51_names;
for my $c (@$probe_code) {
  my ($addr, $mnemonic, $ops) = @$c;
  my $name = $ops->[-1];
  next if defined number($name);
  my $value = ($addr & 0x1FF) / 2;
  $dis51_names{$name} = $value;
}

my ($labels, $code) = read_dis51(slurp($dis51));
my $dis51_value = sub {
  my ($t) = @_;
  return $labels->{$t} // $dis51_names{$t} // number($t);
};

my $failures = 0;
for my $file (@qdis) {
  my (%equ, %lines);
  for (split /\n/, slurp($file)) {
    $equ{$1} = number($2) if /^(\w+)\s+EQU\s+(\S+)/;
    next unless /^(?:\w+:)?\s+(\S+)\s*(.*?)\s*;\s*([0-9A-F]{4}):/;
    my ($mnemonic, $ops, $addr) = ($1, $2, hex($3));
    next if $mnemonic eq 'DB';
    $lines{$addr} = [$mnemonic, [split /,/, $ops]];
  }
  my $line_address = 0;
  my $qdis_value;
  # A term of qdis's operands: a label (its value is in its name), $, a
  # base.bit, an EQU name or a number.
  my $term = sub {
    my ($t) = @_;
    return hex($1) if $t =~ /^[LDF]([0-9A-F]{4})$/;
    return $line_address if $t eq '$';
    if ($t =~ /^(\w+)\.([0-7])$/) {
      my $byte = $equ{$1} // number($1);
      return undef unless defined $byte;
      return $byte >= 0x80 ? $byte + $2 : ($byte - 0x20) * 8 + $2;
    }
    return $equ{$t} // number($t);
  };
  # An expression as quarbo reads it: products of terms ("*", "/" signed
  # and truncated), then sums, left to right.
  $qdis_value = sub {
    my ($t) = @_;
    my $sum = 0;
    my $sign = 1;
    for my $product (split /(?=[-+])/, $t) {
      $sign = $product =~ s/^([-+])// ? ($1 eq '-' ? -1 : 1) : 1;
      my @parts = split /([*\/])/, $product;
      my $value = $term->(shift @parts);
      return undef unless defined $value;
      while (@parts) {
        my ($op, $next) = (shift @parts, $term->(shift @parts));
        return undef unless defined $next;
        my ($a, $b) = map { $_ >= 0x8000 ? $_ - 0x10000 : $_ } ($value & 0xFFFF, $next & 0xFFFF);
        $value = $op eq '*' ? $a * $b : $b == 0 ? 0 : int($a / $b);
      }
      $sum += $sign * $value;
    }
    return $sum & 0xFFFF;
  };
  my $checked = 0;
  for my $c (@$code) {
    my ($addr, $mnemonic, $ops) = @$c;
    my $where = sprintf '%s %04X', $file =~ s{.*/}{}r, $addr;
    my $line = $lines{$addr};
    if (!$line) {
      print "FAIL $base: dis51 has code at $where, qdis has none\n";
      ++$failures;
      next;
    }
    my $theirs = join ',', $mnemonic, map { canonical($_, $dis51_value) } @$ops;
    $line_address = $addr;
    # An immediate byte written as an expression may stand for its low byte.
    my $wide = grep { $_ eq 'DPTR' } @{$line->[1]};
    my @ours = map { canonical($_, $qdis_value) } @{$line->[1]};
    @ours = map { s/^#([0-9A-F]+)$/sprintf('#%X', hex($1) & 0xFF)/er } @ours unless $wide;
    my $ours = join ',', $line->[0], @ours;
    if ($theirs ne $ours) {
      print "FAIL $base: at $where dis51 has $theirs, qdis $ours\n";
      ++$failures;
    }
    ++$checked;
  }
  print "ok   $base: $checked instructions agree (" . ($file =~ s{.*/}{}r) . ")\n" unless $failures;
}
exit($failures ? 1 : 0);
PERL
done
exit "$status"
