// Plot files: a drawing as a stream of fixed records (a code, two reals, an integer and eight
// characters of text) with the box of what was drawn. Little-endian throughout:
//
//   bytes 0-7    "ZPLOT001"
//   bytes 8-23   the box: x minimum, y minimum, x maximum, y maximum (float32)
//   then         records of 24 bytes: code (int32), x, y (float32), value (int32), text (8 bytes,
//                blank-filled)
//
// A file is written beside its name and takes the name when it is closed.
//
//   const auto plot = PTCREA("sq.plt");
//   if (!plot || PTWRIT(*plot, {1, 0, 0}) != PlotStatus::ok || PTCLOS(*plot) != PlotStatus::ok) ...
//   PTBNDW("sq.plt", box);
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "support/handle.h"
#include "support/result.h"

namespace zor {

using PlotChannel = Handle<struct PlotTag>;

enum class [[nodiscard]] PlotStatus {
  ok = 0,
  cannot_create = -1,
  write_failed = -2,  ///< Or the close that hands the file its name.
  bad_channel = -3,
  end = -4,
  damaged = -5,  ///< A record cut short.
  cannot_open = -6,
  not_plot = -7,  ///< No signature.
};

struct PlotRecord {
  std::int32_t code = 0;
  float x = 0;
  float y = 0;
  std::int32_t value = 0;
  std::array<char, 8> text{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

  friend bool operator==(const PlotRecord&, const PlotRecord&) = default;
};

struct PlotBox {
  float xmin = 0;
  float ymin = 0;
  float xmax = 0;
  float ymax = 0;
};

namespace plot_format {
inline constexpr std::string_view signature = "ZPLOT001";
inline constexpr std::uint64_t box_offset = 8;
inline constexpr std::uint64_t first_record = 24;
inline constexpr std::uint64_t record_size = 24;
}  // namespace plot_format

/// A new file for writing; an existing one is replaced when the new one is closed.
[[nodiscard]] Result<PlotChannel, PlotStatus> PTCREA(std::string_view name);
/// Buffered; a failure is remembered and reported again by `PTCLOS`.
PlotStatus PTWRIT(PlotChannel channel, const PlotRecord& record);
/// Writes out, closes and gives the file its name; frees the channel whatever happens.
PlotStatus PTCLOS(PlotChannel channel);
/// Stores the box of a closed file.
PlotStatus PTBNDW(std::string_view name, const PlotBox& box);

/// Opens a file to read (mode 1) at its first record.
[[nodiscard]] Result<PlotChannel, PlotStatus> PTOPEN(std::string_view name, int mode = 1);
/// The next record; `end` after the last, `damaged` for a record cut short.
[[nodiscard]] Result<PlotRecord, PlotStatus> PTREAD(PlotChannel channel);
/// `ok` only for a file that begins with the signature.
PlotStatus PTEXIS(std::string_view name);
[[nodiscard]] Result<PlotBox, PlotStatus> PTBNDR(std::string_view name);

}  // namespace zor
