#!/usr/bin/env bash
# Runs a libFuzzer target and fails on a finding, or when its coverage misses the map-file
# loaders: a fuzzer whose loaders carry no instrumentation mutates blind.
#
#     fuzz_run.sh FUZZER [LIBFUZZER OPTIONS...] CORPUS...
set -uo pipefail
log=$(mktemp)
trap 'rm -f "$log"' EXIT

"$@" -print_coverage=1 >"$log" 2>&1
status=$?
grep -v -e 'COVERED_FUNC' -e 'UNCOVERED_PC' -e '^  ' "$log" | tail -n 30
if [ "$status" -ne 0 ]; then
  echo "fuzz_run: the fuzzer ended with $status" >&2
  exit 1
fi
missing=0
for f in 'parseMapLine(' 'MapLineSource::next(' 'readGuiLoad(' 'readChipWork(' 'applyGuiLoad('; do
  line=$(grep -F "COVERED_FUNC: " "$log" | grep -v '^UNCOVERED' | grep -F " $f" | head -n 1)
  if [ -z "$line" ]; then
    echo "fuzz_run: no coverage seen in $f (not instrumented, or no symbolizer)" >&2
    missing=1
  else
    echo "$line"
  fi
done
exit "$missing"
