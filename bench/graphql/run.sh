#!/usr/bin/env bash
# Preparing the eight documents (parse, type names, print) against graphql-js doing the same. Goal: parse, type
# names and print at least 10x faster than graphql-js.
set -euo pipefail
exec "$(dirname "${BASH_SOURCE[0]}")/../common/versus-graphql-js.sh" graphql bench_graphql_documents ns \
  "eight documents per iteration" prepareEightDocuments:10
