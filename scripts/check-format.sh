#!/usr/bin/env bash
# Checks that every C++ file of the project is laid out as .clang-format says, with clang-format 14.
# Lists the files that differ and exits 1 when there are any; changes nothing. In a git checkout
# the files are the tracked ones; in a copy without git (an unpacked archive) every C++ file under
# the source folders. When the files cannot be listed at all it says why and exits 2: a check
# that saw no file has not passed.
#   bash scripts/check-format.sh
set -euo pipefail
cd "$(dirname "$0")/.."

format=$(command -v clang-format-14 || true)
if [ -z "$format" ]; then
  echo "check-format: clang-format-14 is not installed (apt-get install clang-format-14)" >&2
  exit 2
fi

list=$(mktemp)
trap 'rm -f "$list"' EXIT
patterns=('*.cpp' '*.h' '*.cc' '*.hpp')
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  if ! git ls-files -z -- "${patterns[@]}" >"$list"; then
    echo "check-format: git could not list the tracked files" >&2
    exit 2
  fi
else
  folders=()
  for d in src tests bench fuzz tools; do
    [ -d "$d" ] && folders+=("$d")
  done
  if [ ${#folders[@]} -eq 0 ]; then
    echo "check-format: not a git checkout and no source folder (src, tests, ...) here: nothing to check" >&2
    exit 2
  fi
  find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.cc' -o -name '*.hpp' \) -print0 >"$list"
fi
if [ ! -s "$list" ]; then
  echo "check-format: no C++ file was found to check" >&2
  exit 2
fi

# Several files a call, on every core; each file that differs is printed.
bad=$(xargs -0 -n 16 -P "$(nproc)" sh -c \
  'for f; do "$0" --style=file --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"; done' "$format" <"$list")
if [ -n "$bad" ]; then
  echo "$bad"
  echo "check-format: $(wc -l <<<"$bad") file(s) differ from .clang-format (clang-format-14 -i FILE lays one out)" >&2
  exit 1
fi
