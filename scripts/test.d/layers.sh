#!/usr/bin/env bash
# Fails on any include that points to a higher layer than its file's (the
# layer table is scripts/layers.txt). Tests and benchmarks may include
# anything; includes without a folder (system and generated headers) are
# not checked. One pass of awk over every include of every file.
set -euo pipefail
cd "$(dirname "$0")/../.."
table=scripts/layers.txt
files=$(git ls-files '*.h' '*.cpp' '*.hpp' '*.cc' | grep -v '^tests/\|^bench/')
checked=$(printf '%s\n' "$files" | grep -c .)
# "file:#include "folder/x.h"" lines; the table is read first.
set +o pipefail
printf '%s\n' "$files" | xargs grep -H -o '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/[^"]*"' |
  awk -v checked="$checked" '
    function match_entry(path,    best, n, p) {
      best = ""
      for (p in layer) {
        n = length(p)
        if ((path == p || substr(path, 1, n + 1) == p "/") && n > length(best)) best = p
      }
      return best
    }
    FNR == NR {
      if (!/^#/ && NF >= 2) {
        layer[$1] = $2
        reach[$1] = (NF >= 3 ? $3 : $2)
        seen[$1] = (NF >= 4 ? $4 : 0)
      }
      next
    }
    {
      colon = index($0, ":")
      file = substr($0, 1, colon - 1)
      inc = substr($0, colon + 1)
      sub(/^[^"]*"/, "", inc)
      sub(/".*$/, "", inc)
      from = match_entry(file)
      to = match_entry(inc)
      out = ""
      if (from == "") out = "unlisted folder: " file
      else if (to == "") out = "includes an unlisted folder: " inc
      else if (from != to && layer[to] > reach[from]) out = "points upward (" from " " reach[from] " -> " to " " layer[to] ")"
      else if (from != to && layer[from] < seen[to]) out = "may not be included from layer " layer[from] " (" to ")"
      if (out != "") { print file ": #include \"" inc "\": " out; bad++ }
    }
    END {
      printf "layers: %d files checked, %d includes point the wrong way\n", checked, bad
      exit bad > 0
    }' "$table" -
