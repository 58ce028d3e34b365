#!/usr/bin/env bash
# Checks that every tracked C++ file is laid out as .clang-format says, with clang-format 14.
# Lists the files that differ and exits 1 when there are any; changes nothing.
#   bash scripts/check-format.sh
set -euo pipefail
cd "$(dirname "$0")/.."

format=$(command -v clang-format-14 || true)
if [ -z "$format" ]; then
  echo "check-format: clang-format-14 is not installed (apt-get install clang-format-14)" >&2
  exit 2
fi

status=0
count=0
while IFS= read -r -d '' file; do
  if ! "$format" --style=file --dry-run --Werror "$file" > /dev/null 2>&1; then
    echo "$file"
    count=$((count + 1))
    status=1
  fi
done < <(git ls-files -z -- '*.cpp' '*.h' '*.cc' '*.hpp')

if [ "$status" -ne 0 ]; then
  echo "check-format: $count file(s) differ from .clang-format (clang-format-14 -i FILE lays one out)" >&2
fi
exit "$status"
