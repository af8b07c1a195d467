// Where the lines of a listing or a description go.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "platform/vkbase/paging.h"
#include "support/file.h"
#include "support/status.h"

namespace zor::sdts {

enum class Screen {
  paged = 0,
  direct = 1,  ///< Straight to a terminal; anywhere else through the pager, which does not wait.
};

class Report {
 public:
  /// Each line is an informational message.
  Report() = default;
  /// To the file `output` or, when that is empty or cannot be made, to the screen.
  Report(std::string_view output, Screen screen);

  /// A text may hold line ends of its own. Nothing more is written once the report has stopped.
  void line(std::string_view text);
  template <class... Values>
  void print(fmt::format_string<Values...> form, Values&&... values) {
    line(fmt::format(form, std::forward<Values>(values)...));
  }

  [[nodiscard]] bool is_paged() const { return paging_.has_value(); }
  /// The user has seen enough, or the file cannot be written.
  [[nodiscard]] bool stopped() const { return stopped_; }

  /// Puts the file, if there is one, in its place.
  Status finish();

 private:
  std::optional<FileReplacement> file_;
  std::optional<PagedListing> paging_;
  bool is_direct_ = false;
  bool stopped_ = false;
};

}  // namespace zor::sdts
