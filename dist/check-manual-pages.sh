#!/usr/bin/env bash
# Formats manual pages as man does, with every groff warning on (-ww), and fails on any
# message; man -l formats them the same way for a reader.
#   dist/check-manual-pages.sh PAGE...
set -euo pipefail
status=0
for page in "$@"; do
  out=$(LC_ALL=C.UTF-8 groff -ww -man -Tutf8 -z "$page" 2>&1) || status=1
  if [ -n "$out" ]; then
    echo "$page: $out" >&2
    status=1
  fi
done
exit $status
