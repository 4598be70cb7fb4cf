#!/usr/bin/env bash
# The check that test files compiled in one batch keep their names apart:
# two files with a helper of the same name outside their own namespaces
# fail it naming both, a using at file scope fails it, so does a test
# defined in two files or a macro left defined, and the same files
# with their names in their own namespaces pass, with what a file may
# define outside (a qualified name, PrintTo, a specialisation) and text
# that only looks like code.
#   test_names_test.sh <plix_test_names_check>
set -euo pipefail
check=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
mkdir -p mixed own

# Fails, printing the breaches to stdout; the test fails if it passes.
breaches() {
  if "$check" "$@" 2>&1; then
    echo "the check passed: $*" >&2
    exit 1
  fi
}

cat >mixed/GirlDrawTest.cpp <<'EOF'
#include <gtest/gtest.h>
namespace Plix {
namespace {
int Paint(int girl) { return girl; }
}  // namespace
TEST(GirlDraw, Paints) { EXPECT_EQ(Paint(1), 1); }
}  // namespace Plix
EOF
cat >mixed/MonkeyDayTest.cpp <<'EOF'
namespace Plix {
long Paint(long monkey) { return monkey; }
}  // namespace Plix
EOF
out=$(breaches mixed/GirlDrawTest.cpp mixed/MonkeyDayTest.cpp)
echo "$out"
grep -q '^mixed/GirlDrawTest.cpp:3: anonymous namespace outside namespace girl_draw_test' <<<"$out"
grep -q "^mixed/GirlDrawTest.cpp:6: 'TEST(GirlDraw, Paints)" <<<"$out"
grep -q "^mixed/MonkeyDayTest.cpp:2: 'long Paint(long monkey) { return monkey; }' outside namespace monkey_day_test: .*'Paint'" <<<"$out"
grep -q '^3 places where' <<<"$out"

# The same files, each with its names in a namespace of its own, and what
# a file may put outside it.
cat >own/GirlDrawTest.cpp <<'EOF'
#include <gtest/gtest.h>
namespace Plix::girl_draw_test {
namespace {
int Paint(int girl) { return girl; }
const char* kText = R"x(namespace { int Stray; } })x";
const char kBrace = '{';
const long kBig = 1'000'000;
}  // namespace
using namespace std::chrono;
TEST(GirlDraw, Paints) { EXPECT_EQ(Paint(1), 1); }
INSTANTIATE_TEST_SUITE_P(All, GirlDraw, testing::Values(Thing{1}),
                         [](const auto& info) { return "x"; });
}  // namespace Plix::girl_draw_test
// } namespace { int Stray; }
namespace Plix {
void PrintTo(const Girl& girl, std::ostream* out) { *out << "girl"; }
std::ostream& operator<<(std::ostream& out, const Monkey& monkey) { return out; }
void Girl::Reset() {}
template <>
struct Traits<Girl> { static int Size() { return 1; } };
template class std::vector<Girl>;
class Board;
extern int gShared;
static_assert(sizeof(int) == 4);
namespace Testing {
namespace girl_draw_test { void Helper(); }
}  // namespace Testing
}  // namespace Plix
bool (*Plix::gHook)(int) = nullptr;
EOF
cat >own/MonkeyDayTest.cpp <<'EOF'
namespace Plix {
namespace monkey_day_test {
long Paint(long monkey) { return monkey; }
}  // namespace monkey_day_test
}  // namespace Plix
EOF
# A header may declare names in a shared namespace and bring one in by name.
cat >own/MonkeySupport.h <<'EOF'
namespace Plix::Testing {
using Plix::Monkey;
struct MonkeyFixture { void SetUp(); };
int Bananas(int n);
}  // namespace Plix::Testing
EOF
"$check" own/*.cpp own/*.h

# A using at file scope reaches the files batched after it; so does one in
# a header, at file scope or in any namespace.
sed -i '2i using namespace Plix::Testing;' own/MonkeyDayTest.cpp
printf 'using Plix::Girl;\nnamespace Plix::Testing {\nusing namespace std;\n}\n' >own/GirlSupport.h
out=$(breaches own/*.cpp own/*.h)
echo "$out"
grep -q "^own/MonkeyDayTest.cpp:2: 'using namespace Plix::Testing;' outside namespace monkey_day_test: it reaches the files batched after this one" <<<"$out"
grep -q "^own/GirlSupport.h:1: 'using Plix::Girl;' at file scope in a header" <<<"$out"
grep -q "^own/GirlSupport.h:3: 'using namespace std;' in a header" <<<"$out"
grep -q "^3 places where" <<<"$out"

# Two files of a folder whose namespaces would be one.
mkdir same
printf 'namespace Plix::http_reply_test {}\n' >same/HTTPReplyTest.cpp
printf 'namespace Plix::http_reply_test {}\n' >same/HttpReplyTest.cpp
out=$(breaches same/HTTPReplyTest.cpp same/HttpReplyTest.cpp)
echo "$out"
grep -q "^same/HttpReplyTest.cpp:1: its namespace http_reply_test is also same/HTTPReplyTest.cpp's" <<<"$out"
# Two files of a folder defining one test.
sed -i '2d' own/MonkeyDayTest.cpp
rm own/GirlSupport.h
"$check" own/*.cpp own/*.h
printf 'namespace Plix::girl_walk_test {\nTEST(GirlDraw, Paints) {}\n}\n' >own/GirlWalkTest.cpp
out=$(breaches own/*.cpp own/*.h)
echo "$out"
grep -q '^1 place where' <<<"$out"
grep -q "^own/GirlWalkTest.cpp:2: the test GirlDraw.Paints is also defined at own/GirlDrawTest.cpp:10" <<<"$out"
rm own/GirlWalkTest.cpp

# A macro a test file defines reaches the files batched after it unless the
# file undefines it; one in a header is every file's.
mkdir macro
cat >macro/GirlDrawTest.cpp <<'EOF'
#define PLIX_TWICE(x) ((x) * 2)
#  define PLIX_GONE 1
#define PLIX_KEPT \
  3
namespace Plix::girl_draw_test {
int Four() { return PLIX_TWICE(2) + PLIX_GONE + PLIX_KEPT; }
}  // namespace Plix::girl_draw_test
#undef PLIX_GONE
// #define PLIX_SAID only in words
EOF
printf '#define PLIX_SHARED 1\nnamespace Plix::Testing {}\n' >macro/GirlSupport.h
out=$(breaches macro/GirlDrawTest.cpp macro/GirlSupport.h)
echo "$out"
grep -q "^macro/GirlDrawTest.cpp:1: the macro PLIX_TWICE is still defined at the file's end: it reaches the files batched after this one (#undef it)" <<<"$out"
grep -q "^macro/GirlDrawTest.cpp:3: the macro PLIX_KEPT is still defined" <<<"$out"
grep -q '^2 places where' <<<"$out"
printf '#undef PLIX_TWICE\n#undef PLIX_KEPT\n' >>macro/GirlDrawTest.cpp
"$check" macro/GirlDrawTest.cpp macro/GirlSupport.h

# However the directive is spaced, one row each: "<before define>|<after
# it>", "\t" a tab. Left defined, the macro is found; undefined, spaced the
# same way, it is gone.
spacings=('\t#| ' '  \t #|\t' '# | ' '#\t| ' '\t#  \t|  ' '#  | ')
for row in "${spacings[@]}"; do
  IFS='|' read -r lead gap <<<"$row"
  printf '%bdefine%bPLIX_SPACED 1\nnamespace Plix::girl_draw_test {}\n' "$lead" "$gap" >macro/GirlDrawTest.cpp
  out=$(breaches macro/GirlDrawTest.cpp) || { echo "spaced '$row': not found" >&2; exit 1; }
  grep -q "^macro/GirlDrawTest.cpp:1: the macro PLIX_SPACED is still defined" <<<"$out" ||
    { echo "spaced '$row': wanted PLIX_SPACED at line 1 in: $out" >&2; exit 1; }
  printf '%bundef%bPLIX_SPACED\n' "$lead" "$gap" >>macro/GirlDrawTest.cpp
  "$check" macro/GirlDrawTest.cpp || { echo "spaced '$row': its #undef was not seen" >&2; exit 1; }
done
echo "the check finds what can mix, and passes files that keep their names apart"
