#!/usr/bin/env bash
# The libraries depend one way: a folder includes headers only of its own
# library and of those below it. A system header (an angle include ending
# in ".h") is included only by the libraries its row below names: the C
# library, POSIX and the system's libraries by framework/platform alone,
# the reader of a file format by the library that reads it.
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
# The system's headers: a library, the folders that may include it, then
# its headers (a name ending in "/" or not in ".h" is the start of theirs).
libraries='
POSIX       framework/platform | aio.h arpa/ assert.h ctype.h dirent.h dlfcn.h errno.h fcntl.h fnmatch.h glob.h grp.h inttypes.h langinfo.h libgen.h limits.h locale.h math.h net/ netdb.h netinet/ poll.h pthread.h pwd.h regex.h sched.h semaphore.h setjmp.h signal.h spawn.h stddef.h stdint.h stdio.h stdlib.h string.h strings.h sys/ syslog.h termios.h time.h unistd.h utime.h wchar.h wctype.h
GNU         framework/platform | cxxabi.h link.h malloc.h ucontext.h unwind.h
Linux       framework/platform | linux/
SDL2        framework/platform | SDL
X11         framework/platform | X11/
Wayland     framework/platform | wayland-
FreeType    framework/platform | ft2build.h freetype/
fontconfig  framework/platform | fontconfig/
pixman      framework/platform | pixman.h
libpng      framework/resources | png.h
libjpeg     framework/resources | jpeglib.h jerror.h
OpenJPEG    framework/resources | openjpeg.h
Tremor      framework/platform framework/sound | tremor/
'
folders=$(awk 'NF { print $1 }' <<<"$table")
for folder in framework/* game/*; do
  [ -d "$folder" ] && ! grep -qx "$folder" <<<"$folders" && { echo "$folder is not in this test's table"; exit 1; }
done

# shellcheck disable=SC2086
grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' --include='*.h' --include='*.cpp' --include='*.c' \
    $folders |
  awk -v table="$table" -v libraries="$libraries" '
    BEGIN {
      n = split(table, lines, "\n")
      for (i = 1; i <= n; ++i) if (split(lines[i], w, " ") > 0) for (j = 1; j <= length(w); ++j) may[w[1], w[j]] = 1
      n = split(libraries, lines, "\n")
      for (i = 1; i <= n; ++i) {
        if (split(lines[i], w, " ") == 0) continue
        for (j = 2; j <= length(w) && w[j] != "|"; ++j) allowed[w[1], w[j]] = 1
        for (++j; j <= length(w); ++j) owner[w[j]] = w[1]
      }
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
      } else if (match($0, /<[^>]+\.h>/)) {
        header = substr($0, RSTART + 1, RLENGTH - 2)
        # The library whose headers start as this one does (the longest start).
        library = ""; start = ""
        for (name in owner)
          if (index(header, name) == 1 && (name == header || name !~ /\.h$/) &&
              length(name) > length(start)) { start = name; library = owner[name] }
        if (library == "") {
          print file " includes <" header ">, of no library this test lists"
          ++faults
        } else if (!((library, folder) in allowed)) {
          print file " includes <" header ">: " library " is not for " folder
          ++faults
        }
      }
    }
    END {
      if (faults) exit 1
      print "the layers hold"
    }'
