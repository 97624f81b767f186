#!/usr/bin/env bash
# Seeds the assembler corpus with every source the project ships.
find examples tests -iname '*.a51' -exec cp -n {} "$1"/ \; 2>/dev/null || true
