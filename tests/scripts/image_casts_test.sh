#!/usr/bin/env bash
# A picture's class is asked of its kind (AsMemoryImage, AsDDImage), set by
# the constructors, never by a cast through type information: the kind is
# a load and a compare, a dynamic cast walks the class tree at every draw.
# The classes are those with such an accessor in framework/graphics.
#   image_casts_test.sh <source folder>
set -euo pipefail
cd "$1"

classes=$(grep -rhoE 'inline [A-Za-z]+\* As[A-Za-z]+\(Image\* ' framework/graphics |
  sed -E 's/^inline ([A-Za-z]+)\* As([A-Za-z]+)\(.*/\1 \2/' | awk '$1 == $2 { print $1 }' | sort -u)
[ -n "$classes" ] || { echo "no picture class with an accessor of its kind in framework/graphics"; exit 1; }

pattern="dynamic_cast<[[:space:]]*(const[[:space:]]+)?(Plix::)?($(paste -sd'|' <<<"$classes"))[[:space:]]*(const[[:space:]]*)?\\*"
if grep -rnE "$pattern" --include='*.h' --include='*.cpp' framework game zovad tools bench; then
  echo "a cast through type information to a picture class: ask its kind (As<class>)"
  exit 1
fi
echo "pictures are asked their kind: $(paste -sd' ' <<<"$classes")"
