#!/usr/bin/env bash
# Seeds the plain record corpus with every plain-format hex file shipped.
exec "$(dirname "$0")/hex_files.sh" plain "$1"
