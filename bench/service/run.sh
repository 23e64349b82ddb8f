#!/usr/bin/env bash
# Reading and caching answers against graphql-js parsing and executing the same answers.
set -euo pipefail
exec "$(dirname "${BASH_SOURCE[0]}")/../common/versus-graphql-js.sh" service bench_service_cache us \
  "read + cache + read back per iteration; anchor does JSON.parse + executeSync"
