#!/usr/bin/env bash
# Seeds the Intel record corpus with every Intel HEX file shipped.
exec "$(dirname "$0")/hex_files.sh" intel "$1"
