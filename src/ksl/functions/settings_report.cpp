/*
 * Answers a request such as "&THREAD &DEPTH" with the present value of that setting as text.
 * KSLSHO splits the request into words, finds the first in one of two tables, and calls the answer
 * function found there with the words that remain. Each answer function judges its own options and
 * returns either text or a ShowStatus: `alone` wraps reports that allow no option, and `picked`
 * serves those that choose from a fixed list of words. Values are read when asked for and nothing
 * is kept between requests. The length limit is applied in one place, at the end of KSLSHO.
 */
#include "ksl/functions/settings_report.h"

#include <algorithm>
#include <array>
#include <compare>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <ranges>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "ksl/functions/call.h"
#include "ksl/input/data_block.h"
#include "ksl/input/menu_source.h"
#include "ksl/input/sources.h"
#include "ksl/input/threads.h"
#include "ksl/report/messages.h"
#include "ksl/screen/screen_manager.h"
#include "ksl/state/search_path.h"
#include "ksl/state/settings.h"
#include "ksl/state/timer.h"
#include "ksl/state/variables.h"
#include "ksl/text/directive_names.h"
#include "ksl/text/limits.h"
#include "ksl/text/quoting.h"
#include "ksl/text/syntax.h"
#include "platform/vkbase/dates.h"
#include "platform/vkbase/message_text.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/paging.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/process.h"
#include "platform/vkbase/strings.h"
#include "platform/vkbase/translation.h"
#include "platform/vkfeat/layout/precision.h"
#include "support/status.h"
#include "support/text.h"
#include "window/form_api/form_api.h"
#include "zorlib/files/workspaces.h"

namespace zor::ksl {
namespace {

using Setting = Result<std::string, ShowStatus>;
using Texts = std::vector<std::string>;
/// The words after the name of the setting.
using Options = Arguments;

std::string listed(const Texts& texts) { return fmt::to_string(fmt::join(texts, ",")); }
std::string or_quoted_blank(std::string text) {
  if (is_blank(text)) return quoted_blank;
  return text;
}
// The words that directives themselves use for a switch, in contrast to the logical values given
// by logical_answer.
std::string switch_text(bool on) { return on ? "&ON" : "&OFF"; }

/// The value that the only option picks by its name; without an option, `all`.
Setting picked(const Options& options, std::initializer_list<std::string_view> names,
               const Texts& values, std::string all) {
  if (options.count() == 0) return all;
  if (options.count() > 1) return ShowStatus::option_count;
  const int place = FNDLST(options[1], names);
  if (place <= 0) return ShowStatus::bad_option;
  // FNDLST counts from 1 and `values` from 0. The two lists must have the same order and length,
  // since `at` throws for a name that has no value.
  return values.at(static_cast<std::size_t>(place) - 1);
}

// ---- Settings that take no option ----

template <std::string (*report)()>
Setting alone(const Options& options) {
  // The report is a template argument, so each instance is a plain function that fits
  // Request::answer.
  if (options.count() > 0) return ShowStatus::bad_option;
  return report();
}

std::string abbreviations() { return switch_text(settings().abbreviations); }
std::string test_mode() { return switch_text(settings().test); }
std::string workspace() { return or_quoted_blank(as_handed_back(WRKGET())); }
std::string watch_file() { return settings().watch.on ? settings().watch.file : "&OFF"; }
std::string decimal_places() { return CHRINT(message_decimals()); }
std::string station() { return or_quoted_blank(settings().station); }
std::string date_format() { return DTEUPD(MESRDF()); }

std::string echo_mode() {
  // Brief is tested first because switch_text knows two states only and would call it &OFF.
  return settings().echo == EchoMode::brief ? "&BRIEF"
                                            : switch_text(settings().echo == EchoMode::on);
}

std::string message_switches() {
  // The order matters: all messages off outranks informing off, and the pop-up setting is
  // mentioned only when neither applies.
  if (settings().all_messages_off) return "&OFF,&ALL";
  if (!settings().informing) return "&OFF,&INFO";
  return VALMES(MessageSetting::popup) == 1 ? "&POPUP" : "&ON";
}

std::string data_command() {
  // While a data block is being recorded the answer is its command, otherwise the logical value
  // for false.
  return is_recording_data() ? data_block().command : logical_answer(false);
}

std::string menu_box() {
  const auto [xmin, ymin, xmax, ymax] = PTVGET();
  return MESFUL("%1%,%2%,%3%,%4%", double{xmin}, double{ymin}, double{xmax}, double{ymax});
}

std::string terminal() {
  constexpr std::array<std::string_view, 4> devices = {"&CURSOR", "&TABLET", "&MOUSE", "&KEYPAD"};
  const std::string name = VALSMC();
  if (is_blank(name)) return "' ',' '";
  // Devices count from 1. A 0 wraps round to a huge unsigned number, so the single test against
  // the size catches it as well as a 5, and both give a quoted blank.
  const auto device = static_cast<std::size_t>(VALSMG(ScreenValue::input_device)) - 1;
  return MESFUL("%1%,%2%", name, device < devices.size() ? devices[device] : quoted_blank);
}

std::string display_mode() {
  constexpr std::array<const char*, 4> words = {"&OFF", "&ON", "&POPUP", "&NOPAGING"};
  // The words stand in the order of the display modes; `at` throws for a mode without a word.
  return words.at(static_cast<std::size_t>(settings().display_mode));
}

std::string code_pages() {
  constexpr std::string_view native = "UTF-8";
  // With no code page set, the target is the native one and UTF-8 appears twice.
  return MESFUL("Native code page: %1%,Target code page: %2%", native,
                code_page().empty() ? native : std::string_view(code_page()));
}

std::string screen_size() {
  using enum ScreenValue;
  const std::string name = VALSMC();
  if (is_blank(name)) return "0,0";
  // The terminal named 9999 is measured in pixels, width first. Any other is measured in
  // characters with the rows first, so the two forms differ in order as well as in unit.
  const bool has_windows = name == "9999";
  return MESFUL("%1%,%2%", VALSMG(has_windows ? pixel_width : rows),
                VALSMG(has_windows ? pixel_height : columns));
}

// ---- Settings with options ----

Setting timing(const Options& options) {
  enum { elapsed = 1, cpu, transfers, all };
  if (options.count() == 0) return switch_text(settings().timing);
  // More than one option is mapped to no_keyword and so ends in the same bad_option as an unknown
  // word. With no option at all, the line above has already answered with the switch.
  switch (options.count() == 1 ? FNDLST(options[1], {"TIME", "CPU", "DIO", "ALL"}) : no_keyword) {
    case elapsed: return CHRNUM(KSLPTV().elapsed, 2);
    case cpu: return CHRNUM(KSLPTV().cpu, 2);
    case transfers: return CHRNUM(KSLPTV().transfers, 0);
    case all: return strsub(KSLTIM(), " ", ",");
    default: return ShowStatus::bad_option;
  }
}

template <PathList list>
Setting directories(const Options& options) {
  Texts paths = search_path(list);
  if (list == PathList::tools) {
    // Leaves off the directories at the end of the tools path that belong to the installation, so
    // they appear neither in the list nor in NPATH. The `min` keeps a path shorter than that from
    // wrapping below zero.
    paths.resize(paths.size() - std::min(paths.size(), installation_directories));
  }
  const auto place = static_cast<std::size_t>(DECINT(options[1]).value_or(0));
  // A number asks for one directory. With 3 in the path, 2 gives the second and 5 a quoted blank,
  // provided 5 is within the limit. A word such as NPATH reads as 0 and a negative number becomes
  // huge, so both go on to `picked`.
  if (options.count() == 1 && place >= 1 && place <= most_given_directories) {
    return place <= paths.size() ? paths[place - 1] : quoted_blank;
  }
  const std::string all = or_quoted_blank(listed(paths));
  return picked(options, {"ALL", "NPATH"}, {all, std::to_string(paths.size())}, all);
}

Setting last_point(const Options& options) {
  const GraphicPoint& point = settings().last_point;
  // The coordinates are given to 2 decimals. There is no test of last_point_is_set here, unlike
  // for the PNT$ variables.
  const Texts values = {CHRINT(point.key), MESFUL("%1%", Decimals{point.x, 2}),
                        MESFUL("%1%", Decimals{point.y, 2})};
  return picked(options, {"KEY", "X", "Y"}, values, listed(values));
}

Setting severity_actions(const Options& options) {
  // The actions belong to the source being read, so the answer can differ from one source to
  // another.
  const Texts actions = {source().on_warning.text(), source().on_error.text()};
  return picked(options, {"&WARNING", "&ERROR"}, actions, listed(actions));
}

Setting special_strings(const Options& options) {
  const auto pair = [](const Delimiters& both) {
    return listed({STRQOT(both.open), STRQOT(both.close)});
  };
  const Syntax& now = syntax();
  Texts values = {pair(now.function),      pair(now.expansion),      pair(now.repetition),
                  STRQOT(now.suppression), STRQOT(now.continuation), STRQOT(now.separator),
                  STRQOT(now.substitution)};
  // The joined text is made before it is added, so it holds the seven single values. It becomes
  // the eighth, for &ALL, and is also the answer without an option.
  values.push_back(listed(values));
  return picked(options,
                {"&FUNCTION", "&EXPANSION", "&REPETITION", "&SUPPRESSION", "&CONTINUATION",
                 "&SEPARATOR", "&SUBSTITUTION", "&ALL"},
                values, values.back());
}

Setting dialog_lines(const Options& options) {
  // MAXIMUM gives the rows of the screen; without an option the answer is the page length in use.
  return picked(options, {"MAXIMUM"}, {CHRINT(VALSMG(ScreenValue::rows))},
                CHRINT(VALSMG(ScreenValue::page_length)));
}

Setting translation(const Options& options) {
  // An option is required, so the empty text given to `picked` as the answer without one is not
  // used.
  if (options.count() == 0) return ShowStatus::bad_option;
  std::string current = quoted_blank;
  Texts bound;
  for (const TextDomain& domain : I18NSTAT(TextOwner::macros)) {
    bound.push_back(as_handed_back(EJOINS(domain.directory, domain.name)));
    // Copied here, so neither the growth nor the reversal of `bound` below affects it.
    if (domain.name == I18NGET(TextOwner::macros)) current = bound.back();
  }
  // The number is added last and then the whole list is turned round, which puts the number first
  // and the latest domain next: domains A and B give 2,B,A.
  bound.push_back(std::to_string(bound.size()));
  std::ranges::reverse(bound);
  return picked(options, {"&ZOR", "&KSL", "&DOMAIN", "&BINDDOMAIN"},
                {switch_text(!I18NVAL(TextOwner::system)), switch_text(!I18NVAL(TextOwner::macros)),
                 current, listed(bound)},
                "");
}

// ---- Threads ----

enum class ThreadQuestion { self = 1, list, depth, stack, exists, focus, position, size, modal };

std::string thread_name(int number) { return quoted_if_needed(thread_table()[number].name); }

Setting thread_names(const Options& options) {
  enum class Which { all = 1, others };
  const auto which = options.option(2, {"&ALL", "&OTHERS"}, Which::all);
  // A word that is neither &ALL nor &OTHERS gets the same status as too many words.
  if (!which || options.count() > 2) return ShowStatus::option_count;
  Texts names;
  for (const int number : threads_in_use()) {
    if (which == Which::all || number != THRCUR()) names.push_back(thread_name(number));
  }
  return listed(names);
}

/// Those of the current thread, outermost first.
Texts source_names() {
  Texts names;
  for (const Source& input : current_thread().sources) {
    // Command caches are left out unless general tracing is on. Both &DEPTH and &STACK are built
    // from this list, so they agree with each other but change with tracing.
    if (input.kind != SourceKind::command_cache || tracing(Module::general)) {
      names.push_back(input.name);
    }
  }
  return names;
}

std::string source_stack() {
  std::string text;
  for (const std::string& name : source_names()) {
    // Stops before the name that would not fit, so names are never cut and the innermost ones are
    // lost. The 1 for the comma is counted for the first name too. If the capacity were 10, three
    // names of 4 characters would give two: 4 + 1 + 4 = 9 fits, 9 + 1 + 4 = 14 does not.
    if (text.size() + 1 + name.size() > line_capacity) break;
    text.append(text.empty() ? "" : ",").append(name);
  }
  return text;
}

std::string about_thread(ThreadQuestion question, int number) {
  // Number 0 stands for no such thread. Its entry in the table is still referred to here, so the
  // logical questions test the number before using it.
  const Thread& thread = thread_table()[number];
  switch (question) {
    case ThreadQuestion::exists: return logical_answer(number != 0);
    case ThreadQuestion::focus: return logical_answer(number != 0 && thread.focused);
    case ThreadQuestion::modal: return logical_answer(number != 0 && thread.frozen.has_value());
    default: break;
  }
  // A thread without a menu has no window to ask about.
  const auto window =
      (thread.menu_id != 0 ? zor::window::GETFORMRECT(thread.menu_id) : std::nullopt)
          .value_or(zor::window::FormScreenRect{});
  // Only &POSITION and &SIZE come this far; `threads` answers the questions without a thread name
  // itself.
  return question == ThreadQuestion::position ? MESFUL("%1%,%2%", window.x, window.y)
                                              : MESFUL("%1%,%2%", window.width, window.height);
}

Setting threads(const Options& options) {
  using enum ThreadQuestion;
  if (options.count() == 0) return std::to_string(threads_in_use().size());
  const auto question = options.option(
      1,
      {"&SELF", "&LIST", "&DEPTH", "&STACK", "&EXISTS", "&FOCUS", "&POSITION", "&SIZE", "&MODAL"},
      self);
  if (!question) return ShowStatus::bad_option;
  // Taken out before the counts are checked, because &LIST may have a second word but need not.
  if (question == list) return thread_names(options);
  // Relies on the order of ThreadQuestion: `exists` and those after it need the name of a thread,
  // those before it do not.
  const bool names_a_thread = question >= exists;
  // With a thread name, too many words have a status of their own. "&EXISTS a b" gives
  // words_after_name, while "&EXISTS" alone and "&DEPTH a" give option_count.
  if (names_a_thread && options.count() > 2) return ShowStatus::words_after_name;
  if (options.count() != (names_a_thread ? 2 : 1)) return ShowStatus::option_count;
  if (names_a_thread) return about_thread(*question, THRNDX(options.unquoted(2)));
  if (question == self) return thread_name(THRCUR());
  return question == depth ? std::to_string(source_names().size()) : source_stack();
}

// ---- The program ----

Setting program_name(const Options&) { return host_settings().program_name; }
Setting has_graphics(const Options&) { return logical_answer(host_settings().has_graphics); }
// KSLSHO gives the same status for an unknown name, so its caller cannot tell the two apart. The
// entries that use this are in the tables so that the listing shows them.
Setting left_to_the_program(const Options&) { return ShowStatus::not_a_setting; }

Setting precision(const Options&) {
  const auto word = [](PrecisionSetting setting) {
    constexpr std::array<const char*, 4> words = {"SINGLE", "DOUBLE", "HIGHEST", "LOWEST"};
    // The precision values count from 1, in the order of these words.
    return words.at(static_cast<std::size_t>(CVAL(setting)) - 1);
  };
  return listed({word(PrecisionSetting::creation), word(PrecisionSetting::processing)});
}

Setting variable_count(const Options& options) {
  if (options.count() == 0) return ShowStatus::bad_option;
  // FREE is a fixed 0 and is not measured.
  return picked(options, {"LOCAL", "GLOBAL", "FREE"},
                {std::to_string(SYMNLC()), std::to_string(SYMNGL()), "0"}, "");
}

Setting version(const Options&) {
  const auto [product, number, description] = MESREV();
  return MESFUL("%1%,%2%,%3%", product, number, description);
}

// ---- The requests ----

Setting list_requests(const Options& options);

struct Request {
  std::string_view name;
  Setting (*answer)(const Options&);
  // Text for the listing only. The answer function checks the words itself, so a change to its
  // options has to be repeated here.
  std::string_view options = {};
  // False keeps the entry out of the listing; KSLSHO answers it all the same.
  bool is_listed = true;
};

constexpr std::string_view path_options = "{ALL | NPATH | 1...20}";
constexpr std::string_view character_options =
    "{&ALL | &FUNCTION | &EXPANSION | &REPETITION | &SUPPRESSION | &CONTINUATION | &SEPARATOR | "
    "&SUBSTITUTION}";

// Each name must be spelled exactly as name_of gives it, since find_request compares the two for
// equality. Directives that mean the same, such as &W and &WATCH, each need their own row. The
// listing follows this order.
constexpr auto directive_requests = std::to_array<Request>({
    {"&ABBREVIATIONS", alone<abbreviations>},
    {"&KSLPATH", directories<PathList::macros>, path_options},
    {"&ZTOOL", directories<PathList::tools>, path_options},
    {"&CODEPAGE", alone<code_pages>},
    {"&DALINES", dialog_lines, "{MAXIMUM}"},
    {"&DATA", alone<data_command>},
    {"&DATE_FORMAT", alone<date_format>},
    {"&DFMT", alone<date_format>},
    {"&ECHO", alone<echo_mode>},
    {"&ENABLE", left_to_the_program},
    {"&FORMAT", alone<decimal_places>},
    {"&FULLSCREEN", alone<display_mode>},
    {"&GETPOINT", last_point, "{KEY | X | Y}"},
    {"&HELP", list_requests, "{template}"},
    {"&M", alone<menu_box>},
    {"&MENU", alone<menu_box>},
    {"&MENUPATH", directories<PathList::menus>, path_options},
    {"&MESSAGES", alone<message_switches>},
    {.name = "&OS", .answer = alone<KSLURO>, .is_listed = false},
    {"&PT", timing, "{TIME | CPU | DIO | ALL}"},
    {"&SC", special_strings, character_options},
    {"&SETCHAR", special_strings, character_options},
    {"&SEVERITY", severity_actions, "{&WARN | &ERROR}"},
    {"&STATION", alone<station>},
    {"&TERMINAL", alone<terminal>},
    {"&TEST", alone<test_mode>},
    {"&THREAD", threads,
     "{&SELF | &EXISTS <thread> | &LIST {&ALL | &OTHERS} | &FOCUS <thread> | &POSITION <thread> | "
     "&SIZE <thread> | &MODAL <thread> | &DEPTH | &STACK}"},
    {"&TRANSLATE", translation, "<&ZOR | &KSL | &DOMAIN | &BINDDOMAIN>"},
    {"&USAGE", list_requests, "{template}"},
    {"&W", alone<watch_file>},
    {"&WATCH", alone<watch_file>},
    {"&WORKSPACE", alone<workspace>},
});

constexpr auto program_requests = std::to_array<Request>({
    {"PROGRAM", program_name},
    {"GRAPHIC", has_graphics},
    {"PRECISION", precision},
    {"VARIABLES", variable_count, "< LOCAL | GLOBAL | FREE >"},
    {"VERSION", version},
    {"PORTINFO", left_to_the_program, "< NUMBER | port_handle >"},
    {"SCREENSIZE", alone<screen_size>},
});

/// Whether the user has let the listing go on.
bool list_matching(std::span<const Request> requests, std::string_view pattern) {
  // `all_of` stops at the first false, which here is a line that P23WRT did not finish with ok.
  // Entries that are hidden or do not match count as true, so they are passed over without ending
  // the listing.
  return std::ranges::all_of(requests, [&](const Request& request) {
    return !request.is_listed || !CHRMWD(request.name, pattern) ||
           P23WRT(fmt::format("{} {}", request.name, request.options)) == Status::ok;
  });
}

Setting list_requests(const Options& options) {
  if (options.count() > 1) return ShowStatus::option_count;
  const std::string_view pattern = options.has(1) ? options[1] : "*";
  const PagedListing listing;
  // The second table is skipped when the user has ended the listing during the first.
  if (list_matching(directive_requests, pattern)) list_matching(program_requests, pattern);
  // The lines have already been written, so the value itself is empty.
  return "";
}

const Request* find_request(std::string_view word) {
  // A word that find_directive knows is looked up by the directive's own name, not by the way it
  // was written. If that directive has no row, the search ends there and the program's requests
  // are not tried.
  if (const Directive directive = find_directive(word); directive > Directive::none) {
    const auto* request = std::ranges::find(directive_requests, name_of(directive), &Request::name);
    return request == std::end(directive_requests) ? nullptr : request;
  }
  const int place = FNDLST(word, program_requests, &Request::name);
  return place > 0 ? &program_requests[place - 1] : nullptr;
}

}  // namespace

Result<std::string, ShowStatus> KSLSHO(std::string_view request) {
  constexpr std::size_t most_words = 10;
  const auto words = CHRTKN(request, most_words);
  if (!words) return ShowStatus::unreadable;
  // A request without words is treated like an unknown name.
  const Request* known = words->empty() ? nullptr : find_request(words->front());
  if (!known) return ShowStatus::not_a_setting;
  const Texts options(words->begin() + 1, words->end());
  Setting setting = known->answer(Options(options));
  if (!setting) return setting;
  // Cut to the length that LENCHR gives before measuring, so what is cut off does not count
  // towards the limit.
  setting->resize(LENCHR(*setting));
  // A text of exactly result_capacity passes; a longer one is refused, not shortened.
  if (setting->size() > result_capacity) return ShowStatus::too_long;
  return setting;
}

}  // namespace zor::ksl
