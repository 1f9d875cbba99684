// The program's single pass over a mission (launcher/MissionPass) against the byte-by-byte
// reference (tests/support/MissionOracle), for any content, any line breaks and any
// replacement: a weapon line of any number or any bytes (an original written back). The
// sizes of the pass's pieces and of what it holds, and how many bytes each read gives, come
// from the input, so that a line meets every end of a piece and of the held area. The pass
// finds the line the reference finds, with the same bytes; what it writes before the
// rewrite is the content's start; the new content is the content with that line's bytes
// replaced, every other byte kept; and every byte is read exactly once.
//
// Input: piece size, held bytes, read pattern, replacement kind (1 byte each), the weapon
// number (4 bytes), the length of a replacement of bytes (1 byte) and those bytes, then the
// content.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "launcher/MissionContent.h"
#include "launcher/MissionPass.h"
#include "tests/support/MissionOracle.h"

namespace {

// The content, given in reads of the sizes the pattern makes (all that fits when it is 0).
class ContentSource final : public MissionSource {
 public:
  ContentSource(std::string_view content, uint8_t pattern) : rest_(content), state_(pattern) {}
  std::optional<size_t> read(std::span<char> into) override {
    size_t size = into.size() < rest_.size() ? into.size() : rest_.size();
    if (state_ != 0 && size > 0) {
      state_ ^= static_cast<uint32_t>(state_ << 13);
      state_ ^= state_ >> 17;
      state_ ^= static_cast<uint32_t>(state_ << 5);
      size = 1 + state_ % size;
    }
    std::memcpy(into.data(), rest_.data(), size);
    rest_.remove_prefix(size);
    read_ += size;
    return size;
  }
  size_t bytesRead() const { return read_; }

 private:
  std::string_view rest_;
  uint32_t state_;
  size_t read_ = 0;
};

class StringSink final : public MissionSink {
 public:
  bool append(std::string_view bytes) override {
    written += bytes;
    return true;
  }
  std::string written;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9) return 0;
  const size_t pieceSize = 1 + data[0] % 32;
  const size_t heldBytes = data[1] % 64;
  const uint8_t pattern = data[2];
  const bool weapon = (data[3] & 1) != 0;
  int32_t number;
  std::memcpy(&number, data + 4, 4);
  const size_t replacementSize = data[8] <= size - 9 ? data[8] : size - 9;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string_view bytes = input.substr(9, replacementSize);
  const std::string_view content = input.substr(9 + replacementSize);
  const Text line = weaponLine(number);
  const std::string_view replacement = weapon ? line.view() : bytes;

  HeldArea held(pieceSize, heldBytes);
  ContentSource source(content, pattern);
  StringSink out;
  MissionPass pass(source, held, out);
  const MissionPass::Found found = pass.find();
  check(found == MissionPass::Found::line || found == MissionPass::Found::noLine,
        "a content that can be read and written is found to have a line or none");
  check(source.bytesRead() <= content.size(), "read no further than the content");
  check(content.substr(0, out.written.size()) == out.written,
        "what is written before the line is known is the content's start");

  const std::optional<ReferenceLine> reference = referenceWeaponLine(content);
  check((found == MissionPass::Found::line) == reference.has_value(),
        "a weapon line is found exactly when the reference finds one");
  if (!reference) {
    check(source.bytesRead() == content.size(), "a content without a line is read whole");
    return 0;
  }
  check(pass.span().begin == reference->begin && pass.span().end == reference->end &&
            pass.span().loneCr == reference->loneCr,
        "the line is the reference's line");
  check(pass.line() == content.substr(reference->begin, reference->end - reference->begin),
        "the line's bytes");
  check(out.written.size() <= reference->begin, "nothing of the line is written before it");

  check(pass.rewrite(replacement) == MissionPass::Rewritten::done, "the rewrite ends");
  check(source.bytesRead() == content.size(), "every byte is read exactly once");
  std::string expected(content.substr(0, reference->begin));
  expected += replacement;
  expected += content.substr(reference->end);
  check(out.written == expected, "the new content is the content with its line replaced whole");
  return 0;
}
