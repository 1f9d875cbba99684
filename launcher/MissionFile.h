// One mission file of the game's folder, read once through the single pass over its bytes
// (MissionPass): read from the file through the apply's one reader, written anew into a
// replacement of the file, begun at the new content's first bytes.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "launcher/MissionPass.h"
#include "launcher/WeaponLineSearch.h"
#include "services/FileFault.h"
#include "services/FileReading.h"
#include "services/FileReplacement.h"
#include "services/Path.h"

// A mission file's bytes, through the apply's one reader.
class ReaderSource final : public MissionSource {
 public:
  explicit ReaderSource(FileReader& reader) : reader_(reader) {}
  std::optional<size_t> read(std::span<char> into) override { return reader_.read(into); }

 private:
  FileReader& reader_;
};

// The new content of a mission file, begun in a replacement of it at its first bytes.
class ReplacementSink final : public MissionSink {
 public:
  explicit ReplacementSink(const Path& name) : name_(name) {}
  bool append(std::string_view bytes) override {
    if (!file_) file_ = std::make_unique<FileReplacement>(name_);
    return file_->append(bytes);
  }
  std::unique_ptr<FileReplacement>& file() { return file_; }

 private:
  const Path& name_;
  std::unique_ptr<FileReplacement> file_;
};

// One mission file, read once (MissionPass): its weapon line is found, and the file may then
// be written anew into a replacement of it.
class MissionFile {
 public:
  MissionFile(FileReader& reader, HeldArea& held, Path name)
      : reader_(reader),
        name_(std::move(name)),
        source_(reader),
        out_(name_),
        pass_(source_, held, out_) {}
  MissionFile(const MissionFile&) = delete;
  MissionFile& operator=(const MissionFile&) = delete;
  ~MissionFile() { reader_.close(); }

  enum class Found { unreadable, noLine, line };
  // Reads the file up to its weapon line. `unreadable`, with the cause in `fault`, when the
  // file could not be read (held by another program, a folder of that name).
  Found find(FileFault& fault);
  const WeaponLineSpan& span() const { return pass_.span(); }
  const std::string& line() const { return pass_.line(); }
  // The file begins with a byte-order mark right before a line like the weapon line.
  bool lineAfterByteOrderMark() const { return pass_.lineAfterByteOrderMark(); }
  const Path& name() const { return name_; }

  // Writes the file anew with `replacement` in place of its weapon line and the rest read to
  // the end, and begins its flush to the disk on `flushes`; the new content is in place
  // once committed. Null, with the cause in `fault`, when it could not be written or the
  // file could not be read to its end.
  std::unique_ptr<FileReplacement> rewrite(std::string_view replacement, FlushThreads& flushes,
                                           FileFault& fault);

 private:
  FileReader& reader_;
  Path name_;
  ReaderSource source_;
  ReplacementSink out_;
  MissionPass pass_;
};
