#include "pending/describe_reports.h"

#include <array>
#include <vector>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/streams.h"

namespace zor::ksl {
namespace {

struct Block {
  std::size_t number_words;
  std::string_view name;
};

constexpr Block blocks[] = {{37, "RPTCOV"}, {25, "RPTGRD"}, {13, "RPTTIN"}};
constexpr std::size_t name_length = 256;
constexpr std::size_t projection_words = 82;
constexpr std::size_t projection_code_word = 43;

}  // namespace

bool GRDEXI(std::string_view) { return false; }
bool STKEXI(std::string_view) { return false; }
bool IMGEXI(std::string_view) { return false; }

Status RPTGRD(std::string_view) { return Status::failed; }
Status RPTSTK(std::string_view) { return Status::failed; }
Status RPTTIN(std::string_view) { return Status::failed; }
Status RPTIMG(std::string_view) { return Status::failed; }

void RPTSND() {
  for (const Block& block : blocks) {
    SWRITE(std::vector<std::int32_t>(block.number_words));
    stream_write_bytes(std::string(name_length, ' '));
  }
}

void RPTRCV() {
  for (const Block& block : blocks) {
    if (!stream_read_bytes(block.number_words * sizeof(std::int32_t) + name_length)) {
      FATAL("End-of-file while re-establishing %1% environment", block.name);
    }
  }
}

void RPPSND() {
  std::array<std::int32_t, projection_words> words{};
  words[projection_code_word] = -1;
  SWRITE(words);
}

void RPPRCV() { static_cast<void>(stream_read_bytes(projection_words * sizeof(std::int32_t))); }

}  // namespace zor::ksl
