#!/usr/bin/env bash
# The README's fuzzing recipe is what the test command runs: each of its command lines stands, as
# written, in scripts/lib.sh's run_fuzzers, and scripts/test calls run_fuzzers.
set -euo pipefail
root="$1"
readme="$root/README.md"
# The indented block that ends the paragraph starting "Fuzzing:" (a later paragraph's is not its).
recipe=$(awk '/^Fuzzing:/ {on = 1; next}
              !on {next}
              /^ *$/ {blank = 1; next}
              /^    [^ ]/ {sub(/^    /, ""); print; seen = 1; next}
              seen || blank {exit}' "$readme")
if [ -z "$recipe" ]; then
  echo "README.md: no command block after \"Fuzzing:\""
  exit 1
fi
body=$(awk '/^run_fuzzers\(\) *\{/ {on = 1} on {print} on && /^}/ {exit}' "$root/scripts/lib.sh" |
       sed 's/^ *//')
status=0
while IFS= read -r line; do
  if ! grep -qxF -- "$line" <<<"$body"; then
    echo "scripts/lib.sh run_fuzzers does not run the README's line: $line"
    status=1
  fi
done <<<"$recipe"
if ! grep -qE '^[^#]*\brun_fuzzers\b' "$root/scripts/test"; then
  echo "scripts/test does not call run_fuzzers"
  status=1
fi
exit $status
