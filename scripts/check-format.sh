#!/usr/bin/env bash
# Fails listing every C++ file of the project that clang-format, with the
# project's .clang-format, would change. Fix them with: clang-format -i FILE...
# Formatting differs between clang-format versions: the check uses version 14
# (clang-format-14, or clang-format when that is version 14).
set -euo pipefail
cd "$(dirname "$0")/.."

format=""
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null 2>&1 &&
     "$candidate" --version | grep -q "version 14\."; then
    format=$candidate
    break
  fi
done
if [ -z "$format" ]; then
  echo "error: clang-format 14 not found (scripts/deps.sh installs it)" >&2
  exit 1
fi

# Every C++ source the project keeps, new files not yet committed included.
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- \
                       '*.h' '*.hpp' '*.cpp' '*.cc' | sort -u)
# Many files to a clang-format process, a few processes at once; --dry-run
# names every file it would change.
mapfile -t unformatted < <(printf '%s\0' "${files[@]}" |
  xargs -0 -n 40 -P 4 "$format" --style=file --dry-run 2>&1 |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)

if [ ${#unformatted[@]} -gt 0 ]; then
  echo "error: ${#unformatted[@]} files are not formatted with .clang-format:" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  echo "fix them with: $format -i FILE..." >&2
  exit 1
fi
echo "format: ${#files[@]} files formatted"
