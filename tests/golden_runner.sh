#!/usr/bin/env bash
# Runs one end-to-end golden case.
#
# A case is a folder with:
#   cmd      one shell line, run in a fresh directory that holds a copy of in/;
#            the programs are $QUARBO, $BIN, $SIMLOAD, $PELTIX and $QDIS,
#            $PELTIX_BOARD is the fake board that peltix runs against
#            (testing/fake_board_main.cpp), and $SOURCE_DIR is the project's
#            folder (for the shipped examples)
#   stdin    optional: the command's standard input (else /dev/null)
#   in/      optional: the input files
#   out/     every expected file, compared byte for byte: "stdout", "stderr"
#            and "exitcode" stand for the command's streams and exit status,
#            any other name for a file that the command leaves behind
#   absent   optional: names of files that must not exist afterwards
#
# With UPDATE_GOLDEN=1 the files of out/ are replaced by what the run gave.
# UPDATE_GOLDEN="NAME..." does the same and also adds each NAME to out/: a
# new expected output of a case (one of the three streams, or a file that the
# run leaves in its folder); a NAME the run did not leave is an error, and
# then nothing of out/ changes. A case whose out/ is missing or empty is
# blessed whole (whatever the value): out/ then gets the three streams and
# every file that the run created or changed.
set -u
case_dir="$(cd "$1" && pwd)"
SOURCE_DIR="$(cd "$(dirname "$0")/.." && pwd)"
export SOURCE_DIR
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
run="$work/run"
mkdir "$run"
[[ -d "$case_dir/in" ]] && cp -a "$case_dir/in/." "$run/"
stdin=/dev/null
[[ -f "$case_dir/stdin" ]] && stdin="$case_dir/stdin"

(cd "$run" && exec bash -c "$(cat "$case_dir/cmd")") <"$stdin" >"$work/stdout" 2>"$work/stderr"
echo "$?" >"$work/exitcode"

actual_of() {
  case "$1" in
    stdout | stderr | exitcode) echo "$work/$1" ;;
    *) echo "$run/$1" ;;
  esac
}

# A new case: out/ takes the streams and each file that is new or differs
# from its copy in in/.
if [[ -n "${UPDATE_GOLDEN:-}" ]] && [[ -z "$(ls -A "$case_dir/out" 2>/dev/null)" ]]; then
  mkdir -p "$case_dir/out"
  cp "$work/stdout" "$work/stderr" "$work/exitcode" "$case_dir/out/"
  (cd "$run" && find . -type f -printf '%P\n') | while read -r name; do
    if [[ ! -f "$case_dir/in/$name" ]] || ! cmp -s "$case_dir/in/$name" "$run/$name"; then
      mkdir -p "$(dirname "$case_dir/out/$name")"
      cp "$run/$name" "$case_dir/out/$name"
      echo "created: $name"
    fi
  done
  exit 0
fi

# The names to add: the words of UPDATE_GOLDEN but "1". Each must be there
# before out/ is touched.
read -ra words <<<"${UPDATE_GOLDEN:-}"
added=()
for name in "${words[@]}"; do
  [[ "$name" == 1 ]] && continue
  if [[ "$name" == */* || "$name" == . || "$name" == .. ]]; then
    echo "UPDATE_GOLDEN: $name is no name of out/ (a stream, or a file of the run's folder)"
    exit 1
  fi
  if [[ ! -f "$(actual_of "$name")" ]]; then
    echo "UPDATE_GOLDEN: the run left no $name"
    exit 1
  fi
  added+=("$name")
done
for name in "${added[@]}"; do
  if [[ ! -e "$case_dir/out/$name" ]]; then
    cp "$(actual_of "$name")" "$case_dir/out/$name"
    echo "created: $name"
  fi
done

status=0
for expected in "$case_dir"/out/*; do
  [[ -e "$expected" ]] || continue
  name="$(basename "$expected")"
  actual="$(actual_of "$name")"
  if [[ -n "${UPDATE_GOLDEN:-}" ]]; then
    cp "$actual" "$expected" 2>/dev/null || echo "missing: $name"
    continue
  fi
  if [[ ! -e "$actual" ]]; then
    echo "MISSING OUTPUT: $name"
    status=1
  elif ! cmp -s "$expected" "$actual"; then
    echo "MISMATCH: $name (expected, then actual, as od -c)"
    diff <(od -An -c "$expected") <(od -An -c "$actual") | head -40
    status=1
  fi
done
if [[ -f "$case_dir/absent" ]]; then
  while read -r name; do
    [[ -z "$name" ]] && continue
    if [[ -e "$run/$name" ]]; then
      echo "UNEXPECTED FILE: $name"
      status=1
    fi
  done <"$case_dir/absent"
fi
if ((status)); then
  echo "--- stderr of the run:"
  head -20 "$work/stderr"
fi
exit "$status"
