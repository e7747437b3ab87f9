#!/usr/bin/env bash
# Reads programs for Debian's hardening: position-independent, full RELRO with BIND_NOW,
# the stack protector and FORTIFY's checked functions.
#   scripts/check-hardening.sh PROGRAM...
set -euo pipefail
status=0
for program in "$@"; do
  problems=()
  header=$(readelf -hW "$program")
  dynamic=$(readelf -dW "$program")
  segments=$(readelf -lW "$program")
  symbols=$(readelf --dyn-syms -W "$program")
  grep -q "Type: *DYN" <<< "$header" || problems+=("not position-independent")
  grep -q "GNU_RELRO" <<< "$segments" || problems+=("no RELRO")
  grep -q "BIND_NOW\|FLAGS_1.*NOW" <<< "$dynamic" || problems+=("no BIND_NOW")
  grep -q "__stack_chk_fail" <<< "$symbols" || problems+=("no stack protector")
  grep -q "__[a-z]*_chk" <<< "$(grep -v __stack_chk_fail <<< "$symbols")" || problems+=("no FORTIFY functions")
  if [ ${#problems[@]} -gt 0 ]; then
    echo "check-hardening: $program: $(IFS=,; echo "${problems[*]}")" >&2
    status=1
  fi
done
exit $status
