#include "ksl/input/watch_file.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "ksl/input/sources.h"
#include "ksl/state/settings.h"
#include "platform/vkbase/messages.h"
#include "support/result.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

struct Marks {
  std::string_view open;
  std::string_view close;
  std::string_view empty;
};

constexpr Marks marks_of(WatchRecord kind) {
  constexpr std::array<Marks, 3> marks{
      {{"|> ", " <|", "|><|"}, {"|>> ", " <<|", "|>><<|"}, {"|>* ", " *<|", "|>*  *<|"}}};
  return marks[static_cast<std::size_t>(kind)];
}

bool is_recording() { return settings().watch.on && !source().is_encoded(); }

/// The last closing mark counts, as the command itself may hold one.
std::optional<std::string_view> marked_text(std::string_view record, WatchRecord kind) {
  const Marks marks = marks_of(kind);
  const std::size_t open = record.find(marks.open);
  if (open == record.npos) return std::nullopt;
  record.remove_prefix(open + marks.open.size());
  const std::size_t close = record.rfind(marks.close);
  if (close == record.npos) return std::nullopt;
  return trim_right(record.substr(0, close));
}

std::optional<std::string_view> command_in(std::string_view record, Coordinates coordinates) {
  if (const auto command = marked_text(record, WatchRecord::command)) return command;
  if (record.find(marks_of(WatchRecord::command).empty) != record.npos) return "";
  if (coordinates == Coordinates::leave_out) return std::nullopt;
  return marked_text(record, WatchRecord::coordinates);
}

}  // namespace

void record_in_watch(WatchRecord kind, std::string_view text) {
  if (!is_recording()) return;
  const Marks marks = marks_of(kind);
  ECHLIN(text.empty() ? std::string(marks.empty)
                      : fmt::format("{}{}{}", marks.open, text, marks.close));
}

void KSLECH(std::string_view coordinates) {
  if (!is_recording() || !settings().watch.coordinates) return;
  ECHBAK();
  record_in_watch(WatchRecord::coordinates, trim_right(coordinates));
}

LoadedFile SRCRDW(std::string_view path, Coordinates coordinates) {
  auto file = read_text_lines(path);
  if (!file) return file.error();
  std::vector<std::string> commands;
  for (const std::string& record : file->lines) {
    if (const auto command = command_in(record, coordinates)) commands.emplace_back(*command);
  }
  file->lines = std::move(commands);
  return std::make_shared<const MacroFile>(std::move(*file));
}

}  // namespace zor::ksl
