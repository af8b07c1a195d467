// What the line interpreter and the token readers both look at. Private to this library.
#pragma once

namespace zor::commands {

struct SharedState {
  bool at_end_of_line = false;  ///< The end of the line or of the input has been reported.
  bool token_held = false;      ///< The readers' token is still to be delivered.
};

inline SharedState shared;

}  // namespace zor::commands
