#include "launcher/DisplayConfigPatch.h"

#include <optional>
#include <string>
#include <utility>

#include "GbkTexts.h"
#include "launcher/DisplayConfigContent.h"
#include "services/FileReading.h"
#include "services/FileReplacement.h"
#include "services/HeldFiles.h"
#include "services/Wide.h"

Path displayConfigFileName(LauncherHost& host) {
  return withName(host.runDirectory(), gbk::configFileName);
}

DisplayConfigOutcome patchDisplayConfig(LauncherControls& controls, LauncherHost& host,
                                        FileFault& fault) {
  fault = FileFault::none;
  const Path name = displayConfigFileName(host);
  FileFault readFault = FileFault::none;
  const std::optional<ByteBuffer> content = tryReadFile(name, &readFault);
  if (!content) {
    // A read fault that waitsOut accepts is reported as inUse; any other read failure, such as a
    // missing file, is unreadable.
    return waitsOut(readFault) ? DisplayConfigOutcome::inUse : DisplayConfigOutcome::unreadable;
  }
  std::optional<std::string> patched =
      patchDisplayConfigContent(content->bytes, controls.selection(LauncherList::resolution));
  if (!patched) return DisplayConfigOutcome::tooFewLines;
  // When the content is unchanged, the file is not rewritten and fault stays none.
  if (*patched == content->bytes) return DisplayConfigOutcome::written;  // already right
  if (!writeFile(name, ByteBuffer{std::move(*patched)}, &fault)) {
    return DisplayConfigOutcome::writeFailed;
  }
  return DisplayConfigOutcome::written;
}
