#!/usr/bin/env bash
# Style gate of the test command: every C++ file as .clang-format has it, and clang-tidy (bugprone,
# performance, modernize; see .clang-tidy) clean on the C++ sources the newest commit changed.
# Needs the dev build's compile_commands.json.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

mapfile -t changed < <(git diff --name-only --diff-filter=AM HEAD~1 HEAD -- 'app/*.cpp' 'platform/*.cpp' 'service/*.cpp' 'store/*.cpp' 2>/dev/null || true)
if ((${#changed[@]} > 0)); then
  echo "check-style: clang-tidy on ${changed[*]}"
  clang-tidy -p build/dev --quiet --warnings-as-errors='*' "${changed[@]}"
fi
