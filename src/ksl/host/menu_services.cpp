#include "ksl/host/menu_services.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "ksl/functions/call.h"
#include "ksl/functions/choices/choice_list.h"
#include "ksl/functions/choices/value_lists.h"
#include "ksl/functions/dispatcher.h"
#include "ksl/functions/form_sources.h"
#include "ksl/functions/listers.h"
#include "ksl/host/environment.h"
#include "ksl/input/sources.h"
#include "ksl/input/threads.h"
#include "ksl/menus/windows/interpreter_services.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

struct PopupFunction {
  std::string_view source;
  Function function;
};

constexpr auto popup_functions = std::to_array<PopupFunction>({
    {"CHOICE", Function::getchoice},
    {"ITEM", Function::getitem},
    {"UNIQUE", Function::getunique},
    {"COVERAGE", Function::getcover},
    {"TIN", Function::gettin},
    {"FILE", Function::getfile},
    {"LIBRARY", Function::getlibrary},
    {"SYMBOL", Function::getsymbol},
    {"GRID", Function::getgrid},
    {"STACK", Function::getstack},
    {"IMAGE", Function::getimage},
    {"DATABASE", Function::getdatabase},
    {"DEFLAYERS", Function::getdeflayers},
    {"DATALAYER", Function::getdatalayer},
    {"LAYERCOLS", Function::getlayercols},
});

constexpr int file_source = -6;
constexpr auto file_kind_words =
    std::to_array<std::string_view>({"file", "directory", "workspace", "dabl file"});

/// The directory a file source reads, whose modification time dates the list.
std::optional<int> directory_date(const FileSource& request) {
  const std::string_view wildcard =
      is_blank(request.wildcard) ? std::string_view("*") : std::string_view(request.wildcard);
  const std::string directory = EDIR(ANAME(wildcard, PathCode::file));
  const auto facts = STATF(directory.empty() ? std::string_view(".") : std::string_view(directory));
  if (!facts) return std::nullopt;
  // Seconds and a part of the nanoseconds, so that a change within one second shows.
  return static_cast<int>(facts->modified * 1000 + facts->modified_nanoseconds / 1000000);
}

SourceList build_list(int source, std::string_view line, int, int) {
  if (source != file_source) return {.status = -2};
  const auto request = FUNSFL(line);
  if (!request) return {.status = -1};
  const int kind = request->code.kind == kinds::table ? 4 : request->code.sub_kind;
  SourceList list;
  list.kind_word =
      std::string(file_kind_words[static_cast<std::size_t>(std::clamp(kind, 1, 4)) - 1]);
  list.status = static_cast<int>(FUNLFL(request->wildcard, request->code, request->form));
  if (list.status != 0) return list;
  list.date = directory_date(*request).value_or(0);
  list.is_sorted = request->is_sorted;
  if (list.is_sorted) FUNSRT();
  return list;
}

std::optional<int> source_date(int source, std::string_view line) {
  if (source != file_source) return std::nullopt;
  const auto request = FUNSFL(line);
  return request ? directory_date(*request) : std::nullopt;
}

std::optional<std::string> choose(std::string_view source, std::span<const std::string> arguments,
                                  std::string& failure) {
  const auto* found = std::ranges::find(popup_functions, source, &PopupFunction::source);
  if (found == popup_functions.end()) {
    failure = "absent";
    return std::nullopt;
  }
  std::vector<std::string> words;
  for (const std::string& argument : arguments) {
    for (std::string& word : source_words(argument))
      words.push_back(std::move(word));
  }
  const Answer answer = kslsvr_dispatch(found->function, Arguments(words));
  if (!answer) return std::nullopt;
  return *answer;
}

std::optional<SourceMenu> source_menu() {
  const Source& current = source();
  if (!is_screen_menu(current.kind)) return std::nullopt;
  return SourceMenu{static_cast<int>(current.kind), current.menu.id};
}

}  // namespace

void install_menu_services() {
  install_interpreter_services({
      .thread_attribute = THRATT,
      .set_thread_menu = THRMEN,
      .assign = KSLSVR,
      .clear_choices = CHLCLR,
      .put_choice = CHLPUT,
      .choices = choice_list,
      .value_index =
          [](int key, int field) {
            return GETVALIDX({key, field});
          },
      .set_value_index =
          [](int index, int key, int field) {
            SETVALIDX(index, {key, field});
          },
      .value_text =
          [](int key, int field) {
            return GETVALTXT({key, field});
          },
      .value_variable =
          [](int key, int field) {
            return GETVALVAR({key, field});
          },
      .environment_received = FLGGET,
      .clear_environment_flag = FLGCLR,
      .source_menu = source_menu,
      .choose = choose,
      .build_list = build_list,
      .source_date = source_date,
  });
}

}  // namespace zor::ksl
