// Checks that the test files of a folder, compiled several to a translation
// unit, cannot mix their names: each file declares its names inside a
// namespace of its own, named after the file (GirlDrawTest.cpp:
// girl_draw_test), no using-directive or using-declaration reaches past
// that namespace into the files batched after it, no macro it defines
// outlives it, and no two files of a folder define a test of the same name. A header of the tests puts no
// using-directive at namespace scope and no using at file scope.
//   plix_test_names_check <file.cpp|file.h>...
// Prints each breach as "file:line: what" and exits 1 if there is any.
//
// It reads the files as tokens (comments, strings and preprocessor lines
// left out) and follows braces: enough for code that compiles, not a C++
// parser. Outside the file's own namespace it allows only what cannot be
// a new name of this file: a definition of a qualified name, an explicit
// specialisation or instantiation, PrintTo and operators (found through
// their type's namespace), extern and forward declarations and
// static_assert. A folder's support sources (with a header of their own
// name) are compiled on their own, not batched, and not read here.
#include <cctype>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Token {
  std::string text;
  int line;
  bool literal;
};

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Tokens of the text without comments and preprocessor lines; a string or
// character literal is one token.
std::vector<Token> Lex(const std::string& s) {
  std::vector<Token> out;
  const size_t n = s.size();
  size_t i = 0;
  int line = 1;
  bool lineStart = true;
  auto skipQuoted = [&](char quote) {
    ++i;
    while (i < n && s[i] != quote) {
      if (s[i] == '\\' && i + 1 < n) ++i;
      if (s[i] == '\n') ++line;
      ++i;
    }
    ++i;
  };
  while (i < n) {
    const char c = s[i];
    if (c == '\n') {
      ++line;
      lineStart = true;
      ++i;
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && s[i + 1] == '/') {
      while (i < n && s[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      i += 2;
      while (i + 1 < n && !(s[i] == '*' && s[i + 1] == '/')) {
        if (s[i] == '\n') ++line;
        ++i;
      }
      i += 2;
      continue;
    }
    if (c == '#' && lineStart) {
      // A directive runs to the end of the line, or further after a
      // backslash.
      while (i < n && s[i] != '\n') {
        if (s[i] == '\\' && i + 1 < n && s[i + 1] == '\n') {
          ++line;
          ++i;
        }
        ++i;
      }
      continue;
    }
    lineStart = false;
    const int at = line;
    if (IsIdentStart(c)) {
      size_t j = i;
      while (j < n && IsIdentChar(s[j])) ++j;
      const std::string word = s.substr(i, j - i);
      if (j < n && s[j] == '"' && (word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR")) {
        // Raw string: R"delim( ... )delim"
        const size_t open = s.find('(', j);
        const std::string close = ")" + s.substr(j + 1, open - j - 1) + "\"";
        size_t end = s.find(close, open);
        end = end == std::string::npos ? n : end + close.size();
        for (size_t k = i; k < end; ++k) line += s[k] == '\n';
        out.push_back({"\"\"", at, true});
        i = end;
        continue;
      }
      if (j < n && (s[j] == '"' || s[j] == '\'') && (word == "u8" || word == "u" || word == "U" || word == "L")) {
        i = j;
        skipQuoted(s[j]);
        out.push_back({"\"\"", at, true});
        continue;
      }
      out.push_back({word, at, false});
      i = j;
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      // A number, with its digit separators and exponent signs.
      size_t j = i + 1;
      while (j < n) {
        if (IsIdentChar(s[j]) || s[j] == '.') {
          ++j;
        } else if (s[j] == '\'' && j + 1 < n && IsIdentChar(s[j + 1])) {
          ++j;
        } else if ((s[j] == '+' || s[j] == '-') && std::strchr("eEpP", s[j - 1]) != nullptr) {
          ++j;
        } else {
          break;
        }
      }
      out.push_back({"0", at, true});
      i = j;
      continue;
    }
    if (c == '"' || c == '\'') {
      skipQuoted(c);
      out.push_back({"\"\"", at, true});
      continue;
    }
    if (c == ':' && i + 1 < n && s[i + 1] == ':') {
      out.push_back({"::", at, false});
      i += 2;
      continue;
    }
    out.push_back({std::string(1, c), at, false});
    ++i;
  }
  return out;
}

// GirlDrawTest -> girl_draw_test, HTTPReplyTest -> http_reply_test,
// D3DCompareTest -> d3d_compare_test.
std::string OwnNamespace(const std::string& path) {
  std::string stem = path.substr(path.find_last_of('/') + 1);
  stem = stem.substr(0, stem.find('.'));
  std::string out;
  for (size_t i = 0; i < stem.size(); ++i) {
    const char c = stem[i];
    if (!IsIdentChar(c)) {
      out += '_';
      continue;
    }
    if (std::isupper(static_cast<unsigned char>(c)) && i > 0) {
      const char prev = stem[i - 1];
      const bool nextLower = i + 1 < stem.size() && std::islower(static_cast<unsigned char>(stem[i + 1]));
      if (std::islower(static_cast<unsigned char>(prev)) ||
          ((std::isupper(static_cast<unsigned char>(prev)) || std::isdigit(static_cast<unsigned char>(prev))) && nextLower)) {
        out += '_';
      }
    }
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

struct Declaration {
  std::vector<const Token*> tokens;  // those outside brackets; a bracket pair stays as its two tokens
  bool body = false;
};

class FileCheck {
public:
  FileCheck(std::string path, const std::string& text)
      : mPath(std::move(path)),
        mHeader(mPath.size() > 2 && mPath.compare(mPath.size() - 2, 2, ".h") == 0),
        mOwn(OwnNamespace(mPath)),
        mTokens(Lex(text)) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) mLines.push_back(line);
  }

  const std::string& Own() const { return mOwn; }

  // Each test the file defines, "Suite.Name", with its line.
  std::vector<std::pair<std::string, int>> Tests() const {
    static const std::set<std::string> kMacros = {"TEST", "TEST_F", "TEST_P", "TYPED_TEST", "TYPED_TEST_P"};
    std::vector<std::pair<std::string, int>> out;
    for (size_t i = 0; i + 5 < mTokens.size(); ++i) {
      if (kMacros.count(mTokens[i].text) != 0 && !mTokens[i].literal && At(i + 1).text == "(" &&
          At(i + 3).text == "," && At(i + 5).text == ")") {
        out.emplace_back(At(i + 2).text + "." + At(i + 4).text, mTokens[i].line);
      }
    }
    return out;
  }

  std::vector<std::string> Run() {
    size_t i = 0;
    std::vector<std::string> namespaces;
    Level(i, namespaces, false);
    return mBreaches;
  }

private:
  const Token& At(size_t i) const {
    static const Token kEnd{"", 0, false};
    return i < mTokens.size() ? mTokens[i] : kEnd;
  }

  bool InOwn(const std::vector<std::string>& namespaces) const {
    for (const std::string& name : namespaces) {
      if (name == mOwn) return true;
    }
    return false;
  }

  void Breach(int line, const std::string& what) {
    mBreaches.push_back(mPath + ":" + std::to_string(line) + ": " + what);
  }

  // Skips from an opening bracket past its closing one.
  size_t SkipGroup(size_t i) const {
    int depth = 0;
    for (; i < mTokens.size(); ++i) {
      const std::string& t = mTokens[i].text;
      if (mTokens[i].literal) continue;
      if (t == "(" || t == "[" || t == "{") ++depth;
      if (t == ")" || t == "]" || t == "}") {
        if (--depth == 0) return i + 1;
      }
    }
    return i;
  }

  // The declarations of one namespace body (or the whole file), up to
  // its "}".
  void Level(size_t& i, std::vector<std::string>& namespaces, bool nested) {
    while (i < mTokens.size()) {
      const Token& t = At(i);
      if (t.text == "}" && !t.literal) {
        ++i;
        if (nested) return;
        continue;  // unbalanced: nothing to check in it
      }
      if (t.text == ";") {
        ++i;
        continue;
      }
      size_t j = i;
      if (At(j).text == "inline") ++j;
      if (At(j).text == "namespace") {
        std::vector<std::string> names;
        size_t k = j + 1;
        while (!At(k).literal && IsIdentStart(At(k).text[0])) {
          names.push_back(At(k).text);
          if (At(k + 1).text != "::") {
            ++k;
            break;
          }
          k += 2;
        }
        if (At(k).text == "{") {
          // An anonymous namespace outside the file's own is one breach,
          // not one for each name in it.
          const bool quiet = names.empty() && !mHeader && !InOwn(namespaces) && mQuiet == 0;
          if (quiet) {
            Breach(At(j).line, "anonymous namespace outside namespace " + mOwn +
                                   ": its names are seen by the files batched after this one");
          }
          if (names.empty()) names.push_back("");
          mQuiet += quiet;
          namespaces.insert(namespaces.end(), names.begin(), names.end());
          i = k + 1;
          Level(i, namespaces, true);
          namespaces.resize(namespaces.size() - names.size());
          mQuiet -= quiet;
          continue;
        }
      }
      if (t.text == "extern" && At(i + 1).literal && At(i + 2).text == "{") {
        // extern "C" { ... }: its declarations belong to the namespace around it.
        i += 3;
        Level(i, namespaces, true);
        continue;
      }
      Declaration d = Read(i);
      Judge(d, namespaces);
    }
  }

  // One declaration at namespace scope, from i past its end.
  Declaration Read(size_t& i) {
    Declaration d;
    bool classKey = false;
    bool call = false;
    while (i < mTokens.size()) {
      const Token& t = mTokens[i];
      if (t.literal) {
        d.tokens.push_back(&t);
        ++i;
        continue;
      }
      if (t.text == ";") {
        ++i;
        return d;
      }
      if (t.text == "}") return d;  // a macro without ";" before the namespace's end
      if (t.text == "class" || t.text == "struct" || t.text == "union" || t.text == "enum") {
        classKey = classKey || !call;
      }
      if (t.text == "(" && At(i + 1).text == "*" && !call) {
        // A pointer's declarator: bool (*name)(int)
        size_t k = i + 2;
        while (At(k).text == "::" || (!At(k).literal && IsIdentStart(At(k).text[0]))) ++k;
        if (At(k).text == ")") {
          for (size_t m = i + 2; m < k; ++m) d.tokens.push_back(&mTokens[m]);
          i = k + 1;
          continue;
        }
      }
      if (t.text == "(" || t.text == "[") {
        if (t.text == "(") call = true;
        const size_t end = SkipGroup(i);
        d.tokens.push_back(&t);
        d.tokens.push_back(&mTokens[end - 1]);
        i = end;
        continue;
      }
      if (t.text == "{") {
        const size_t end = SkipGroup(i);
        d.tokens.push_back(&t);
        d.tokens.push_back(&mTokens[end - 1]);
        d.body = true;
        i = end;
        const std::string& next = At(i).text;
        if (next == ";") {
          ++i;
          return d;
        }
        if (next == "," || next == "=" || next == ")" || next == "]" || (classKey && !call)) continue;
        return d;
      }
      d.tokens.push_back(&t);
      ++i;
    }
    return d;
  }

  // The declaration's first line as written, shortened.
  std::string Text(const Declaration& d) const {
    std::string out = mLines[size_t(d.tokens[0]->line - 1)];
    out.erase(0, out.find_first_not_of(" \t"));
    if (out.size() > 70) out = out.substr(0, 66) + " ...";
    return out;
  }

  // The name a declaration declares: before its first "(" for a function
  // (or a macro such as TEST), else before "=", "[", "{" or its end; with
  // its qualifiers.
  static std::string Name(const Declaration& d) {
    size_t end = d.tokens.size();
    for (size_t k = 0; k < d.tokens.size(); ++k) {
      const std::string& t = d.tokens[k]->text;
      if (d.tokens[k]->literal) continue;
      if (t == "(" || t == "=" || t == "[" || t == "{" || t == ":") {
        end = k;
        break;
      }
    }
    // operator<< and the like
    for (size_t k = 0; k < end; ++k) {
      if (d.tokens[k]->text == "operator") {
        std::string name = "operator";
        for (size_t m = k + 1; m < end; ++m) name += d.tokens[m]->text;
        if (k >= 2 && d.tokens[k - 1]->text == "::") name = "::" + name;
        return name;
      }
    }
    if (end == 0) return "";
    size_t k = end - 1;
    std::string name = d.tokens[k]->text;
    while (k >= 2 && d.tokens[k - 1]->text == "::") {
      name = d.tokens[k - 2]->text + "::" + name;
      k -= 2;
    }
    if (k >= 1 && d.tokens[k - 1]->text == "::") name = "::" + name;
    return name;
  }

  void Judge(const Declaration& d, const std::vector<std::string>& namespaces) {
    if (d.tokens.empty()) return;
    const std::string& first = d.tokens[0]->text;
    const int line = d.tokens[0]->line;
    const bool fileScope = namespaces.empty();
    if (mHeader) {
      // A header's names are meant to be shared; what it must not do is
      // bring other names into every file that includes it.
      if (first == "using" && d.tokens.size() > 1 && d.tokens[1]->text == "namespace") {
        Breach(line, "'" + Text(d) + "' in a header reaches every file that includes it");
      } else if (first == "using" && fileScope) {
        Breach(line, "'" + Text(d) + "' at file scope in a header reaches every file that includes it");
      }
      return;
    }
    if (InOwn(namespaces) || mQuiet > 0) return;
    const std::string where = "outside namespace " + mOwn;
    if (first == "using") {
      Breach(line, "'" + Text(d) + "' " + where + ": it reaches the files batched after this one");
      return;
    }
    if (first == "static_assert") return;
    if (first == "template" && d.tokens.size() > 1 && d.tokens[1]->text != "<") return;  // instantiation
    if (first == "template" && d.tokens.size() > 2 && d.tokens[2]->text == ">") return;  // specialisation
    if (first == "extern") return;
    if ((first == "class" || first == "struct") && d.tokens.size() == 2 && !d.body) return;  // forward
    const std::string name = Name(d);
    if (name.find("::") != std::string::npos) return;  // defines what is declared elsewhere
    if (name == "PrintTo" || name.rfind("operator", 0) == 0) return;
    // A macro's (TEST's) names are made from its arguments.
    bool macro = !name.empty();
    for (char c : name) macro = macro && (std::isupper(static_cast<unsigned char>(c)) || c == '_' || std::isdigit(static_cast<unsigned char>(c)));
    Breach(line, "'" + Text(d) + "' " + where + ": a file batched with it may declare " +
                     (name.empty() || macro ? std::string("the same names") : "'" + name + "'") + " too");
  }

  std::string mPath;
  bool mHeader;
  std::string mOwn;
  std::vector<Token> mTokens;
  std::vector<std::string> mLines;
  std::vector<std::string> mBreaches;
  int mQuiet = 0;
};

bool ReadText(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}

// The macros a test file leaves defined at its end, each at its first
// #define: they reach the files batched after it. A header's are every
// file's that includes it.
std::vector<std::string> MacrosLeftDefined(const std::string& path, const std::string& text) {
  std::map<std::string, int> defined;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const size_t hash = line.find_first_not_of(" \t");
    if (hash == std::string::npos || line[hash] != '#') continue;
    std::istringstream words(line.substr(hash + 1));
    std::string directive;
    std::string name;
    words >> directive >> name;
    name = name.substr(0, name.find('('));
    if (directive == "define") defined.emplace(name, number);
    if (directive == "undef") defined.erase(name);
  }
  std::vector<std::string> out;
  for (const auto& [name, at] : defined) {
    out.push_back(path + ":" + std::to_string(at) + ": the macro " + name +
                  " is still defined at the file's end: it reaches the files batched after this one (#undef it)");
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> breaches;
  std::map<std::string, std::string> owners;  // own namespace -> file, per folder
  // A test's name, per folder, and where it is defined: in namespaces of
  // their own, two tests of one name would both build and run.
  std::map<std::string, std::string> tests;
  for (int a = 1; a < argc; ++a) {
    const std::string path = argv[a];
    std::string text;
    if (!ReadText(path, text)) {
      breaches.push_back(path + ": cannot be read");
      continue;
    }
    FileCheck check(path, text);
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".cpp") == 0) {
      const std::string key = path.substr(0, path.find_last_of('/') + 1) + check.Own();
      auto [it, fresh] = owners.emplace(key, path);
      if (!fresh) {
        breaches.push_back(path + ":1: its namespace " + check.Own() + " is also " + it->second +
                           "'s: rename one of the two files");
      }
      for (std::string& b : MacrosLeftDefined(path, text)) breaches.push_back(std::move(b));
    }
    for (std::string& b : check.Run()) breaches.push_back(std::move(b));
    const std::string folder = path.substr(0, path.find_last_of('/') + 1);
    for (const auto& [name, line] : check.Tests()) {
      const std::string where = path + ":" + std::to_string(line);
      auto [it, fresh] = tests.emplace(folder + name, where);
      if (!fresh) breaches.push_back(where + ": the test " + name + " is also defined at " + it->second);
    }
  }
  for (const std::string& b : breaches) std::cerr << b << "\n";
  if (!breaches.empty()) {
    std::cerr << breaches.size() << (breaches.size() == 1 ? " place" : " places")
              << " where a test file's names can mix with another's in its batch\n";
    return 1;
  }
  return 0;
}
