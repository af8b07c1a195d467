// The run-time state that travels in an argument file: seven standard blocks that always close it,
// and optional ones that a program's contract may put among its arguments.
#pragma once

#include <bitset>

namespace zor {

/// In the order in which they travel back from the child.
enum class OptionalBlock { macro, digitizer, relates, event_sources };

/// The optional blocks that take part in one exchange.
class OptionalBlocks {
 public:
  void add(OptionalBlock block) { blocks_.set(static_cast<std::size_t>(block)); }
  [[nodiscard]] bool has(OptionalBlock block) const {
    return blocks_.test(static_cast<std::size_t>(block));
  }

 private:
  std::bitset<4> blocks_;
};

void send_optional_block(OptionalBlock block);
void receive_optional_block(OptionalBlock block);

/// The chosen optional blocks, then the standard ones.
void send_environment(OptionalBlocks optional = {});
void receive_environment(OptionalBlocks optional = {});

}  // namespace zor
