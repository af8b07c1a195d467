/*
 * Puts a question to the user and turns the reply into the text that a macro goes on with. The
 * small functions at the top take the macro's arguments, check them, and pass them to FUNRSP,
 * FUNGCH or FUNQRY, which other code can also call directly. Those three take the quotes off the
 * prompt, read, and fall back on `otherwise` when the reply is blank. Whether a line or a yes or
 * no is asked in a pop-up is looked up at each call; a keystroke is read at the terminal either
 * way.
 */
#include "ksl/functions/prompts.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

#include "ksl/functions/call.h"
#include "ksl/functions/characters.h"
#include "ksl/functions/families.h"
#include "ksl/text/function_names.h"
#include "ksl/text/limits.h"
#include "ksl/text/quoting.h"
#include "ksl/windowed_screen/menu_entries.h"
#include "platform/vkbase/message_text.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/strings.h"
#include "platform/vkbase/terminal.h"
#include "platform/vkbase/translation.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

bool questions_pop_up() { return VALMES(MessageSetting::popup) != 0; }

void echo_answer(std::string_view answer) {
  ECHLIN(answer.empty() ? "|>><<|" : MESSUB("|>> %1% <<|", answer));
}

std::string or_blank(std::string_view text) { return std::string(is_blank(text) ? " " : text); }

// Gives nothing at the end of input, which FUNRSP then treats like an empty line. Only the pop-up
// is given `otherwise`; at the terminal the default is left to FUNRSP.
std::optional<std::string> read_response(const std::string& prompt, std::string_view otherwise,
                                         Typing typing) {
  if (questions_pop_up()) return SMGRSP(prompt, FUNUNQ(otherwise), typing == Typing::shown);
  PRMKSL(prompt + ": ");
  if (typing == Typing::hidden) return TTRSIL();
  auto line = TTREAD();
  if (!line) INFORM(" ");
  return line;
}

std::string read_yes_or_no(std::string_view prompt) {
  PRMKSL(prompt);
  auto answer = TTREAD();
  // The end of input counts as a typed QUIT, which FUNQRY takes for no. `emplace` also fills the
  // optional that the next line dereferences.
  if (!answer) INFORM("%1%", answer.emplace("QUIT"));
  echo_answer(*answer);
  return std::string(trim(*answer));
}

Answer query(const Arguments& arguments) { return FUNQRY(arguments[1], arguments[2]); }

Answer response(const Arguments& arguments) {
  const int last = arguments.count();
  constexpr std::size_t significant = 7;
  // -NOECHO may be the second or the third argument. Only its first seven characters are compared,
  // so -NOECHOES counts as well.
  const bool is_secret =
      last > 1 && FNDLST(trim(arguments[last]).substr(0, significant), {"-NOECHO"}) > 0;
  if (last == 3 && !is_secret) return invalid_argument(3);
  // With two arguments and the second one -NOECHO, there is no default, and the option must not be
  // passed on as one.
  return FUNRSP(arguments[1], last == 2 && is_secret ? "" : arguments[2],
                is_secret ? Typing::hidden : Typing::shown);
}

Answer keystroke(const Arguments& arguments) {
  // The default stands in for a single key, so a longer one is refused.
  if (MB_LENGTH_F(arguments[2], EUCCHK()) > 1) return invalid_argument(2);
  return FUNGCH(arguments[1], arguments[2]);
}

using enum Splitting;

constexpr auto definitions = std::to_array<FunctionDefinition>({
    {Function::getchar, 1, 2, commas_kept, EVLHLP<keystroke>},
    {Function::query, 1, 2, commas_kept, EVLHLP<query>},
    {Function::response, 1, 3, commas_kept, EVLHLP<response>},
});

}  // namespace

std::string FUNRSP(std::string_view prompt, std::string_view otherwise, Typing typing) {
  constexpr std::size_t longest_mask = 128;
  std::string answer =
      read_response(I18NSUB(TextOwner::macros, FUNUNQ(prompt)), otherwise, typing).value_or("");
  // Cut before the echo, so that what is noted and what is returned agree.
  if (answer.size() > line_capacity) {
    WARN("Input truncated to 1024 characters");
    answer.resize(line_capacity);
  }
  // A hidden answer is noted as one # for each byte, 128 at most: 5 bytes give #####, 200 bytes
  // give 128 marks.
  echo_answer(typing == Typing::shown ? answer
                                      : std::string(std::min(answer.size(), longest_mask), '#'));
  // An answer of spaces counts as none. `otherwise` is returned as it was given, with its quotes
  // if it has any.
  return is_blank(answer) ? or_blank(otherwise) : answer;
}

std::string FUNGCH(std::string_view prompt, std::string_view otherwise) {
  PRMKSL(FUNUNQ(prompt) + ": ");
  std::string key = TT1IN().value_or("");
  // The return key becomes an empty key here, the same as the end of input, so one test below
  // serves for both.
  if (key == "\r" || key == "\n") key.clear();
  // A character of several bytes is not written back.
  if (key.empty() || static_cast<unsigned char>(key.front()) <= 127) MESLIN(key);
  echo_answer(key);
  return key.empty() ? or_blank(otherwise) : key;
}

std::string FUNQRY(std::string_view prompt, std::string_view otherwise) {
  std::string question = FUNUNQ(prompt) + "? ";
  if (questions_pop_up()) return SMGQRY(question, FUNUNQ(trim(otherwise)));
  // The macro's own prompt is used for the first pass only; after an answer that is not
  // understood, the fixed question replaces it.
  for (;; question = "Enter YES, OKAY, NO, or QUIT: ") {
    const std::string answer = read_yes_or_no(question);
    // `otherwise` goes back as it stands and is not turned into a logical value.
    if (answer.empty()) return is_blank(otherwise) ? logical_answer(false) : std::string(otherwise);
    if (FNDLST(answer, {"YES", "OKAY"}) > 0) return logical_answer(true);
    if (FNDLST(answer, {"NO", "QUIT"}) > 0) return logical_answer(false);
  }
}

FunctionFamily prompt_functions() { return definitions; }

}  // namespace zor::ksl
