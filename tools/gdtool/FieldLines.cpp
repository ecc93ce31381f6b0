#include "tools/gdtool/FieldLines.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace gdtool {

namespace {

struct Token {
  enum Kind { Name, String, Number, Punct } kind;
  std::string text;  // a string's value, a name, a number or a punctuation mark as written
  int line;
};

// One step of a table's path, or the key of an enclosing constructor.
struct Step {
  enum Kind { Text, Number, Any } kind;  // Any: a value without a key (an array's element)
  std::string text;
  double number = 0;
};

bool isNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Lua 5.1's tokens, enough to find keys: comments dropped, strings decoded
// (escapes of one character and decimal codes), lines counted as Lua counts
// them ("\n", "\r", "\r\n" and "\n\r" each one line).
class Lexer {
 public:
  explicit Lexer(std::string_view text) : s_(text) {}

  std::vector<Token> tokens() {
    std::vector<Token> out;
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (c == '\n' || c == '\r') {
        newline();
      } else if (c == ' ' || c == '\t' || c == '\f' || c == '\v') {
        ++i_;
      } else if (c == '-' && at(1) == '-') {
        i_ += 2;
        if (longLevel() >= 0) {
          longBracket();
        } else {
          while (i_ < s_.size() && s_[i_] != '\n' && s_[i_] != '\r') ++i_;
        }
      } else if (c == '[' && longLevel() >= 0) {
        const int line = line_;
        out.push_back({Token::String, longBracket(), line});
      } else if (c == '"' || c == '\'') {
        const int line = line_;
        out.push_back({Token::String, quoted(c), line});
      } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                 (c == '.' && std::isdigit(static_cast<unsigned char>(at(1))))) {
        const std::size_t begin = i_;
        while (i_ < s_.size()) {
          const char d = s_[i_];
          const char before = i_ > begin ? s_[i_ - 1] : '\0';
          if (isNameChar(d) || d == '.' || ((d == '+' || d == '-') && (before == 'e' || before == 'E'))) {
            ++i_;
          } else {
            break;
          }
        }
        out.push_back({Token::Number, std::string(s_.substr(begin, i_ - begin)), line_});
      } else if (isNameStart(c)) {
        const std::size_t begin = i_;
        while (i_ < s_.size() && isNameChar(s_[i_])) ++i_;
        out.push_back({Token::Name, std::string(s_.substr(begin, i_ - begin)), line_});
      } else {
        std::size_t n = 1;
        if (s_.substr(i_, 3) == "...") {
          n = 3;
        } else if (at(1) == '=' && (c == '=' || c == '~' || c == '<' || c == '>')) {
          n = 2;
        } else if (c == '.' && at(1) == '.') {
          n = 2;
        }
        out.push_back({Token::Punct, std::string(s_.substr(i_, n)), line_});
        i_ += n;
      }
    }
    return out;
  }

 private:
  char at(std::size_t ahead) const { return i_ + ahead < s_.size() ? s_[i_ + ahead] : '\0'; }

  void newline() {
    const char c = s_[i_++];
    if (i_ < s_.size() && (s_[i_] == '\n' || s_[i_] == '\r') && s_[i_] != c) ++i_;
    ++line_;
  }

  // The level of a long bracket opening at i_ ("[[" 0, "[=[" 1, ...), or -1.
  int longLevel() const {
    if (at(0) != '[') return -1;
    std::size_t k = 1;
    while (at(k) == '=') ++k;
    return at(k) == '[' ? static_cast<int>(k - 1) : -1;
  }

  std::string longBracket() {
    const int level = longLevel();
    i_ += level + 2;
    const std::string close = "]" + std::string(level, '=') + "]";
    std::string text;
    while (i_ < s_.size() && s_.substr(i_, close.size()) != close) {
      if (s_[i_] == '\n' || s_[i_] == '\r') {
        newline();
        text += '\n';
      } else {
        text += s_[i_++];
      }
    }
    i_ += close.size();
    return text;
  }

  std::string quoted(char quote) {
    ++i_;
    std::string text;
    while (i_ < s_.size() && s_[i_] != quote && s_[i_] != '\n' && s_[i_] != '\r') {
      if (s_[i_] != '\\') {
        text += s_[i_++];
        continue;
      }
      ++i_;
      if (i_ >= s_.size()) break;
      const char e = s_[i_];
      if (e == '\n' || e == '\r') {
        newline();
        text += '\n';
      } else if (std::isdigit(static_cast<unsigned char>(e))) {
        int code = 0;
        for (int k = 0; k < 3 && i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_])); ++k) {
          code = code * 10 + (s_[i_++] - '0');
        }
        text += static_cast<char>(code);
      } else {
        static const std::string from = "abfnrtv", to = "\a\b\f\n\r\t\v";
        const std::size_t k = from.find(e);
        text += k == std::string::npos ? e : to[k];
        ++i_;
      }
    }
    ++i_;
    return text;
  }

  std::string_view s_;
  std::size_t i_ = 0;
  int line_ = 1;
};

// ".levle", "[\"duzi\"]", "[3]" ... as the Lua archive writes paths.
std::vector<Step> pathSteps(std::string_view path) {
  std::vector<Step> steps;
  std::size_t i = 0;
  while (i < path.size()) {
    if (path[i] == '.') {
      std::size_t end = i + 1;
      while (end < path.size() && path[end] != '.' && path[end] != '[') ++end;
      steps.push_back({Step::Text, std::string(path.substr(i + 1, end - i - 1))});
      i = end;
    } else if (path.substr(i, 2) == "[\"") {
      const std::size_t end = path.find("\"]", i + 2);
      if (end == std::string_view::npos) break;
      steps.push_back({Step::Text, std::string(path.substr(i + 2, end - i - 2))});
      i = end + 2;
    } else if (path[i] == '[') {
      const std::size_t end = path.find(']', i);
      if (end == std::string_view::npos) break;
      const std::string text(path.substr(i + 1, end - i - 1));
      steps.push_back({Step::Number, text, std::strtod(text.c_str(), nullptr)});
      i = end + 1;
    } else {
      break;
    }
  }
  return steps;
}

bool matches(const Step& source, const Step& path) {
  switch (source.kind) {
    case Step::Any:
      return path.kind == Step::Number;
    case Step::Text:
      return path.kind == Step::Text && source.text == path.text;
    case Step::Number:
      return path.kind == Step::Number && std::fabs(source.number - path.number) < 1e-9;
  }
  return false;
}

// How many of the innermost steps of a place's enclosing keys agree with
// the table's path.
int agreement(const std::vector<Step>& enclosing, const std::vector<Step>& path) {
  int n = 0;
  auto s = enclosing.rbegin();
  auto p = path.rbegin();
  for (; s != enclosing.rend() && p != path.rend() && matches(*s, *p); ++s, ++p) ++n;
  return n;
}

bool isPunct(const std::vector<Token>& t, std::size_t k, std::string_view mark) {
  return k < t.size() && t[k].kind == Token::Punct && t[k].text == mark;
}

// Before a field's key: the start of a constructor's field, or "t." of an
// assignment.
bool opensField(const std::vector<Token>& t, std::size_t k) {
  return k > 0 && (isPunct(t, k - 1, "{") || isPunct(t, k - 1, ",") || isPunct(t, k - 1, ";") ||
                   isPunct(t, k - 1, "."));
}

// The key whose value begins at token k, or Any.
Step keyOfValue(const std::vector<Token>& t, std::size_t k) {
  if (k >= 2 && isPunct(t, k - 1, "=")) {
    if (t[k - 2].kind == Token::Name && opensField(t, k - 2)) return {Step::Text, t[k - 2].text};
    if (k >= 4 && isPunct(t, k - 2, "]") && isPunct(t, k - 4, "[")) {
      const Token& key = t[k - 3];
      if (key.kind == Token::String) return {Step::Text, key.text};
      if (key.kind == Token::Number) return {Step::Number, key.text, std::strtod(key.text.c_str(), nullptr)};
    }
  }
  return {Step::Any, {}};
}

struct Best {
  std::optional<FieldPlace> place;
  int agreement = -1;
};

// The key a call's value is given to, for a "(" at k: `run = sheet(`
// gives "run", as the fields of a table handed to the call most likely end
// up in its value.
Step keyOfCall(const std::vector<Token>& t, std::size_t k) {
  std::size_t start = k;
  while (start > 0 &&
         (t[start - 1].kind == Token::Name || isPunct(t, start - 1, ".") || isPunct(t, start - 1, ":"))) {
    --start;
  }
  return start == k ? Step{Step::Any, {}} : keyOfValue(t, start);
}

// An open "{" or "(" and the key it stands for; `counts` is false for what
// adds no step to a path (a call whose value is no field's, a table handed
// straight to a call).
struct Frame {
  bool paren;
  bool counts;
  Step key;
};

std::vector<Step> stepsOf(const std::vector<Frame>& frames) {
  std::vector<Step> steps;
  for (const Frame& f : frames) {
    if (f.counts) steps.push_back(f.key);
  }
  return steps;
}

// A key is looked for as a field's key; a value (`isValue`) as a string
// literal anywhere.
void search(const std::string& file, std::string_view text, const std::vector<Step>& path,
            const std::string& key, bool keyIsString, Best& best, bool isValue = false) {
  const std::vector<Token> t = Lexer(text).tokens();
  const double number = keyIsString ? 0 : std::strtod(key.c_str(), nullptr);
  std::vector<Frame> frames;
  for (std::size_t k = 0; k < t.size(); ++k) {
    if (isPunct(t, k, "{")) {
      const bool argument = !frames.empty() && frames.back().paren;
      frames.push_back({false, !argument, keyOfValue(t, k)});
      continue;
    }
    if (isPunct(t, k, "(")) {
      const Step call = keyOfCall(t, k);
      frames.push_back({true, call.kind != Step::Any, call});
      continue;
    }
    if (isPunct(t, k, "}") || isPunct(t, k, ")")) {
      if (!frames.empty()) frames.pop_back();
      continue;
    }
    bool found = false;
    if (isValue) {
      found = t[k].kind == Token::String && t[k].text == key;
    } else if (keyIsString && t[k].kind == Token::Name && t[k].text == key && opensField(t, k) &&
        isPunct(t, k + 1, "=")) {
      found = true;
    } else if (isPunct(t, k, "[") && k + 3 < t.size() && isPunct(t, k + 2, "]") && isPunct(t, k + 3, "=")) {
      const Token& written = t[k + 1];
      found = keyIsString ? written.kind == Token::String && written.text == key
                          : written.kind == Token::Number &&
                                std::fabs(std::strtod(written.text.c_str(), nullptr) - number) < 1e-9;
    }
    if (!found) continue;
    const int a = agreement(stepsOf(frames), path);
    if (a > best.agreement) best = {FieldPlace{file, t[k].line}, a};
  }
}

}  // namespace

std::vector<std::vector<CallTableElement>> findCallTables(std::string_view text, const std::string& function) {
  const std::vector<Token> t = Lexer(text).tokens();
  std::vector<std::vector<CallTableElement>> tables;
  for (std::size_t k = 0; k + 1 < t.size(); ++k) {
    if (t[k].kind != Token::Name || t[k].text != function || !isPunct(t, k + 1, "(")) continue;
    if (k > 0 && (isPunct(t, k - 1, ".") || isPunct(t, k - 1, ":"))) continue;  // another table's function
    // The call's arguments, to its closing parenthesis: each table
    // constructor directly among them.
    int depth = 0;
    for (std::size_t j = k + 1; j < t.size(); ++j) {
      if (isPunct(t, j, "(") || isPunct(t, j, "{") || isPunct(t, j, "[")) {
        ++depth;
        if (depth == 2 && isPunct(t, j, "{")) {
          std::vector<CallTableElement> elements;
          CallTableElement element;
          int tokens = 0;
          int inner = 0;
          std::size_t m = j + 1;
          for (; m < t.size(); ++m) {
            const bool opens = isPunct(t, m, "(") || isPunct(t, m, "{") || isPunct(t, m, "[");
            const bool closes = isPunct(t, m, ")") || isPunct(t, m, "}") || isPunct(t, m, "]");
            if (inner == 0 && (closes || isPunct(t, m, ",") || isPunct(t, m, ";"))) {
              if (tokens > 0) {
                element.plain = element.plain && tokens == 1;
                elements.push_back(element);
              }
              element = {};
              tokens = 0;
              if (closes) break;
              continue;
            }
            if (opens) ++inner;
            if (closes) --inner;
            if (tokens++ == 0) {
              element.isString = t[m].kind == Token::String;
              element.text = t[m].text;
              element.line = t[m].line;
            }
          }
          tables.push_back(std::move(elements));
          j = m;
          --depth;
          continue;
        }
      } else if (isPunct(t, j, ")") || isPunct(t, j, "}") || isPunct(t, j, "]")) {
        if (--depth == 0) break;
      }
    }
  }
  return tables;
}

std::optional<FieldPlace> findFieldLineIn(const std::string& file, std::string_view text,
                                          std::string_view tablePath, const std::string& key,
                                          bool keyIsString) {
  Best best;
  search(file, text, pathSteps(tablePath), key, keyIsString, best);
  return best.place;
}

namespace {
std::optional<FieldPlace> searchFiles(const std::vector<std::string>& files, std::string_view tablePath,
                                      const std::string& key, bool keyIsString, bool isValue) {
  const std::vector<Step> path = pathSteps(tablePath);
  Best best;
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    if (!in) continue;
    std::ostringstream text;
    text << in.rdbuf();
    search(file, text.str(), path, key, keyIsString, best, isValue);
  }
  return best.place;
}
}  // namespace

std::optional<FieldPlace> findFieldLine(const std::vector<std::string>& files, std::string_view tablePath,
                                        const std::string& key, bool keyIsString) {
  return searchFiles(files, tablePath, key, keyIsString, false);
}

std::optional<FieldPlace> findStringLine(const std::vector<std::string>& files, std::string_view tablePath,
                                         const std::string& value) {
  return searchFiles(files, tablePath, value, true, true);
}

}  // namespace gdtool
