#pragma once

#include <string>
#include <string_view>

namespace vexaplot {

// Replaces the contents of a file so that the file holds either its old contents or all of the
// new ones, never a part: the bytes go to a new file in the same folder, which is flushed to
// disk and then renamed over the target. A target that exists keeps its permission bits; a new
// one gets the usual ones (0666 less the umask). On failure the target is untouched and the
// temporary file is removed. A path that is a symbolic link writes the file the link leads to
// (beside it), and the link stays. Where no file can be made in the target's folder, an
// existing regular target is rewritten in place instead (then a failure can leave it cut short);
// only a failure of that is reported.
//
// path: UTF-8 (the file system's encoding). Returns an empty text on success, else what failed
// and why ("cannot create /x/.run.gph.tmp123: Permission denied").
std::string WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace vexaplot
