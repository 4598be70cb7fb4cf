#!/usr/bin/env bash
# The libraries depend one way: a folder includes headers only of its own
# library and of those below it. Only framework/platform includes system
# headers; elsewhere an angle include is the C++ library's (no ".h") or
# the reader of one file format in the library that reads it.
#   layers_test.sh <source folder>
set -euo pipefail
cd "$1"

# Each folder, then the folders whose headers it may include besides its
# own. game/board and game/characters call each other: one library.
table='
framework/vector
framework/platform  framework/vector
framework/util      framework/platform framework/vector
framework/graphics  framework/util framework/platform framework/vector
framework/widget    framework/graphics framework/util framework/platform framework/vector
framework/resources framework/graphics framework/util framework/platform framework/vector
framework/sound     framework/resources framework/graphics framework/util framework/platform framework/vector
framework/app       framework/widget framework/sound framework/resources framework/graphics framework/util framework/platform framework/vector
game/app            framework
game/board          game/characters game/app framework
game/characters     game/board game/app framework
game/screens        game/board game/characters game/app framework
zovad               game framework
'
# File-format libraries, each included by the library that reads it.
formats='
framework/resources png.h jpeglib.h jerror.h openjpeg.h
framework/sound     tremor/ivorbisfile.h
'
folders=$(awk 'NF { print $1 }' <<<"$table")
for folder in framework/* game/*; do
  [ -d "$folder" ] && ! grep -qx "$folder" <<<"$folders" && { echo "$folder is not in this test's table"; exit 1; }
done

# shellcheck disable=SC2086
grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' --include='*.h' --include='*.cpp' --include='*.c' \
    $folders |
  awk -v table="$table" -v formats="$formats" '
    BEGIN {
      n = split(table, lines, "\n")
      for (i = 1; i <= n; ++i) if (split(lines[i], w, " ") > 0) for (j = 1; j <= length(w); ++j) may[w[1], w[j]] = 1
      n = split(formats, lines, "\n")
      for (i = 1; i <= n; ++i) if (split(lines[i], w, " ") > 0) for (j = 2; j <= length(w); ++j) format[w[1], w[j]] = 1
    }
    {
      file = substr($0, 1, index($0, ":") - 1)
      # The library folder the file is in: the longest table entry it starts with.
      folder = ""
      for (key in may) {
        split(key, k, SUBSEP)
        if (k[1] == k[2] && index(file, k[1] "/") == 1 && length(k[1]) > length(folder)) folder = k[1]
      }
      if (match($0, /"[^"]+"/)) {
        header = substr($0, RSTART + 1, RLENGTH - 2)
        ok = 0
        for (key in may) {
          split(key, k, SUBSEP)
          if (k[1] == folder && index(header, k[2] "/") == 1) ok = 1
        }
        if (!ok) { print file " includes " header ", of a library above it or beside it"; ++faults }
      } else if (folder != "framework/platform" && match($0, /<[^>]+>/)) {
        header = substr($0, RSTART + 1, RLENGTH - 2)
        if (header ~ /\.h$/ && !((folder, header) in format)) {
          print file " includes the system header <" header ">: only framework/platform may"
          ++faults
        }
      }
    }
    END {
      if (faults) exit 1
      print "the layers hold"
    }'
