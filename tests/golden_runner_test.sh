#!/usr/bin/env bash
# tests/golden_runner.sh on a small case of its own, in a temporary folder:
# a new case blessed whole, a changed output found and blessed again, a new
# expected file added to an existing case by name, and a name that the run
# does not leave refused with out/ unchanged.
set -euo pipefail
runner="$1/tests/golden_runner.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
case_dir="$work/case"
mkdir -p "$case_dir/in"
printf 'old' >"$case_dir/in/KEPT.BIN"
printf 'printf "a\\r\\n"; printf x >NEW.BIN; printf y >LATER.BIN; exit 3\n' >"$case_dir/cmd"

fail() {
  echo "$1"
  echo "out/ holds: $(cd "$case_dir/out" && ls | tr '\n' ' ')"
  exit 1
}
runs() { # runs the case; the runner's exit code must be $1
  local want="$1" got=0
  shift
  env "$@" bash "$runner" "$case_dir" >"$work/said" 2>&1 || got=$?
  [[ "$got" == "$want" ]] || fail "$* runner: exit $got, not $want; it said: $(cat "$work/said")"
}
holds() { # out/NAME holds the bytes $2
  [[ -f "$case_dir/out/$1" && "$(cat "$case_dir/out/$1")" == "$2" ]] ||
    fail "out/$1 does not hold '$2'"
}

# A case without out/: the three streams and each file the run made.
runs 0 UPDATE_GOLDEN=1
[[ "$(cd "$case_dir/out" && ls | tr '\n' ' ')" == "LATER.BIN NEW.BIN exitcode stderr stdout " ]] ||
  fail "a new case is not blessed whole"
holds exitcode 3
[[ "$(od -An -c "$case_dir/out/stdout" | tr -s ' ')" == " a \r \n" ]] || fail "stdout not kept as is"
runs 0

# A changed output fails; UPDATE_GOLDEN=1 takes the run's again.
printf 'z' >"$case_dir/out/NEW.BIN"
runs 1
grep -q "MISMATCH: NEW.BIN" "$work/said" || fail "the mismatch is not named: $(cat "$work/said")"
runs 0 UPDATE_GOLDEN=1
holds NEW.BIN x

# A file the case did not compare yet is added by its name, and only it.
rm "$case_dir/out/LATER.BIN" "$case_dir/out/stderr"
runs 0 UPDATE_GOLDEN=1
[[ ! -e "$case_dir/out/LATER.BIN" ]] || fail "UPDATE_GOLDEN=1 added a file"
runs 0 UPDATE_GOLDEN=LATER.BIN
holds LATER.BIN y
[[ ! -e "$case_dir/out/stderr" ]] || fail "a name not asked for was added"

# A name the run did not leave, or that is no name of out/: refused, and
# nothing of out/ changes.
rm "$case_dir/out/LATER.BIN"
printf 'z' >"$case_dir/out/NEW.BIN"
runs 1 UPDATE_GOLDEN="LATER.BIN NONE.BIN"
grep -q "the run left no NONE.BIN" "$work/said" || fail "the missing name is not told"
runs 1 UPDATE_GOLDEN="LATER.BIN ../KEPT.BIN"
[[ ! -e "$case_dir/out/LATER.BIN" ]] || fail "a refused update added a file"
holds NEW.BIN z
echo "ok"
