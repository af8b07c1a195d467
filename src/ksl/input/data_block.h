// A &DATA block: commands are gathered in a scratch file, which an operating-system command reads
// when the block ends.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/vkbase/scratch.h"
#include "support/status.h"

namespace zor::ksl {

inline constexpr std::size_t data_command_capacity = 128;

struct DataBlock {
  int depth = 0;  ///< Of the source that opened it; 0 while none is open.
  std::string command;
  std::string path;
  std::optional<ScratchFile> file;  ///< Empty in a child that was handed the block.
  std::string unwritten;
  bool has_failed = false;
};

[[nodiscard]] DataBlock& data_block();
[[nodiscard]] inline bool is_recording_data() { return data_block().depth > 0; }

/// Fails when the scratch file cannot be made.
Status open_data_block(std::string_view command);
void record_data_line(std::string_view line);
/// Brings the file up to date.
void flush_data_block();

enum class DataEnding { abort = 0, run = 1 };

/// Ends the open block. Its file is gone afterwards.
void KSLDTX(DataEnding ending);

inline void abort_data_block() {
  if (is_recording_data()) KSLDTX(DataEnding::abort);
}

}  // namespace zor::ksl
