#!/usr/bin/env bash
# Checks that every C++ source the repository tracks is laid out as .clang-format says.
#   scripts/check-format.sh        report the files that differ; exit 1 if any do
#   scripts/check-format.sh --fix  format them in place
set -euo pipefail
cd "$(dirname "$0")/.."
FORMAT=${LIFT_CLANG_FORMAT:-clang-format-14}
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  "$FORMAT" -i "${files[@]}"
  exit 0
fi
mapfile -t bad < <("$FORMAT" --dry-run "${files[@]}" 2>&1 | grep -oE '^[^:]+\.(cpp|h):' | sort -u | tr -d ':')
if [ ${#bad[@]} -ne 0 ]; then
  echo "format: ${#bad[@]} file(s) differ from .clang-format:"
  printf '  %s\n' "${bad[@]}"
  echo "format: run scripts/check-format.sh --fix (clang-format-14 -i FILE...) and commit the result"
  exit 1
fi
echo "format: ${#files[@]} files laid out as .clang-format says"
