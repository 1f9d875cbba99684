#include "launcher/MissionFile.h"

MissionFile::Found MissionFile::find(FileFault& fault) {
  fault = FileFault::none;
  if (!reader_.open(name_, &fault)) {
    if (fault == FileFault::none) fault = FileFault::unreadable;
    return Found::unreadable;
  }
  switch (pass_.find()) {
    case MissionPass::Found::readFailed:
      fault = FileFault::unreadable;
      return Found::unreadable;
    case MissionPass::Found::writeFailed:
      fault = out_.file()->fault();
      return Found::unreadable;
    case MissionPass::Found::noLine:
      return Found::noLine;
    case MissionPass::Found::line:
      break;
  }
  return Found::line;
}

std::unique_ptr<FileReplacement> MissionFile::rewrite(std::string_view replacement,
                                                      FlushThreads& flushes, FileFault& fault) {
  const MissionPass::Rewritten rewritten = pass_.rewrite(replacement);
  reader_.close();
  // Flushed while the next mission is read and written: the disk takes one file while the
  // program works on the next. A read that failed part-way leaves the file as it was, as one
  // that could not be read.
  if (rewritten == MissionPass::Rewritten::readFailed) {
    fault = FileFault::unreadable;
    return nullptr;
  }
  if (rewritten != MissionPass::Rewritten::done || !out_.file()->startFlush(flushes)) {
    fault = out_.file()->fault();
    return nullptr;
  }
  return std::move(out_.file());
}
