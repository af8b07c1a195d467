/*
 * Passes the blocks through one table, whose rows hold the owner's routines and the bytes last
 * received. A block without a save routine goes out again just as it came in.
 */
#include "platform/vkbase/environment.h"

#include <array>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/streams.h"

namespace zor {
namespace {

struct Block {
  std::string_view receiver;
  BlockContents contents;
  std::string received;
};

Block& block_of(StandardBlock block) {
  static std::array<Block, 7> blocks{{
      {"MESRCV", {save_message_settings, restore_message_settings}},
      {"WRKRCV"},
      {"CRCV"},
      {"PRJRCV"},
      {"ISPRCV"},
      {"LOGRCV"},
      {"CPGRCV"},
  }};
  // The numbers start at 1, so `messages` (1) is row 0 and `code_page` (7) is row 6.
  return blocks.at(static_cast<std::size_t>(block) - 1);
}

}  // namespace

void supply_block(StandardBlock block, BlockContents contents) {
  block_of(block).contents = contents;
}

void send_block(StandardBlock block) {
  const Block& own = block_of(block);
  SWRITE(block);
  stream_write_counted(own.contents.save != nullptr ? own.contents.save() : own.received);
}

void receive_block(StandardBlock block) {
  Block& own = block_of(block);
  const auto saved = SREAD<StandardBlock>() == block ? stream_read_counted() : std::nullopt;
  const auto restore = own.contents.restore;
  // Contents are read only after a matching number; empty ones are accepted without calling
  // `restore`.
  if (!saved || (restore != nullptr && !saved->empty() && !restore(*saved))) {
    FATAL("Cannot read environment (%1%)", own.receiver);
  }
  own.received = *saved;
}

}  // namespace zor
