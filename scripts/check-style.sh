#!/usr/bin/env bash
# Style gate of the test command, over the whole tree: every C++ file as .clang-format has it; clang-tidy
# (bugprone, performance, modernize; see .clang-tidy) clean on every C++ source the dev build compiles and on
# our own headers they include; qmllint clean on every QML module of ours and on the QML tests' files.
# Needs the dev build (its compile_commands.json and the modules' type descriptions): scripts/test.sh builds it
# first. Prints how long each step took.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build=build/dev
jobs=${CHECK_STYLE_JOBS:-$(nproc)}

step() {
  local name=$1 started=$SECONDS
  shift
  "$@"
  echo "check-style: $name took $((SECONDS - started)) s"
}

fail() {
  echo "check-style: $*" >&2
  exit 1
}

format() {
  git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
}

# Every source of ours in the compilation database, one clang-tidy a file, `jobs` at a time; the header filter
# takes in the headers of ours they include and leaves out Qt's and the generated ones under the build folder.
tidy() {
  local database=$build/compile_commands.json
  [ -f "$database" ] || fail "$database is missing: build the dev preset first"
  mapfile -t sources < <(jq -r '.[].file' "$database" | grep -E "^$root/(app|platform|service|store|tests|bench)/" \
    | sort -u)
  ((${#sources[@]} > 0)) || fail "$database names none of our sources"
  # What the dev build does not compile (the fuzz targets, the Windows-only test) is named, not passed over silently.
  local unchecked
  unchecked=$(comm -13 <(printf '%s\n' "${sources[@]#"$root"/}" | sort) \
    <(git ls-files '*.cpp' | grep -E '^(app|platform|service|store|tests|bench)/' | sort) | tr '\n' ' ')
  echo "check-style: clang-tidy on ${#sources[@]} sources with $jobs jobs; not in the dev build: ${unchecked:-none}"
  local log
  log=$(mktemp)
  if ! printf '%s\0' "${sources[@]}" | xargs -0 -n 1 -P "$jobs" clang-tidy -p "$build" --quiet \
    --header-filter="^$root/(app|platform|service|store|tests|bench)/" --warnings-as-errors='*' >"$log" 2>&1; then
    grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^Use -system-headers' "$log" >&2 || true
    rm -f "$log"
    fail "clang-tidy found the faults above"
  fi
  rm -f "$log"
}

qmllint() {
  [ -f "$build/build.ninja" ] || fail "$build is not configured: configure the dev preset first"
  local log
  log=$(mktemp)
  # qmllint fails its target on any warning; what it printed is the finding. all_qmllint takes in the QML tests'
  # folders too (tessarine_lint_qml_tests).
  if ! cmake --build "$build" --target all_qmllint >"$log" 2>&1; then
    grep -vE '^\[[0-9]+/[0-9]+\]|^ninja: build stopped' "$log" >&2
    rm -f "$log"
    fail "qmllint found the faults above"
  fi
  rm -f "$log"
}

step clang-format format
step clang-tidy tidy
step qmllint qmllint
