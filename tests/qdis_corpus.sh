#!/usr/bin/env bash
# qdis on firmware that a compiler wrote: the C programs of tests/corpus,
# built with sdcc in several configurations (memory models, code size,
# reentrant functions, code at 0000 and at 2000H), are disassembled, and
# what qdis writes as instructions is compared with what the compiler says
# is code and data:
#
#   known code: every instruction line of the compiler's listings (.rst),
#     and the code of the library's routines, traced by dis51 from every
#     code symbol of the link map (.map);
#   known data: the CONST and XINIT areas of the map, and every .db, .dw,
#     .byte and .ascii line of the listings.
#
# The test fails when qdis finds less than 98% of the known code over the
# corpus or less than 90% in one image, when it writes any known data as an
# instruction, or when a round trip (qdis, then quarbo, from Intel HEX, the
# plain format and a binary image) does not give the same bytes. It prints
# each image's figures beside dis51's (given the reset and the five vectors).
#
#   qdis_corpus.sh QUARBO BIN QDIS CORPUS_DIR [CONFIGURATION...]
#
# Exit code 77 (skipped) when sdcc or dis51 is not installed.
set -u
quarbo="$(realpath "$1")"
bin="$(realpath "$2")"
qdis="$(realpath "$3")"
corpus="$(realpath "$4")"
shift 4
for tool in sdcc dis51; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed; corpus test skipped"
    exit 77
  fi
done

# name: sdcc options. Programs whose code stands at fixed addresses (their
# own vectors) are built at 0000 only.
declare -A configurations=(
  [small]=""
  [large]="--model-large"
  [medium-size]="--model-medium --opt-code-size"
  [stack-auto]="--stack-auto"
  [small-2000]="--code-loc 0x2000"
  [large-2000]="--model-large --code-loc 0x2000 --xram-loc 0x8000"
)
order=(small large medium-size stack-auto small-2000 large-2000)
(($#)) && order=("$@")
declare -A extra=([vectors]="-Wl-bHOME=0x0030")
fixed_address=" vectors "

work="$(mktemp -d)"
[[ -n "${KEEP:-}" ]] && echo "work in $work" || trap 'rm -rf "$work"' EXIT
status=0
images=()
for config in "${order[@]}"; do
  for source in "$corpus"/*.c; do
    program="$(basename "$source" .c)"
    [[ "$config" == *-2000 && "$fixed_address" == *" $program "* ]] && continue
    dir="$work/$config"
    mkdir -p "$dir"
    # shellcheck disable=SC2086
    if ! (cd "$dir" && sdcc -mmcs51 ${configurations[$config]} ${extra[$program]:-} "$source" \
          >"$program.sdcc" 2>&1); then
      echo "FAIL $config/$program: sdcc: $(head -3 "$dir/$program.sdcc")"
      status=1
      continue
    fi
    images+=("$dir/$program")
  done
done

perl - "$quarbo" "$bin" "$qdis" "${images[@]}" <<'PERL' || status=1
use strict;
use warnings;
my ($quarbo, $bin, $qdis, @images) = @ARGV;

sub slurp { open(my $f, '<', $_[0]) or die "$_[0]: $!"; local $/; my $t = <$f>; $t =~ s/\r//g; return $t; }
sub spew { open(my $f, '>', $_[0]) or die "$_[0]: $!"; binmode $f; print $f $_[1]; close $f; }

# An Intel HEX file as a hash address => byte.
sub read_hex {
  my %image;
  my $base = 0;
  for (split /\n/, slurp($_[0])) {
    next unless /^:([0-9A-Fa-f]{2})([0-9A-Fa-f]{4})([0-9A-Fa-f]{2})([0-9A-Fa-f]*)[0-9A-Fa-f]{2}$/;
    my ($n, $a, $t, $d) = (hex $1, hex $2, hex $3, $4);
    last if $t == 1;
    $base = hex($d) << 4 if $t == 2;
    $base = hex($d) << 16 if $t == 4;
    next if $t != 0;
    $image{$base + $a + $_} = hex(substr($d, 2 * $_, 2)) for 0 .. $n - 1;
  }
  return \%image;
}

# The plain hex format, 16 bytes a record, from such a hash.
sub write_plain {
  my ($image, $file) = @_;
  my @addresses = sort { $a <=> $b } keys %$image;
  my $text = '';
  while (@addresses) {
    my @run = (shift @addresses);
    push @run, shift @addresses while @addresses && @run < 16 && $addresses[0] == $run[-1] + 1;
    my $sum = 0;
    $sum += $image->{$_} for @run;
    $text .= sprintf("%02X %04X:%s%04X\r\n", scalar @run, $run[0],
                     join('', map { sprintf '%02X ', $image->{$_} } @run), $sum & 0xFFFF);
  }
  spew($file, $text);
}

# The instructions of a listing of qdis or dis51: address => length.
sub qdis_code {
  my %code;
  for (split /\n/, slurp($_[0])) {
    next unless /^(?:\w+:)?\s+([A-Z]+)\b.*;\s*([0-9A-F]{4}):((?: [0-9A-F]{2})+)/;
    my ($mnemonic, $address, $bytes) = ($1, hex $2, $3);
    next if $mnemonic eq 'DB' || $mnemonic eq 'DW' || $mnemonic eq 'DI';
    $code{$address} = () = $bytes =~ /[0-9A-F]{2}/g;
  }
  return \%code;
}
sub dis51_code {
  my %code;
  for (split /\n/, slurp($_[0])) {
    next unless /^  ([0-9A-F]{4}) ([0-9A-F]+)\s*\t\t(\S+)/;
    next if $3 eq 'DB';
    $code{hex $1} = length($2) / 2;
  }
  return \%code;
}

sub run { my $command = shift; return system("$command 2>/dev/null") == 0; }

# What the compiler says: known code (address => length of the instruction)
# and known data (address => 1).
sub known {
  my ($base, $image) = @_;
  my (%code, %data, @code_symbols, @code_areas);
  for my $rst (glob "$base.rst") {
    my $next;  # where a continued data line goes on
    for (split /\n/, slurp($rst)) {
      if (/^\s+([0-9A-F]{6}) ((?:[0-9A-F]{2} )+)\s*\[\s*\d+\]/) {
        my ($a, $bytes) = (hex $1, $2);
        $code{$a} = () = $bytes =~ /[0-9A-F]{2}/g;
        undef $next;
      } elsif (/^\s+([0-9A-F]{6}) ((?:[0-9A-F]{2} )+)\s*\d+\s/) {
        my ($a, $bytes) = (hex $1, $2);
        my $n = () = $bytes =~ /[0-9A-F]{2}/g;
        $data{$a + $_} = 1 for 0 .. $n - 1;
        $next = $a + $n;
      } elsif (defined $next && /^\s{13}((?:[0-9A-F]{2} )+)\s*$/) {
        my $bytes = $1;
        my $n = () = $bytes =~ /[0-9A-F]{2}/g;
        $data{$next + $_} = 1 for 0 .. $n - 1;
        $next += $n;
      } else {
        undef $next;
      }
    }
  }
  my $area = '';
  my %areas;
  for (split /\n/, slurp("$base.map")) {
    if (/^(\S+)\s+([0-9A-F]{8})\s+([0-9A-F]{8}) =\s+\d+\. bytes \(([^)]*)\)/) {
      ($area, my ($start, $size, $attributes)) = ($1, hex $2, hex $3, $4);
      next unless $attributes =~ /\bCODE\b/;
      if ($area eq 'CONST' || $area eq 'XINIT') {
        $data{$_} = 1 for $start .. $start + $size - 1;
      } elsif ($area !~ /^CABS/) {
        push @code_areas, [$start, $start + $size];
      }
      $areas{$area} = $attributes;
      next;
    }
    next unless /^C:\s+([0-9A-F]{8})\s+(\S+)/;
    my ($value, $name) = (hex $1, $2);
    next if $name =~ /^[sl]_/ || !exists $areas{$area} || $area =~ /^(CONST|XINIT|CABS)/;
    push @code_symbols, $value if exists $image->{$value};
  }
  # The library's routines: traced by dis51 from each code symbol, within
  # the code areas.
  if (@code_symbols) {
    my $entries = join ' ', map { $_ } sort { $a <=> $b } keys %{{ map { $_ => 1 } @code_symbols }};
    system("dis51 -l $entries <$base.ihx >$base.trace 2>/dev/null");
    my $traced = dis51_code("$base.trace");
    for my $a (keys %$traced) {
      next unless grep { $a >= $_->[0] && $a < $_->[1] } @code_areas;
      next if exists $code{$a} || grep { $data{$a + $_} } 0 .. $traced->{$a} - 1;
      $code{$a} = $traced->{$a};
    }
  }
  return (\%code, \%data);
}

# How much of the known code a listing has as the same instructions, and
# how many known data bytes it writes as instructions.
sub score {
  my ($known_code, $known_data, $listing) = @_;
  my ($total, $found) = (0, 0);
  for my $a (keys %$known_code) {
    $total += $known_code->{$a};
    $found += $known_code->{$a} if ($listing->{$a} // 0) == $known_code->{$a};
  }
  my $data_as_code = 0;
  for my $a (keys %$listing) {
    $data_as_code += grep { $known_data->{$a + $_} } 0 .. $listing->{$a} - 1;
  }
  return ($total, $found, $data_as_code);
}

# The round trip: qdis with `options` on `input`, quarbo on its source, and
# the bytes compared; a binary image may come back without runs of FF.
sub round_trip {
  my ($dir, $name, $input, $options, $image, $binary) = @_;
  return "qdis failed" unless run("cd $dir && $qdis $options $input >BACK.A51");
  return "quarbo failed" unless run("cd $dir && $quarbo back -INTEL -NOLIST >/dev/null");
  my $back = read_hex("$dir/BACK.HEX");
  for my $a (keys %$image) {
    next if !exists $back->{$a} && $binary && $image->{$a} == 0xFF;
    return sprintf("at %04X the image holds %02X, quarbo gave %s", $a, $image->{$a},
                   exists $back->{$a} ? sprintf('%02X', $back->{$a}) : 'none')
      if !exists $back->{$a} || $back->{$a} != $image->{$a};
  }
  for my $a (keys %$back) {
    return sprintf("quarbo gave %04X, which the image lacks", $a) unless exists $image->{$a};
  }
  return '';
}

my ($all_total, $all_found, $all_dis51, $failures) = (0, 0, 0, 0);
printf "%-26s %6s %6s %8s %8s %11s\n", 'image', 'bytes', 'code', 'qdis', 'dis51', 'data as code';
for my $base (@images) {
  my ($dir, $name) = $base =~ m{^(.*)/([^/]+)$};
  my $label = ($dir =~ m{([^/]+)$})[0] . "/$name";
  my $image = read_hex("$base.ihx");
  my ($code, $data) = known($base, $image);
  my $origin = (sort { $a <=> $b } keys %$image)[0];
  $origin = 0 unless $origin >= 0x2000;

  # qdis on the Intel HEX file as the compiler wrote it, with no hints.
  my $upper = uc $name;
  run("cp $base.ihx $dir/$upper.HEX");
  my $problem = round_trip($dir, $name, "$upper.HEX", '', $image, 0);
  my $qdis_code = qdis_code("$dir/BACK.A51");
  # The same image in the plain format, and as a binary image.
  write_plain($image, "$dir/PLAIN.HEX");
  $problem ||= round_trip($dir, $name, 'PLAIN.HEX', '', $image, 0);
  my $top = (sort { $b <=> $a } keys %$image)[0];
  my %binary = map { $_ => $image->{$_} // 0xFF } $origin .. $top;
  spew("$dir/IMAGE.BIN", join '', map { chr $binary{$_} } $origin .. $top);
  $problem ||= round_trip($dir, $name, 'IMAGE.BIN', sprintf('-ORG=%04X', $origin), \%binary, 1);

  my @vectors = grep { exists $image->{$_} } map { $origin + $_ } (0, 3, 11, 19, 27, 35);
  system("dis51 -l @vectors <$base.ihx >$dir/dis51.lst 2>/dev/null");
  my ($total, $found, $data_as_code) = score($code, $data, $qdis_code);
  my (undef, $dis51_found, $dis51_data) = score($code, $data, dis51_code("$dir/dis51.lst"));
  if ($ENV{VERBOSE}) {
    my @missed = sort { $a <=> $b } grep { ($qdis_code->{$_} // 0) != $code->{$_} } keys %$code;
    print "  missed: ", join(' ', map { sprintf '%04X', $_ } @missed), "\n" if @missed;
  }
  my $share = $total ? 100 * $found / $total : 100;
  printf "%-26s %6d %6d %7.1f%% %7.1f%% %5d %5d\n", $label, scalar(keys %$image), $total, $share,
         $total ? 100 * $dis51_found / $total : 100, $data_as_code, $dis51_data;
  ($all_total, $all_found, $all_dis51) = ($all_total + $total, $all_found + $found, $all_dis51 + $dis51_found);
  if ($problem) { print "FAIL $label: round trip: $problem\n"; ++$failures; }
  if ($share < 90) { print "FAIL $label: qdis finds less than 90% of the known code\n"; ++$failures; }
  if ($data_as_code) { print "FAIL $label: qdis writes known data as instructions\n"; ++$failures; }
}
my $share = $all_total ? 100 * $all_found / $all_total : 100;
printf "%-26s %6s %6d %7.1f%% %7.1f%%\n", 'all', '', $all_total, $share,
       $all_total ? 100 * $all_dis51 / $all_total : 100;
if ($share < 98) { print "FAIL qdis finds less than 98% of the known code over the corpus\n"; ++$failures; }
exit($failures ? 1 : 0);
PERL
exit "$status"
