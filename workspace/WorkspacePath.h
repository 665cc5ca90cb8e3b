#pragma once

#include <string>
#include <string_view>

namespace vexaplot {

// Paths as the workspace files store them. All functions work on the text of the paths only
// (nothing is looked up on disk) and allocate the result.

// The folder of the workspace file: the path without its last component ("/work/run.gph" gives
// "/work", "/run.gph" gives "/", "run.gph" gives "").
std::u16string WorkspaceFolder(std::u16string_view workspacePath);

// The last component of a path, extension included ("/work/run.gph" gives "run.gph").
std::u16string FileNamePart(std::u16string_view path);

// The form of a data file's path stored in a workspace file: relative to the workspace folder
// with "/" separators, starting with "./" when the file lies in the folder or below it and
// with "../" segments otherwise. A path that has no relative form (a relative path such as
// "empty", or no folder) is returned as it is.
std::u16string RelativeFilePath(std::u16string_view folder, std::u16string_view file);

// The data file a stored path names. "\" counts as a separator as well as "/", so that files
// written on Windows read here; an absolute path is taken as it is (with "/" separators), any
// other is joined to the workspace folder, "." and ".." segments resolved. An empty path stays
// empty.
std::u16string JoinWorkspacePath(std::u16string_view folder, std::u16string_view stored);

// True when the last component of the path has an extension: a "." followed by no blank.
// "run" and "my.run data" have none; "run.xml", "run." and ".gph" have one.
bool HasExtension(std::u16string_view path);

}  // namespace vexaplot
