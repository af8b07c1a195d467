// Picture entries: a picture directory holds the drawings of one picture as files "E" and four
// digits, plot files (".PLT") or graphics files (".GRA"). `PICENT` walks them in ascending
// number; the picture name, from which entry names are built, is set by `PICPLT`.
//
//   PICPLT("maps/pic");
//   std::string name;
//   while (PICENT("maps/pic", name) == PictureWalk::entry) draw(name);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zor::drawing::plot {

/// A value of the picture-entry state by item (1 to 8); FATAL "BAD KINFO (VALPIC)" otherwise.
[[nodiscard]] float VALPIC(std::int32_t item);

/// The picture name, up to 128 characters.
void PICPLT(std::string_view name);
[[nodiscard]] std::string PICNAM();

/// The file name of entry `number` of the current picture, with the extension of the entry's own
/// file (".PLT" before ".GRA" when both are there); empty when there is neither.
[[nodiscard]] std::string PIENAM(std::int32_t number);

enum class PictureWalk { entry = 0, ended = -1, none = -2 };

/// The path of the next entry of `directory` into `name`. The first call of a walk collects and
/// sorts every entry; the call after the last ends the walk, and the next starts anew, as does a
/// call for another directory.
[[nodiscard]] PictureWalk PICENT(std::string_view directory, std::string& name);

/// The number of a picture entry's file name ("E0012.plt" is 12); nothing for another name.
[[nodiscard]] std::optional<std::int32_t> picture_entry_number(std::string_view file_name);

/// Back to process start.
void reset_picture_entries();

}  // namespace zor::drawing::plot
