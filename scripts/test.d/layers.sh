#!/usr/bin/env bash
# Fails on any include that points to a higher layer than its file's (the
# layer table is scripts/layers.txt). Tests and benchmarks may include
# anything; includes without a folder (system and generated headers) are
# not checked.
set -euo pipefail
cd "$(dirname "$0")/../.."
table=scripts/layers.txt
bad=0
checked=0
while IFS= read -r file; do
  checked=$((checked + 1))
  while IFS= read -r inc; do
    out=$(awk -v file="$file" -v inc="$inc" '
      function match_entry(path,    best, n, p) {
        best = ""
        for (p in layer) {
          n = length(p)
          if ((path == p || substr(path, 1, n + 1) == p "/") && n > length(best)) best = p
        }
        return best
      }
      !/^#/ && NF >= 2 {
        layer[$1] = $2
        reach[$1] = (NF >= 3 ? $3 : $2)
        seen[$1] = (NF >= 4 ? $4 : 0)
      }
      END {
        from = match_entry(file)
        to = match_entry(inc)
        if (from == "") { print "unlisted folder: " file; exit }
        if (to == "") { print "includes an unlisted folder: " inc; exit }
        if (from == to) exit
        if (layer[to] > reach[from]) { print "points upward (" from " " reach[from] " -> " to " " layer[to] ")"; exit }
        if (layer[from] < seen[to]) { print "may not be included from layer " layer[from] " (" to ")"; exit }
      }' "$table")
    if [ -n "$out" ]; then
      echo "$file: #include \"$inc\": $out"
      bad=$((bad + 1))
    fi
  done < <(grep -o '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/[^"]*"' "$file" | sed 's/.*"\(.*\)"/\1/')
done < <(git ls-files '*.h' '*.cpp' '*.hpp' '*.cc' | grep -v '^tests/\|^bench/')
echo "layers: $checked files checked, $bad includes point the wrong way"
[ "$bad" -eq 0 ]
