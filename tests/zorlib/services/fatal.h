#pragma once

#include <string>

#include "platform/vkbase/messages.h"

namespace zor::test {

/// The text of the FATAL that `work` ends in.
inline std::string fatal_of(auto work) {
  const MessageCapture messages;
  try {
    static_cast<void>(work());
  } catch (const CommandAborted& aborted) {
    if (aborted.code == ExitCode::fatal) return messages.texts().back();
  }
  return "no FATAL";
}

}  // namespace zor::test
