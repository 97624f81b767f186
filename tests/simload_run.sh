#!/usr/bin/env bash
# One simload run of an end-to-end case: loads NAME.HEX with the given options
# and a port trace NAME.trace, no keys (so the command loop ends at once),
# shows the console and the exit status, and what the simulator received
# (NAME.received) or that nothing was sent.
#
# usage: bash simload_run.sh NAME [OPTION...]
name="$1"
shift
echo "== $name $*"
"$SIMLOAD" "$@" "-DEV=$name.trace" "$name.hex" </dev/null
echo "exit $?"
if [[ -e "$name.trace" ]]; then
  perl "$SOURCE_DIR/tests/decode_port_trace.pl" "$name.trace" && mv received.0 "$name.received"
else
  echo "nothing sent"
fi
