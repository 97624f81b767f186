#!/usr/bin/env bash
# scripts/check-include-cycles (with scripts/check-folder-order) on small
# trees: a clean one passes, and one with a planted include of each kind
# that the order of the folders forbids fails, naming every one of them by
# file and line, and nothing else.
set -euo pipefail
scripts="$1/scripts"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A tree whose folders point the right way: a program on platform/ and
# common/, its test on testing/, testing/ and tests/ on everything and the
# system.
plant() {
  mkdir -p "$1"/{common,platform,terminal,loader,testing,tests}
  printf '#pragma once\n#include <string>\n' >"$1/common/text.h"
  printf '#include "common/text.h"\n#include <unistd.h>\n' >"$1/platform/port.cpp"
  printf '#include "platform/port.h"\n#include "common/text.h"\n' >"$1/terminal/main.cpp"
  printf '#include "terminal/main.h"\n#include "testing/pty.h"\n' >"$1/terminal/main_test.cpp"
  printf '#include "loader/x.h"\n#include "terminal/y.h"\n#include <poll.h>\n' >"$1/testing/pty.h"
  printf '#include "loader/x.h"\n#include <termios.h>\n' >"$1/tests/run.cpp"
  printf '#include "common/text.h"\n' >"$1/loader/load.cpp"
}

plant "$work/clean"
if ! out="$("$scripts/check-include-cycles" "$work/clean")"; then
  echo "a clean tree fails:"; echo "$out"; exit 1
fi

plant "$work/planted"
cd "$work/planted"
printf '#include "common/text.h"\n#include "platform/port.h"\n' >common/a.cpp
printf '#include <sys/stat.h>\n' >common/b_test.cpp
printf '#include "terminal/main.h"\n' >platform/b.h
printf '#include "common/text.h"\n\n#include "terminal/main.h"\n' >loader/c.cpp
printf '#include "testing/pty.h"\n' >loader/d.cpp
printf '#include <csignal>\n#include <string>\n' >loader/main.cpp
printf '#include "loader/e.h"\n' >common/e.h
printf '#include "testing/pty.h"\n#include <sys/wait.h>\n' >loader/f_test.cpp
cd - >/dev/null
status=0
out="$("$scripts/check-include-cycles" "$work/planted")" || status=$?
expected='common/a.cpp:2: includes "platform/port.h": common/ includes nothing of platform/ or of a program
common/b_test.cpp:1: includes <sys/stat.h>: POSIX headers only in platform/ (and testing/, tests/, fuzz/, bench/)
common/e.h:1: includes "loader/e.h": common/ includes nothing of platform/ or of a program
loader/c.cpp:3: includes "terminal/main.h": a program includes nothing of another program
loader/d.cpp:1: includes "testing/pty.h": no product file includes testing/
loader/f_test.cpp:2: includes <sys/wait.h>: POSIX headers only in platform/ (and testing/, tests/, fuzz/, bench/)
loader/main.cpp:1: includes <csignal>: POSIX headers only in platform/ (and testing/, tests/, fuzz/, bench/)
platform/b.h:1: includes "terminal/main.h": platform/ includes nothing of a program'
if [[ $status -eq 0 || "$out" != "$expected" ]]; then
  echo "status $status; what the check printed:"; echo "$out"
  echo "what it should print:"; echo "$expected"
  exit 1
fi
echo "ok"
