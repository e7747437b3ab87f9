#!/usr/bin/env bash
# Every long option a program's --help names is documented in its manual page.
#   dist/check-manual-options.sh PROGRAM PAGE
set -euo pipefail
program=$1 page=$2
documented=$(LC_ALL=C.UTF-8 groff -man -Tutf8 "$page" 2>/dev/null | sed 's/.\x08//g; s/\x1b\[[0-9;]*m//g' |
             grep -o -- '--[a-z][a-z-]*' | sort -u)
missing=0
for option in $("$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  if ! grep -qx -- "$option" <<<"$documented"; then
    echo "$page does not document $option (named by $(basename "$program") --help)" >&2
    missing=1
  fi
done
exit $missing
