// [GETCOVER], [GETGRID], [GETTIN], [GETSTACK] and [GETIMAGE]: the datasets of one kind in a
// workspace, offered in a pop-up; the one chosen or typed comes back as a full path in lower case.
//
//   const auto request = FUNACV(arguments);     // the workspace, pattern, kind and prompt
//   if (request) answer = FUNCOV(*request);
#pragma once

#include <string>

#include "ksl/functions/call.h"
#include "ksl/functions/choices/choice_loop.h"
#include "ksl/functions/existence.h"
#include "support/result.h"

namespace zor::ksl {

struct DatasetRequest {
  std::string workspace = "*";  ///< "*" the current one
  std::string pattern = "*";
  std::string text;  ///< the subclass of a kind that has them
  DatasetCode code{kinds::coverage, 1};
  std::string prompt;
  ChoiceFlags flags{.sort = true};
};

using DatasetParse = Result<DatasetRequest, FunctionStatus>;

/// The option parsers: [GETCOVER {workspace} {option[.subclass]} {prompt}], [GETIMAGE {workspace}
/// {image type} {prompt}] and [GETxxx {workspace} {prompt}] of grids, TINs and stacks.
[[nodiscard]] DatasetParse FUNACV(const Arguments& arguments);
[[nodiscard]] DatasetParse FUNAIM(const Arguments& arguments);
[[nodiscard]] DatasetParse FUNAGR(const Arguments& arguments);
[[nodiscard]] DatasetParse FUNATN(const Arguments& arguments);
[[nodiscard]] DatasetParse FUNASK(const Arguments& arguments);

/// Offers the datasets of the request until one is picked, one is typed that exists, or nothing.
[[nodiscard]] Answer FUNCOV(const DatasetRequest& request);

/// Whether a typed dataset exists, looked for in the workspace when it names no directory; it
/// becomes the full path in lower case.
[[nodiscard]] bool FUNVCV(std::string& answer, const DatasetRequest& request);

}  // namespace zor::ksl
