#!/usr/bin/env bash
# The test programs the README tells a newcomer to start from the sanitize
# build ("build/sanitize/..." at the start of one of its command lines) are
# where it says: each names a program that this build made.
#   readme_programs.sh <README.md> <the sanitize build folder>
set -u
readme="$1"
build="$2"
found=0 missing=0
while read -r path; do
  found=$((found + 1))
  program="$build/${path#build/sanitize/}"
  if [[ ! -x "$program" ]]; then
    echo "FAIL: the README starts $path, which this build does not have"
    missing=$((missing + 1))
  fi
done < <(sed -n 's|^[[:space:]]\+\(build/sanitize/[^[:space:]]*\).*|\1|p' "$readme")
(( found > 0 )) || { echo "FAIL: the README names no test program to start"; exit 1; }
(( missing == 0 )) || exit 1
echo "$found programs named by the README are in the build"
