// The seven standard environment blocks that close every argument file, in both directions.
//
// On the stream a block is its number, its length in bytes and its contents. The library that owns
// the state supplies the contents; a program that does not carry that library, or for a block
// that has no state here, hands on what it received.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zor {

/// The blocks, in the order in which they close an argument file.
enum class StandardBlock : std::int32_t {
  messages = 1,
  workspace,
  coverages,
  projection,
  display,
  log,
  code_page,
};

/// How the owner of a block saves its state to bytes and restores it.
struct BlockContents {
  std::string (*save)() = nullptr;
  bool (*restore)(std::string_view saved) = nullptr;  ///< False for contents that make no sense.
};

/// Called during the owning library's start-up. Empty contents are never restored.
void supply_block(StandardBlock block, BlockContents contents);

/// Writes the block to the argument stream: what its owner saves, or else what came in.
void send_block(StandardBlock block);
/// FATAL when the block is missing or damaged.
void receive_block(StandardBlock block);

/// The messages.
inline void MESSND() { send_block(StandardBlock::messages); }
/// The workspace.
inline void WRKSND() { send_block(StandardBlock::workspace); }
/// The coverage settings.
inline void CSND() { send_block(StandardBlock::coverages); }
/// The projection settings.
inline void PRJSND() { send_block(StandardBlock::projection); }
/// The display.
inline void ISPSND() { send_block(StandardBlock::display); }
/// The log.
inline void LOGSND() { send_block(StandardBlock::log); }
/// The code page.
inline void CPGSND() { send_block(StandardBlock::code_page); }

/// The messages.
inline void MESRCV() { receive_block(StandardBlock::messages); }
/// The workspace.
inline void WRKRCV() { receive_block(StandardBlock::workspace); }
/// The coverage settings.
inline void CRCV() { receive_block(StandardBlock::coverages); }
/// The projection settings.
inline void PRJRCV() { receive_block(StandardBlock::projection); }
/// The display.
inline void ISPRCV() { receive_block(StandardBlock::display); }
/// The log.
inline void LOGRCV() { receive_block(StandardBlock::log); }
/// The code page.
inline void CPGRCV() { receive_block(StandardBlock::code_page); }

}  // namespace zor
