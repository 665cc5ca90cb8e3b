/*
 * Wraps the C library's regcomp and regexec in an object that owns the compiled regex_t and frees
 * it on each new Compile and on destruction. Match and MatchPrefix find nothing until a Compile
 * succeeds; each call copies the subject into a zero-terminated string, records every group's byte
 * offsets and keeps that copy only on success.
 */
#include "Regex.h"

namespace vexaplot {

CRegex::CRegex() = default;

CRegex::CRegex(std::string_view pattern) { Compile(pattern); }

CRegex::~CRegex() { Release(); }

bool CRegex::Compile(std::string_view pattern) {
  Release();
  const std::string copy(pattern);
  constexpr int kFlags = REG_EXTENDED | REG_NEWLINE;
  m_lastResult = regcomp(&m_expression, copy.c_str(), kFlags);
  if (m_lastResult != 0) return false;
  m_compiled = true;
  // One slot per parenthesised group plus slot 0 for the whole match: "(a)(b)?" has re_nsub 2, so
  // 3 slots.
  m_positions.assign(m_expression.re_nsub + 1, {-1, -1});
  m_pattern = copy.c_str();  // what regcomp saw
  m_flags = kFlags;
  return true;
}

bool CRegex::Match(std::string_view subject) { return Execute(subject, 0); }

bool CRegex::MatchPrefix(std::string_view prefix) { return Execute(prefix, REG_NOTEOL); }

bool CRegex::Execute(std::string_view subject, int flags) {
  m_subject.clear();
  m_hasSubject = false;
  if (!m_compiled) return false;
  std::string text(subject);
  std::vector<regmatch_t> groups(m_positions.size());
  m_lastResult = regexec(&m_expression, text.c_str(), groups.size(), groups.data(), flags);
  if (m_lastResult != 0) {
    // A failed match sets every slot back to -1, so offsets from an earlier success never outlive
    // it.
    m_positions.assign(m_positions.size(), {-1, -1});
    return false;
  }
  for (std::size_t i = 0; i < groups.size(); ++i) {
    m_positions[i] = {static_cast<int>(groups[i].rm_so), static_cast<int>(groups[i].rm_eo)};
  }
  m_subject = std::move(text);
  m_hasSubject = true;
  return true;
}

void CRegex::Release() {
  if (m_compiled) regfree(&m_expression);
  m_compiled = false;
  m_expression = {};
  m_positions.clear();
  m_subject.clear();
  m_hasSubject = false;
  m_pattern.clear();
  m_flags = 0;
}

}  // namespace vexaplot
