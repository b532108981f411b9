#!/usr/bin/env bash
# Checks the library layering that the build describes in <build>/lantern_layers.txt: every
# include of a header in another library's folders must follow a link that the including library
# declares, every declared link to a project library must be used by some include, and the links
# between project libraries must have no cycle.
# Usage: check_layers.sh <build>/lantern_layers.txt
set -euo pipefail
layers=$1

# The links between project libraries, one "library link" pair a line, must sort into layers.
awk -F'|' '{ name = $1; gsub( / /, "", name ); names[name] = 1; links[name] = $5 }
  END { for ( n in links ) { k = split( links[n], d, " " ); print n, n; for ( i = 1; i <= k; ++i ) if ( d[i] in names ) print d[i], n } }' \
  "$layers" | tsort >/dev/null 2>"${TMPDIR:-/tmp}/lantern_layers_cycle.$$" || true
if [ -s "${TMPDIR:-/tmp}/lantern_layers_cycle.$$" ]; then
  echo "the links between libraries have a cycle:"; cat "${TMPDIR:-/tmp}/lantern_layers_cycle.$$"
  rm -f "${TMPDIR:-/tmp}/lantern_layers_cycle.$$"; exit 1
fi
rm -f "${TMPDIR:-/tmp}/lantern_layers_cycle.$$"

# One line per library: name | folders | excluded-file regex | include roots | links.
includes() {
  local dirs=$1 exclude=$2
  # shellcheck disable=SC2086
  grep -rHoE '^\s*#\s*include\s*"[^"]+"' --include='*.h' --include='*.cpp' --include='*.c' $dirs |
    { if [ -n "$exclude" ]; then grep -vE "^[^:]*${exclude%\$}:" || true; else cat; fi; }
}

while IFS='|' read -r name dirs exclude roots deps; do
  name=${name// /}; exclude=${exclude// /}
  includes "$dirs" "$exclude" | sed -E 's/^([^:]*):.*"([^"]+)"$/\1 \2/' | sed "s|^|$name |"
done <"$layers" |
awk -v layers="$layers" '
  BEGIN {
    FS = " "
    while ( ( getline line < layers ) > 0 ) {
      split( line, part, "|" )
      name = part[1]; gsub( / /, "", name )
      names[name] = 1
      n = split( part[2], d, " " ); for ( i = 1; i <= n; ++i ) { dir[++dirCount] = d[i] "/"; owner[dirCount] = name }
      n = split( part[4], r, " " ); for ( i = 1; i <= n; ++i ) root[r[i] "/"] = 1
      n = split( part[5], k, " " ); for ( i = 1; i <= n; ++i ) declared[name, k[i]] = 1
    }
  }
  function ownerOf( path,   i, best, bestLength ) {
    best = ""; bestLength = 0
    for ( i = 1; i <= dirCount; ++i )
      if ( index( path, dir[i] ) == 1 && length( dir[i] ) > bestLength ) { best = owner[i]; bestLength = length( dir[i] ) }
    return best
  }
  {
    from = $1; file = $2; header = $3; to = ""
    for ( prefix in root ) {
      candidate = prefix header
      if ( ( getline ignored < candidate ) >= 0 ) { close( candidate ); to = ownerOf( candidate ); if ( to != "" ) break }
    }
    if ( to == "" || to == from ) next
    used[from, to] = 1
    if ( !( ( from, to ) in declared ) ) { print file ": includes " header " of " to ", which " from " does not link"; bad = 1 }
  }
  END {
    for ( key in declared ) {
      split( key, pair, SUBSEP )
      if ( ( pair[2] in names ) && !( key in used ) ) { print pair[1] " links " pair[2] " but includes none of its headers"; bad = 1 }
    }
    exit bad
  }'
