/*
 * Turns the arguments of the dataset GET functions into a request and answers it with a path. The
 * parsers share one template and differ in their default code and option table. FUNCOV then has
 * the matching datasets listed, offers them and joins the entry picked to its workspace, while
 * FUNVCV tests a typed answer and makes a path of it. The code in the request steers the listing,
 * the test and the wording of the question.
 */
#include "ksl/functions/choices/dataset_choices.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "ksl/functions/listers.h"
#include "ksl/state/settings.h"
#include "ksl/text/limits.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

constexpr std::size_t significant_option = 12;

constexpr auto image_options = std::to_array<DatasetOption>({
    {"-EXT", {kinds::image, 0}},
    {"-ALL", {kinds::image, 1}},
    {"-RLC", {kinds::image, 2}},
    {"-SUNRASTER", {kinds::image, 3}},
    {"-ERDAS", {kinds::image, 4}},
    {"-TIFF", {kinds::image, 8}},
    {"-BIL", {kinds::image, 9}},
    {"-BIP", {kinds::image, 10}},
    {"-GRID", {kinds::image, 11}},
    {"-BSQ", {kinds::image, 12}},
    {"-IMAGINE", {kinds::image, 13}},
    {"-ADRG", {kinds::image, 14}},
    {"-BMP", {kinds::image, 15}},
    {"-JFIF", {kinds::image, 16}},
});

/// What the typed-answer loop asks and says of a wrong answer, by kind and sub-kind (-1 any).
struct DatasetQuestion {
  int kind;
  int sub_kind;
  std::string_view request;
  std::string_view rejection;
};

// For kinds asked about in the same words whatever the sub-kind: -TIFF and -BMP both get the image
// question.
constexpr int any_sub_kind = -1;

constexpr auto dataset_questions = std::to_array<DatasetQuestion>({
    {kinds::coverage, 1, "Enter a cover name", "Invalid cover."},
    {kinds::coverage, 3, "Enter an address cover", "Invalid addres cover"},
    {kinds::feature_class, 1, "Enter a point cover name", "Invalid point cover."},
    {kinds::feature_class, 2, "Enter a line cover name", "Invalid line cover."},
    {kinds::feature_class, 3, "Enter a polygon cover name", "Invalid polygon cover."},
    {kinds::feature_class, 4, "Enter a node cover name", "Invalid node cover."},
    {kinds::feature_class, 5, "Enter a cover name", "Invalid cover."},
    {kinds::feature_class, 6, "Enter a annotation cover name", "Invalid annotation cover."},
    {kinds::feature_class, 7, "Enter a section cover name", "Invalid section cover."},
    {kinds::feature_class, 8, "Enter a route cover name", "Invalid route cover."},
    // The region pair would have no question at all, and end the program.
    {kinds::feature_class, 11, "Enter a region cover name", "Invalid region cover."},
    {kinds::network, 4, "Enter a network coverage name", "Invalid network coverage."},
    {kinds::network, 5, "Enter a link coverage name", "Invalid link coverage."},
    {kinds::tin, any_sub_kind, "Enter a tin name", "Invalid tin."},
    {kinds::grid, 1, "Enter a real value grid name", "Invalid real value grid."},
    {kinds::stack, any_sub_kind, "Enter a stack name", "Invalid stack."},
    {kinds::image, any_sub_kind, "Enter an image name", "Invalid image name."},
});

// The first row that fits is returned, by reference into the constant table. A code without a row
// ends in FATAL, so an option added with a new kind or sub-kind needs a row as well.
const DatasetQuestion& question_of(DatasetCode code) {
  // Annotation (3, 6) is asked as a class of a coverage is.
  const int kind = code.kind == kinds::any_class ? kinds::feature_class : code.kind;
  for (const DatasetQuestion& question : dataset_questions) {
    if (question.kind != kind) continue;
    if (question.sub_kind == any_sub_kind || question.sub_kind == code.sub_kind) return question;
  }
  MESRTN("FUNCOV");
  FATAL("Invalid codes %1%, %2%", code.kind, code.sub_kind);
}

/// The workspace becomes the directory of its resolved path and the pattern its last part, unless
/// that part is no wildcard.
void resolve_workspace(DatasetRequest& request) {
  // `/data/ro*` becomes the directory `/data` with the pattern `ro*`, while `/data/roads` is kept
  // whole as the workspace and gets the pattern `*`.
  const std::string path = ANAME(request.workspace, PathCode::file);
  const std::string last = EFILE(path);
  if (CHRVWD(last)) {
    request.workspace = EDIR(path);
    request.pattern = last;
  } else {
    request.workspace = path;
    request.pattern = "*";
  }
}

// Without an option table the words are workspace and prompt; with one, an option stands between
// them. `code` is the default that an option may replace.
template <std::size_t size>
DatasetParse parse(const Arguments& arguments, DatasetCode code,
                   const std::array<DatasetOption, size>* options) {
  const ChoiceArguments split = FUNPOS(arguments, DefaultOrder::sorted);
  const auto& at = split.positions;
  const std::size_t most = options ? 3 : 2;
  if (at.size() > most) return FunctionStatus::argument_count;
  DatasetRequest request{.code = code, .flags = split.flags};
  const auto word = [&](std::size_t place) { return arguments[at[place]]; };
  if (!at.empty()) {
    request.workspace = CHRUNQ(word(0));
    // `#` holds the place of an argument left at its default, so that later ones can still be
    // given.
    if (request.workspace == "#") request.workspace = "*";
  }
  const std::size_t prompt_place = options ? 2 : 1;
  if (options && at.size() >= 2) {
    // The word is the option with a text behind it. The option is looked up, and the text is kept
    // in the request, where both the listing and the test of a typed answer use it.
    const SplitWord option = FUNSPL(word(1));
    const std::string_view name =
        std::string_view(option.first).substr(0, std::min(option.first.size(), significant_option));
    if (const auto found = find_option(name, *options)) {
      request.code = found->code;
    } else if (trim(name) != "#") {
      // A word that is no option is an error unless it is `#`, which keeps the default code.
      return invalid_argument(at[1]);
    }
    // Checked after the lookup, because the test needs the code finally chosen.
    if (!FUNOCK(request.code, option.second)) return invalid_argument(at[1]);
    request.text = option.second;
  }
  // Kept as written, quotes included: offer_choices unquotes it for the title.
  if (at.size() > prompt_place) request.prompt = word(prompt_place);
  // Done even when no argument was given, so a blank workspace goes through ANAME too.
  resolve_workspace(request);
  return request;
}

// A typed null, because the template deduces `size` from this argument and could not do so from a
// plain nullptr.
constexpr const std::array<DatasetOption, 0>* no_options = nullptr;

}  // namespace

DatasetParse FUNACV(const Arguments& arguments) {
  return parse(arguments, {kinds::coverage, 1}, &coverage_part_options);
}
// Starts from the code that -EXT stands for, so leaving the option out is the same as giving -EXT.
DatasetParse FUNAIM(const Arguments& arguments) {
  return parse(arguments, {kinds::image, 0}, &image_options);
}
DatasetParse FUNAGR(const Arguments& arguments) {
  return parse(arguments, {kinds::grid, 1}, no_options);
}
DatasetParse FUNATN(const Arguments& arguments) {
  return parse(arguments, {kinds::tin, 1}, no_options);
}
DatasetParse FUNASK(const Arguments& arguments) {
  return parse(arguments, {kinds::stack, 1}, no_options);
}

// Called on each typed answer by the loop in typed_choice. A refused answer is left unchanged; an
// accepted one becomes the resolved path, ready to be returned.
bool FUNVCV(std::string& answer, const DatasetRequest& request) {
  std::string candidate = answer;
  // An answer without a directory is looked for in the request's workspace, while one that names
  // its own directory is taken as it stands.
  if (!is_blank(request.workspace) && is_blank(EDIR(answer))) {
    candidate = EJOIN(request.workspace, answer);
  }
  if (!FUNEXI(candidate, request.text, request.code)) return false;
  answer = as_handed_back(ANAME(candidate, PathCode::dataset));
  return true;
}

Answer FUNCOV(const DatasetRequest& request) {
  if (is_blank(request.workspace)) return invalid_argument(1);
  // Comes before the listing, so that without a terminal no directory is searched.
  if (!KSLOKT()) return FunctionStatus::reported;
  const ListStatus listed = FUNLCV(request.workspace, request.pattern, request.text, request.code);
  // A directory that does not exist is the fault of the first argument and is reported as such;
  // other listing failures are not tied to an argument.
  if (listed == ListStatus::no_directory) return invalid_argument(1);
  if (listed != ListStatus::ok) return FunctionStatus::evaluation_failed;
  // Looked up before the pop-up is shown, since the offer needs both of its texts.
  const DatasetQuestion& question = question_of(request.code);
  const auto choice =
      offer_choices({.flags = request.flags,
                     .prompt = request.prompt,
                     .request = question.request,
                     .accepts = [&](std::string& answer) { return FUNVCV(answer, request); },
                     .rejection = question.rejection});
  if (!choice) return choice.error();
  // Entry 0 means typed or given up. A typed answer is already a path, thanks to FUNVCV, and
  // giving up returns the empty text.
  if (choice->entry == 0) return choice->text;
  const std::string path = request.workspace == "*"
                               ? EJOIN(ANAME("", PathCode::workspace), choice->text)
                               : ANAME(EJOIN(request.workspace, choice->text), PathCode::dataset);
  // Joining can make a path longer than a line may be; it is then refused, not cut, as a shortened
  // path would name something else.
  if (path.size() > line_capacity) return FunctionStatus::too_long;
  return as_handed_back(path);
}

}  // namespace zor::ksl
