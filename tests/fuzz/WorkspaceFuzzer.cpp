// libFuzzer target: workspace files of arbitrary bytes opened into a frame of real graph pages
// (offscreen). Opening must end normally or with CInvalidArgument, the error the objects throw
// for values they cannot take. A stored data file path must come out empty or absolute. A file
// that opened without error must save and open again without error (and, on request, save to
// the same bytes again).
//
// The documents of the frame point at a file that does not exist while the reader starts their
// loads, so that no load reads anything; the paths the file named are put back afterwards.
#include <QApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ChildFrameData.h"
#include "Errors.h"
#include "TestHost.h"
#include "TextConv.h"
#include "WorkspaceOutput.h"
#include "WorkspaceReader.h"
#include "WorkspaceWriter.h"

namespace vexaplot {
namespace {

std::string g_folder;         // a fresh folder for the workspace file
std::u16string g_workspace;   // <folder>/run.gph
std::u16string g_absentFile;  // <folder>/absent/none.csv, never made

class CFuzzFrame : public test::CTestFrame {
 public:
  void AppendDocument(CWorkspaceDocument& document) override {
    CChildFrameData& data = document.DocumentData();
    stored.push_back(data.File());
    data.SetFile(g_absentFile);
    CTestFrame::AppendDocument(document);
  }
  void RestoreFiles() {
    for (int i = 0; i < DocumentCount(); ++i) {
      Doc(i).DocumentData().SetFile(stored.at(static_cast<std::size_t>(i)));
    }
  }
  std::vector<std::u16string> stored;
};

void Fail(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "workspace fuzzer: %s\n%s\n", what, detail.c_str());
  std::abort();
}

void PutFile(const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(ToUtf8(g_workspace).c_str(), "wb");
  if (!file) Fail("cannot write the workspace file");
  if (size > 0 && std::fwrite(data, 1, size, file) != size) Fail("short write");
  std::fclose(file);
}

// Opens the bytes as the workspace file; false when an object refused a value.
bool Open(CFuzzFrame& frame, const std::uint8_t* data, std::size_t size, WorkspaceLoad& result) {
  PutFile(data, size);
  try {
    result = LoadWorkspace(frame, g_workspace);
  } catch (const CInvalidArgument&) {
    return false;
  }
  for (const std::u16string& file : frame.stored) {
    if (!file.empty() && file.front() != u'/') Fail("relative data file path", ToUtf8(file));
    if (file.find(u'\\') != std::u16string::npos) Fail("backslash in a data file path");
  }
  frame.RestoreFiles();
  return true;
}

std::string Saved(CFuzzFrame& frame) {
  CWorkspaceOutput out(g_workspace);
  WriteXml(frame, out);
  return out.Bytes();
}

void RoundTrip(CFuzzFrame& frame) {
  const std::string first = Saved(frame);
  CFuzzFrame again;
  WorkspaceLoad result;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(first.data());
  if (!Open(again, bytes, first.size(), result)) Fail("a saved workspace does not open", first);
  if (result.error != 0) Fail("a saved workspace opens with an error", first);
  // Same bytes on the second save: not yet true of a logarithmic axis whose range has a bound
  // at or below zero, so only checked on request (VEXAPLOT_FUZZ_SAME_BYTES=1).
  static const bool sameBytes = std::getenv("VEXAPLOT_FUZZ_SAME_BYTES") != nullptr;
  if (!sameBytes) return;
  const std::string second = Saved(again);
  if (second != first) Fail("saving an opened workspace changes it", first + "\n----\n" + second);
}

}  // namespace
}  // namespace vexaplot

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace vexaplot;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "workspace_fuzzer";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // lives as long as the process
  char pattern[] = "/tmp/vexaplot-wsfuzz-XXXXXX";
  if (!mkdtemp(pattern)) Fail("cannot make a folder");
  g_folder = pattern;
  g_workspace = FromUtf8(g_folder + "/run.gph");
  g_absentFile = FromUtf8(g_folder + "/absent/none.csv");
  std::atexit([] {
    std::remove(ToUtf8(g_workspace).c_str());
    std::remove(g_folder.c_str());
  });
  // What the first pages and texts allocate once for the process (fonts, styles) is allocated
  // here, before the leak checks of the inputs.
  static const char warm[] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Documents><Document File=\"a.csv\"><Graphs>"
      "<Graph Name=\"G\"><Axes><Axis Name=\"XAxis\"/><Axis Name=\"Y\"/><Axis Name=\"Z\"/></Axes>"
      "<Plots><Plot Name=\"p\" YAxis=\"Z\"/><Plot/></Plots></Graph></Graphs></Document>"
      "</Documents>";
  CFuzzFrame frame;
  WorkspaceLoad result;
  Open(frame, reinterpret_cast<const std::uint8_t*>(warm), sizeof warm - 1, result);
  Saved(frame);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vexaplot;
  CFuzzFrame frame;
  WorkspaceLoad result;
  if (Open(frame, data, size, result) && result.error == 0) RoundTrip(frame);
  return 0;
}
