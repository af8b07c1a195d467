/*
 * Gathers the lines of one &DATA block in memory, moves them to a scratch file in large pieces,
 * and at the end hands that file to the block's command. A failed write is only noted in
 * `has_failed` and is reported when KSLDTX ends the block.
 */
#include "ksl/input/data_block.h"

#include <utility>

#include "ksl/input/sources.h"
#include "ksl/report/messages.h"
#include "ksl/state/settings.h"
#include "ksl/state/system_command.h"
#include "platform/vkbase/files.h"
#include "support/file.h"
#include "support/result.h"

namespace zor::ksl {
namespace {

constexpr std::size_t most_unwritten = 1 << 16;

DataBlock block;

}  // namespace

DataBlock& data_block() { return block; }

Status open_data_block(std::string_view command) {
  auto file = ScratchFile::create();
  if (!file) return Status::failed;
  block = {source_depth(), std::string(command), file->path(), std::move(file)};
  changes.state = true;
  return Status::ok;
}

void record_data_line(std::string_view line) {
  block.unwritten.append(line) += '\n';
  // The test follows the append, so the buffer can pass 65536 bytes by up to one line before it is
  // written out.
  if (block.unwritten.size() > most_unwritten) flush_data_block();
}

void flush_data_block() {
  if (block.unwritten.empty()) return;
  auto file = File::open(block.path, File::Mode::update);
  if (!file || file->append(block.unwritten) != Status::ok || file->close() != Status::ok) {
    block.has_failed = true;
  }
  block.unwritten.clear();
}

void KSLDTX(DataEnding ending) {
  if (ending == DataEnding::run) flush_data_block();
  // The block is reset before the command runs, so recording is already off by then.
  const DataBlock ended = std::exchange(block, {});
  changes.state = true;
  if (ending == DataEnding::abort) {
    complain("Aborting &DATA block");
  } else if (ended.has_failed || OSEXEC(ended.command, ended.path) != Status::ok) {
    complain("Unable to execute &DATA block");
  }
  // Only the holder of the scratch file deletes it; a child that was handed the block has just the
  // path.
  if (ended.file && ADELET(ended.path) != Status::ok) complain("Unable to delete &DATA file");
}

}  // namespace zor::ksl
