/*
 * Converts workspace paths between their stored and full forms as text only. UTF-16 strings become
 * std::filesystem paths through UTF-8 and come back in generic form with "/" separators. Folders
 * lose their trailing slashes before the lexical operations.
 */
#include "WorkspacePath.h"

#include <algorithm>
#include <filesystem>

#include "TextConv.h"

namespace vexaplot {
namespace {

namespace fs = std::filesystem;

fs::path ToPath(std::u16string_view text) { return fs::path(ToUtf8(text)); }

std::u16string FromPath(const fs::path& path) { return FromUtf8(path.generic_string()); }

// Without trailing separators, except for the root itself.
fs::path DirectoryPath(std::u16string_view folder) {
  std::u16string text(folder);
  while (text.size() > 1 && text.back() == u'/') text.pop_back();
  return ToPath(text).lexically_normal();
}

}  // namespace

std::u16string WorkspaceFolder(std::u16string_view workspacePath) {
  const auto slash = workspacePath.rfind(u'/');
  if (slash == std::u16string_view::npos) return {};
  if (slash == 0) return u"/";
  return std::u16string(workspacePath.substr(0, slash));
}

std::u16string FileNamePart(std::u16string_view path) {
  const auto slash = path.rfind(u'/');
  return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

std::u16string RelativeFilePath(std::u16string_view folder, std::u16string_view file) {
  const fs::path target = ToPath(file);
  if (folder.empty() || !target.is_absolute()) return std::u16string(file);
  const fs::path relative = target.lexically_normal().lexically_relative(DirectoryPath(folder));
  // An empty result from lexically_relative means the path has no relative form, so the file's
  // path is kept as given.
  if (relative.empty()) return std::u16string(file);
  // With folder "/work", "/work/data/a.csv" gives "./data/a.csv" and "/other/a.csv" gives
  // "../other/a.csv".
  const bool upward = *relative.begin() == "..";
  return (upward ? u"" : u"./") + FromPath(relative);
}

std::u16string JoinWorkspacePath(std::u16string_view folder, std::u16string_view stored) {
  if (stored.empty()) return {};  // a document without a data file
  std::u16string value(stored);
  std::replace(value.begin(), value.end(), u'\\', u'/');
  const fs::path path = ToPath(value);
  if (path.is_absolute()) return value;
  // Folder "/work" with "./data/../a.csv" gives "/work/a.csv".
  return FromPath((DirectoryPath(folder) / path).lexically_normal());
}

bool HasExtension(std::u16string_view path) {
  bool found = false;
  for (const char16_t c : path) {
    if (c == u'.') {
      found = true;
    } else if (c == u' ' || c == u'/') {
      found = false;
    }
  }
  return found;
}

}  // namespace vexaplot
