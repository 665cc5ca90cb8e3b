#pragma once

#include <regex.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vexaplot {

// One compiled POSIX extended regular expression (glibc regcomp/regexec), matched
// newline-sensitively and unanchored. An expression that was never compiled, or whose
// compile failed, matches nothing.
class CRegex {
 public:
  CRegex();
  // Compiles pattern at once (see Compile).
  explicit CRegex(std::string_view pattern);
  ~CRegex();
  CRegex(const CRegex&) = delete;
  CRegex& operator=(const CRegex&) = delete;

  bool IsCompiled() const { return m_compiled; }
  int LastResult() const { return m_lastResult; }
  const std::string& Pattern() const { return m_pattern; }
  int Flags() const { return m_flags; }
  // (start, end) byte offsets per group, group 0 the whole match; -1 when not matched.
  const std::vector<std::pair<int, int>>& MatchPositions() const { return m_positions; }
  // The subject of the last successful match; empty after a failed one.
  const std::string& Subject() const { return m_subject; }
  bool HasSubject() const { return m_hasSubject; }

  // Releases any earlier expression and compiles pattern with REG_EXTENDED | REG_NEWLINE.
  // Returns true on success.
  bool Compile(std::string_view pattern);
  // True if the expression matches somewhere in subject (which must hold no zero byte to be
  // matched whole).
  bool Match(std::string_view subject);
  // Match on the first bytes of a longer text: as Match, except that "$" does not match at the
  // end of prefix.
  bool MatchPrefix(std::string_view prefix);

 private:
  void Release();
  bool Execute(std::string_view subject, int flags);

  bool m_compiled = false;
  regex_t m_expression{};
  int m_lastResult = 0;
  std::vector<std::pair<int, int>> m_positions;
  std::string m_subject;
  bool m_hasSubject = false;
  std::string m_pattern;
  int m_flags = 0;
};

}  // namespace vexaplot
