/*
 * Keeps the screen manager's place in the saved macro environment with no state behind it. SMGSND
 * writes a fixed section and SMGRCV skips one, so both must agree on its length.
 */
#include "pending/screen_manager.h"

#include <string>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/streams.h"

namespace zor::ksl {
namespace {

constexpr std::int32_t line_terminal = 1;
constexpr std::size_t terminal_name_length = 128;
constexpr std::array menu_record_lengths{2228, 1003, 677, 8651};

}  // namespace

void SMGINI() {}
void SMGEND() {}

void SMGSND() {
  SWRITE(line_terminal);
  stream_write_bytes(std::string(terminal_name_length, ' '));
  for (const std::int32_t length : menu_record_lengths)
    SWRITE(std::array{0, length, -1, -1});
}

void SMGRCV() {
  // One word for the line and four for each menu record make 17 words; 68 bytes and the 128 of the
  // name are 196.
  const std::size_t words = 1 + 4 * menu_record_lengths.size();
  if (!stream_read_bytes(words * sizeof(std::int32_t) + terminal_name_length)) {
    FATAL("End-of-file while re-establishing SMGSYS environment");
  }
}

std::string VALSMC() { return {}; }
int VALSMG(ScreenValue) { return 0; }
std::optional<FormRectangle> GETFORMRECT(int) { return std::nullopt; }

Status SMGCHK(const std::array<int, 4>&) { return Status::ok; }
void SMGTIM(std::string_view, int) {}

}  // namespace zor::ksl
