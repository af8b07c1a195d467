// The progress text that the channel classes show on the terminal while they read a coverage's
// features or make an extra file: "Please wait...", taken back character by character when the
// work is done, so that the line is as it was.
//
//   {
//     const ProgressText waiting;
//     ... read every feature ...
//   }
#pragma once

#include <string_view>

#include "platform/vkbase/terminal.h"

namespace zor::channels {

class ProgressText {
 public:
  static constexpr std::string_view text = "Please wait...";

  ProgressText() { TTWSTR(text); }
  ~ProgressText() {
    for (std::size_t i = 0; i < text.size(); ++i)
      MESBAK();
  }
  ProgressText(const ProgressText&) = delete;
  ProgressText& operator=(const ProgressText&) = delete;
};

}  // namespace zor::channels
