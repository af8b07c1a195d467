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

enum class StandardBlock : std::int32_t {
  messages = 1,
  workspace,
  coverages,
  projection,
  display,
  log,
  code_page,
};

struct BlockContents {
  std::string (*save)() = nullptr;
  bool (*restore)(std::string_view saved) = nullptr;  ///< False for contents that make no sense.
};

/// Called during the owning library's start-up. Empty contents are never restored.
void supply_block(StandardBlock block, BlockContents contents);

void send_block(StandardBlock block);
/// FATAL when the block is missing or damaged.
void receive_block(StandardBlock block);

inline void MESSND() { send_block(StandardBlock::messages); }
inline void WRKSND() { send_block(StandardBlock::workspace); }
inline void CSND() { send_block(StandardBlock::coverages); }
inline void PRJSND() { send_block(StandardBlock::projection); }
inline void ISPSND() { send_block(StandardBlock::display); }
inline void LOGSND() { send_block(StandardBlock::log); }
inline void CPGSND() { send_block(StandardBlock::code_page); }

inline void MESRCV() { receive_block(StandardBlock::messages); }
inline void WRKRCV() { receive_block(StandardBlock::workspace); }
inline void CRCV() { receive_block(StandardBlock::coverages); }
inline void PRJRCV() { receive_block(StandardBlock::projection); }
inline void ISPRCV() { receive_block(StandardBlock::display); }
inline void LOGRCV() { receive_block(StandardBlock::log); }
inline void CPGRCV() { receive_block(StandardBlock::code_page); }

}  // namespace zor
