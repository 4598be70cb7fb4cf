/*
 * Feeds small scripts to a parser subclass that records what it is handed, then checks the
 * recorded commands, the lines they began on and the error text. Scripts go through a temporary
 * file, because loading starts from a path. The converter tests skip loading: they put names into
 * the parser's define map by hand and ask for strings, lists and vectors directly. Definitions
 * belong to that map once handed over, while elements made for a single call are freed when the
 * call's statement ends.
 */
#include "framework/graphics/DescParser.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace Plix::desc_parser_test {
namespace {

// Records every command as text, with the line it began on.
class RecordingParser : public DescParser {
public:
  std::vector<std::string> mCommands;
  // Filled in step with mCommands, one entry per handled command.
  std::vector<int> mLines;
  int mErrorLine = -1;
  // Empty switches this off. The comparison comes after the recording, so the failing command is
  // still found in mCommands.
  std::string mStopAt;  // a command word that fails

  bool HandleCommand(const ListDataElement& params) override {
    mCommands.push_back(DataElementToString(&params));
    mLines.push_back(mCurrentLine);
    if (!mStopAt.empty() && DataElementToString(params.At(0)) == mStopAt) return Error("stop");
    return true;
  }
  bool Error(const std::string& message) override {
    // Saved at the moment of the error, because mCurrentLine belongs to the load in progress and
    // is back at 0 after a successful one.
    mErrorLine = mCurrentLine;
    return DescParser::Error(message);
  }

  bool LoadText(const std::string& text) {
    Testing::TempDir dir;
    Testing::WriteFile(dir / "script.txt", text);
    return LoadDescriptor(dir / "script.txt");
  }
  // The map takes ownership, so value must come from new and must not be deleted by the caller.
  // Defining a name again frees its earlier value.
  void Define(const std::string& name, DataElement* value) { mDefineMap[name].reset(value); }
};

// Owns the element. In Tok(...).get() the temporary lives until the end of the full statement,
// long enough for the call that uses it.
std::unique_ptr<SingleDataElement> Tok(const char* text) { return std::make_unique<SingleDataElement>(text); }

struct ScriptCase {
  const char* name;
  const char* text;
  // Also checked for failing scripts, where it holds the commands handed on before the error.
  std::vector<std::string> commands;
  const char* error;  // null when loading succeeds
};

TEST(DescParser, CommandsTokensAndErrors) {
  // Expected commands are written as lists joined by ", ", whatever separated the words. Quotes
  // are still in place at this stage, as Unquote belongs to the converters, but the backslash of
  // an escape is gone.
  const ScriptCase cases[] = {
      {"semicolon ends a command", "A 1;B 2;", {"(A, 1)", "(B, 2)"}, nullptr},
      {"quoted semicolon", "A 'x;y' B;", {"(A, 'x;y', B)"}, nullptr},
      {"double quoted", "A \"x;(y)\";", {"(A, \"x;(y)\")"}, nullptr},
      {"list between words", "A (1, 2) B;", {"(A, (1, 2), B)"}, nullptr},
      {"nested lists", "A ((1 2) (3 4));", {"(A, ((1, 2), (3, 4)))"}, nullptr},
      {"commas and blanks separate", "A 1,,2\t3\n4;", {"(A, 1, 2, 3, 4)"}, nullptr},
      {"list then word", "A (1)B;", {"(A, (1), B)"}, nullptr},
      {"last command without semicolon", "A 1", {"(A, 1)"}, nullptr},
      {"commands span lines", "A\n 1\n2;", {"(A, 1, 2)"}, nullptr},
      {"comment line", "# A 1;\nB;", {"(B)"}, nullptr},
      {"indented comment", "   # A;\nB;", {"(B)"}, nullptr},
      {"hash later is ordinary", "A #b;", {"(A, #b)"}, nullptr},
      {"carriage returns ignored", "A\r\n1;\r\n", {"(A, 1)"}, nullptr},
      {"empty commands", ";;  ;\n;", {}, nullptr},
      {"escape in quotes", "A 'it\\'s;' B;", {"(A, 'it's;', B)"}, nullptr},
      {"escape outside quotes", "A x\\ y\\(;", {"(A, x y()"}, nullptr},
      {"list start after word", "A(1);", {}, "Unexpected List Start"},
      {"stray list end", "A 1);", {}, "Unexpected List End"},
      {"unterminated single", "A 'abc;", {}, "Unterminated Single Quotes"},
      {"unterminated double", "A \"abc;", {}, "Unterminated Double Quotes"},
      {"unterminated list", "A (1 2;", {}, "Unterminated List"},
      {"missing command", "(1) A;", {}, "Missing Command"},
      {"first error stops", "A;B(1);C;", {"(A)"}, "Unexpected List Start"},
      {"deep nesting refused", "A ((((((((((((((((((((((((((((((((((1))))))))))))))))))))))))))))))))));", {},
       "List Nested Too Deeply"},
  };
  for (const auto& c : cases) {
    // A new parser for every case, so that neither commands nor error text carry over.
    RecordingParser p;
    const bool ok = p.LoadText(c.text);
    EXPECT_EQ(ok, c.error == nullptr) << c.name;
    EXPECT_EQ(p.mCommands, c.commands) << c.name;
    EXPECT_EQ(p.mError, c.error ? c.error : "") << c.name;
  }
}

TEST(DescParser, LineNumbersAndStopping) {
  RecordingParser p;
  EXPECT_TRUE(p.LoadText("A;\n\n  B\n;C;\n# x\nD 1;"));
  EXPECT_EQ(p.mLines, (std::vector<int>{1, 3, 4, 6}));
  EXPECT_EQ(p.mCurrentLine, 0);
  EXPECT_EQ(p.mCurrentLineText, "");

  RecordingParser stop;
  stop.mStopAt = "B";
  EXPECT_FALSE(stop.LoadText("A;\nB 1;\nC;"));
  EXPECT_EQ(stop.mCommands, (std::vector<std::string>{"(A)", "(B, 1)"}));
  EXPECT_EQ(stop.mErrorLine, 2);
  EXPECT_EQ(stop.mError, "stop");

  RecordingParser bad;
  EXPECT_FALSE(bad.LoadText("A;\n\nB (1;"));
  EXPECT_EQ(bad.mErrorLine, 3);
}

TEST(DescParser, NewCommandOnUnindentedLine) {
  RecordingParser p;
  p.mCmdSepFlags = DescParser::CMDSEP_NO_INDENT;
  // With this flag alone a semicolon is an ordinary character, so "2;3" stays one word. Indented
  // lines continue the command above, and the end of the text closes the last one.
  EXPECT_TRUE(p.LoadText("A 1\n  2;3\nB\n\tC\n"));
  EXPECT_EQ(p.mCommands, (std::vector<std::string>{"(A, 1, 2;3)", "(B, C)"}));
}

TEST(DescParser, MissingFileFailsWithoutText) {
  RecordingParser p;
  EXPECT_FALSE(p.LoadDescriptor("/nonexistent/font.txt"));
  // Failure shows in the result alone here, so a caller can't count on mError having text.
  EXPECT_EQ(p.mError, "");
  EXPECT_TRUE(p.mCommands.empty());
}

TEST(DescParser, ImmediateAndUnquote) {
  // The first character decides: a digit, sign or quote is enough, which is why "9z" passes.
  for (const char* s : {"1", "-x", "+2", "'a'", "\"b\"", "9z"}) EXPECT_TRUE(DescParser::IsImmediate(s)) << s;
  for (const char* s : {"", "a1", "_1", "(", "#"}) EXPECT_FALSE(DescParser::IsImmediate(s)) << s;

  // A doubled quote inside the text becomes one, while the pair before the closing quote in 'x'''
  // is expected to stay. A missing closing quote is tolerated.
  const std::pair<const char*, const char*> unquote[] = {
      {"plain", "plain"}, {"'abc'", "abc"}, {"\"abc\"", "abc"}, {"'it''s'", "it's"},
      {"'a\"b'", "a\"b"}, {"'x'''", "x''"}, {"'", ""}, {"'open", "open"},
  };
  for (const auto& [in, out] : unquote) EXPECT_EQ(DescParser::Unquote(in), out) << in;
}

TEST(DescParser, Converters) {
  RecordingParser p;
  p.Define("NUM", new SingleDataElement("0x10"));
  p.Define("TEXT", new SingleDataElement("'hello'"));
  auto* list = new ListDataElement();
  list->Add(new SingleDataElement("1"));
  list->Add(new SingleDataElement("2"));
  // The map owns list from here on; the raw pointer stays good for the call below because PAIR is
  // not defined again.
  p.Define("PAIR", list);

  std::string s;
  EXPECT_TRUE(p.DataToString(Tok("'q''x'").get(), &s));
  EXPECT_EQ(s, "q'x");
  // Lower case finds the name defined in upper case, and the quotes of its value are removed.
  EXPECT_TRUE(p.DataToString(Tok("text").get(), &s));
  EXPECT_EQ(s, "hello");
  EXPECT_FALSE(p.DataToString(Tok("pair").get(), &s));
  EXPECT_FALSE(p.DataToString(list, &s));
  EXPECT_FALSE(p.DataToString(Tok("nothing").get(), &s));
  EXPECT_EQ(p.mError, "Unable to Dereference \"nothing\"");

  // A list dereferences its names; a name that stands for a list gives a copy.
  ListDataElement src;
  src.Add(new SingleDataElement("Num"));
  src.Add(new SingleDataElement("'a b'"));
  src.Add(new SingleDataElement("-3"));
  src.Add(new SingleDataElement("pair"));
  ListDataElement out;
  ASSERT_TRUE(p.DataToList(&src, &out));
  EXPECT_EQ(DescParser::DataElementToString(&out), "(0x10, a b, -3, (1, 2))");
  // out still holds the four elements of the call before; the expected text shows that they are
  // replaced, not added to.
  ASSERT_TRUE(p.DataToList(Tok("PAIR").get(), &out));
  EXPECT_EQ(DescParser::DataElementToString(&out), "(1, 2)");
  EXPECT_FALSE(p.DataToList(Tok("num").get(), &out));
  // Cleared so that the text checked next can't be left over from an earlier failure.
  p.mError.clear();
  EXPECT_FALSE(p.DataToList(Tok("undefined").get(), &out));
  EXPECT_EQ(p.mError, "Unable to Dereference \"undefined\"");

  std::vector<int> ints;
  ListDataElement numbers;
  for (const char* n : {"num", "-12", "0X7f", "3"}) numbers.Add(new SingleDataElement(n));
  ASSERT_TRUE(p.DataToIntVector(&numbers, &ints));
  // The name num gives 0x10, which is 16, and 0X7f is 7 * 16 + 15 = 127.
  EXPECT_EQ(ints, (std::vector<int>{16, -12, 127, 3}));
  numbers.Add(new SingleDataElement("1.5"));
  EXPECT_FALSE(p.DataToIntVector(&numbers, &ints));

  std::vector<double> doubles;
  ListDataElement reals;
  for (const char* n : {"1", "0.5", "-0.25"}) reals.Add(new SingleDataElement(n));
  ASSERT_TRUE(p.DataToDoubleVector(&reals, &doubles));
  // These values are exact in binary, so comparing them for equality is sound.
  EXPECT_EQ(doubles, (std::vector<double>{1.0, 0.5, -0.25}));
  reals.Add(new SingleDataElement("1e3"));
  EXPECT_FALSE(p.DataToDoubleVector(&reals, &doubles));

  std::vector<std::string> strings;
  EXPECT_FALSE(p.DataToStringVector(&src, &strings));  // holds a list
}

TEST(DescParser, DereferenceCannotExplode) {
  // Each definition doubles the one before; a copy that grows past the
  // limit is refused instead of exhausting memory.
  RecordingParser p;
  p.Define("A0", new SingleDataElement("1"));
  // A name at step i stands for 2^i ones, so the last step would need 2^23, about eight million.
  // The limit has to be met before that.
  for (int i = 1; i < 24; ++i) {
    ListDataElement twice;
    twice.Add(new SingleDataElement("A" + std::to_string(i - 1)));
    twice.Add(new SingleDataElement("A" + std::to_string(i - 1)));
    ListDataElement* out = new ListDataElement();
    if (!p.DataToList(&twice, out)) {
      // Define was not reached, so out still belongs to this function.
      delete out;
      EXPECT_EQ(p.mError, "List Too Large");
      return;
    }
    p.Define("A" + std::to_string(i), out);
  }
  FAIL() << "no limit reached";
}

TEST(DataElement, DuplicateIsDeep) {
  ListDataElement a;
  auto* inner = new ListDataElement();
  inner->Add(new SingleDataElement("x"));
  a.Add(inner);
  ListDataElement b(a);
  // Add keeps the pointer it is given, so this changes a through inner. The copy b was made before
  // and must still show x.
  static_cast<SingleDataElement*>(inner->At(0))->mString = "changed";
  EXPECT_EQ(DescParser::DataElementToString(&b), "((x))");
  b = a;
  EXPECT_EQ(DescParser::DataElementToString(&b), "((changed))");
  std::unique_ptr<DataElement> c(a.Duplicate());
  EXPECT_TRUE(c->mIsList);
}

}  // namespace
}  // namespace Plix::desc_parser_test
