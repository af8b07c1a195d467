#include "project/files/projection_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/vkbase/call_slots.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/line_input.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/strings.h"
#include "project/definition/parameter_slots.h"
#include "project/files/parameter_lines.h"
#include "project/files/parser.h"
#include "support/rollback.h"
#include "support/text.h"
#include "zorlib/commands/line_interpreter.h"
#include "zorlib/files/formatted_files.h"

namespace zor::project {
namespace {

using FileCall = Status(std::string_view name, DatasetKind kind, Definition& definition);

ProjectSlot<0, FileCall> read_slot;
ProjectSlot<1, FileCall> write_slot;
ProjectSlot<2, FileCall> value_read_slot;
ProjectSlot<3, FileCall> value_write_slot;

constexpr std::size_t keyword_line_width = 80;

/// Empty for a number that is not finite, which no reader would take back.
std::string number(double value, int places = 10) {
  return std::isfinite(value) ? number_text(value, places) : std::string();
}

/// The lines up to PARAMETERS. It is incomplete once a value could not be put into words.
class KeywordLines {
 public:
  void add(std::string line) { lines_.push_back(std::move(line)); }

  void add(std::string_view keyword, std::string_view value) {
    if (is_blank(value)) lacks(keyword);
    add(MESFUL("%1,13% %2%", keyword, value));
  }

  /// A line of its own pattern, incomplete when one of its values could not be put into words.
  template <class... Values>
  void add_filled(std::string_view keyword, std::string_view pattern, const Values&... values) {
    if ((is_blank(values) || ...)) lacks(keyword);
    add(MESFUL(pattern, values...));
  }

  /// The keyword of the first line that lacks its value.
  [[nodiscard]] std::optional<std::string_view> first_lacking() const { return first_lacking_; }

  [[nodiscard]] bool write_to(Unit file) const {
    return std::ranges::all_of(lines_, [&](const std::string& line) {
      return write_record(file, padded(line, std::max(line.size(), keyword_line_width))) ==
             Status::ok;
    });
  }

 private:
  void lacks(std::string_view keyword) {
    if (!first_lacking_) first_lacking_ = keyword;
  }

  std::vector<std::string> lines_;
  std::optional<std::string_view> first_lacking_;
};

bool has_zone_line(const Definition& d) {
  return d.zone > 0 &&
         (d.projection == ProjectionCode::utm || d.projection == ProjectionCode::state_plane);
}

std::optional<std::string_view> datum_words(Datum datum) {
  switch (datum) {
    case Datum::none:
    case Datum::nad27:
    case Datum::nad83:
    case Datum::hpgn: return PRJTXT(datum).text;
    case Datum::old_hawaiian: return "OLD_HAWAIIAN";
    case Datum::alaskan_islands: return "ALASKAN_ISLANDS";
    case Datum::nad27_cnt: return "NAD27   CNT";
    case Datum::nad83_cnt: return "NAD83   CNT";
    case Datum::wgs72: return "WGS72";
    case Datum::wgs84: return "WGS84";
    case Datum::named: return prjcmn().datum_name;
    default: return std::nullopt;
  }
}

void add_datum(KeywordLines& lines, Datum datum) {
  if (datum == Datum::user_defined) {
    const auto [dx, dy, dz, rx, ry, rz, scale] = prjcmn().datum(Side::output).shift;
    lines.add_filled("Datum", "%1% %2% %3% %4% %5% %6% %7% %8% %9%", "Datum", "USER_DEFINED",
                     number(dx, 3), number(dy, 3), number(dz, 3), number(rx, 4), number(ry, 4),
                     number(rz, 4), number(scale, 4));
  } else if (const auto words = datum_words(datum)) {
    lines.add("Datum", *words);
  }
}

/// A text that the reader takes back whole as one token: quoted, with its quotes doubled, when it
/// holds what would part it or would open a quote.
std::string one_token(std::string_view text) {
  text = trim_right(text);
  if (text.find_first_of(" \t,'") == std::string_view::npos) return std::string(text);
  return "'" + strrpl(text, "'", "''") + "'";
}

std::string z_units_words(const Definition& d) {
  if (d.z_units == ZUnits::user) return number(d.z_units_factor);
  if (d.z_units == ZUnits::named && !is_blank(d.z_units_name)) {
    return one_token(std::string_view(d.z_units_name).substr(0, z_units_name_width));
  }
  const KeywordText keyword = PRJTXT(d.z_units);
  return std::string(keyword ? keyword.text : "");
}

/// The word that the reader takes back to the same projection: the keyword of the old equidistant
/// conic is that of the equidistant conic, which the reader takes it for.
std::string_view projection_word(ProjectionCode projection) {
  if (projection == ProjectionCode::old_equidistant) return "OLD___EQUIDISTANT";
  // The keyword of a negative code would be that of another projection.
  if (projection < ProjectionCode::geographic) return {};
  return PRJTXT(projection).text;
}

KeywordLines keyword_lines(const Definition& d) {
  const double semi_major = d.parameters[axis_slot::semi_major];
  KeywordLines lines;
  lines.add("Projection", projection_word(d.projection));
  if (has_zone_line(d)) {
    const bool is_fips = d.zone >= fips_zone_offset;
    lines.add(is_fips ? "Fipszone" : "Zone", std::to_string(d.zone - is_fips * fips_zone_offset));
  }
  if (d.spheroid != Spheroid::sphere) add_datum(lines, d.datum);
  lines.add("Zunits", z_units_words(d));
  lines.add("Units",
            d.units == Units::user ? number(d.units_factor) : std::string(PRJTXT(d.units).text));
  if (semi_major <= 0) lines.add("Spheroid", PRJTXT(d.spheroid).text);
  lines.add("Xshift", number(d.x_shift));
  lines.add("Yshift", number(d.y_shift));
  if (d.densify) lines.add("Densify", number(d.densify_distance));
  if (d.generalize) lines.add("Generalize", number(d.generalize_distance));
  if (d.quadrant > Quadrant::ne) lines.add("Quadrant", PRJTXT(d.quadrant).text);
  if (!is_blank(d.format)) lines.add("Format", one_token(columns(d.format, 1, format_width)));
  if (d.flip == Flip::yes) lines.add("Flip", "YES");
  if (semi_major <= 0) {
    lines.add("Parameters");
  } else {
    lines.add_filled("Parameters", "Parameters %1%  %2%", number(semi_major),
                     number(d.parameters[axis_slot::shape]));
  }
  return lines;
}

/// What the reader would refuse on the Spheroid line, after the lines that come before it.
std::optional<std::string_view> conflict_on_reading(const Definition& d) {
  if (d.parameters[axis_slot::semi_major] > 0) return std::nullopt;
  Definition read_so_far{.projection = d.projection};
  if (d.spheroid != Spheroid::sphere) read_so_far.datum = d.datum;
  return spheroid_conflict(read_so_far, magnitude(d.spheroid));
}

/// Whether no line of the file is longer than the line reader takes: it would cut the rest off
/// unseen. The reading proper reports a file that cannot be read.
bool has_whole_lines(const std::string& path) {
  auto file = open_file(path, File::Mode::read);
  if (!file) return true;
  std::string_view line;
  for (std::int64_t number = 1; file->read_line(line) == File::Read::ok; ++number) {
    if (trim_right(line).size() > command_line_width) {
      INFORM("PROJECT ERROR : Line %1% - The line is longer than %2% characters", number,
             command_line_width);
      return false;
    }
  }
  return true;
}

bool parse_file(const std::string& path, Definition& definition) {
  if (!has_whole_lines(path) || RDFILE(path) != Status::ok) return false;
  const Rollback back_to_the_user(RDKSL);
  return PRJPRS(definition, ParseMode::file) == Status::ok;
}

Status read_through(FileCall* routine, std::string_view name, DatasetKind kind,
                    Definition& definition) {
  if (routine != nullptr) return routine(name, kind, definition);
  definition.projection = ProjectionCode::unknown;
  return Status::ok;
}

Status write_through(FileCall* routine, std::string_view name, DatasetKind kind,
                     Definition& definition) {
  return routine != nullptr ? routine(name, kind, definition) : Status::ok;
}

}  // namespace

std::string projection_file_path(std::string_view name, DatasetKind kind) {
  return PRJPTH(name, static_cast<PathKind>(kind));
}

Status PRJGET(std::string_view name, DatasetKind kind, Definition& definition) {
  definition = {};
  const std::string path = projection_file_path(name, kind);
  // Only a name that leads nowhere means that there is no projection; a directory in the file's
  // place is a mistake.
  if (!mexistC(path)) return Status::ok;
  if (!aexistC(path)) {
    INFORM("PROJECT ERROR : %1% is not a file", path);
  } else if (parse_file(path, definition)) {
    return Status::ok;
  }
  NONFTL("PROJECT error for %1% defaulting to Projection UNKNOWN", name);
  definition = {};
  return Status::failed;
}

Status PRJCRE(std::string_view name, DatasetKind kind, Definition& definition) {
  if (PRJUCK(definition.projection, definition.units) != Status::ok) return Status::failed;
  const KeywordLines lines = keyword_lines(definition);
  const auto lacking = !PRJTXT(definition.spheroid)   ? "Spheroid"
                       : !PRJTXT(definition.quadrant) ? "Quadrant"
                                                      : lines.first_lacking();
  if (lacking) {
    NONFTL("The %1% of the definition cannot be written to a projection file.", *lacking);
    return Status::failed;
  }
  const std::string path = projection_file_path(name, kind);
  // No file can hold both, and a caller may have nothing better to write.
  if (const auto reason = conflict_on_reading(definition)) {
    WARN("The projection file %1% will not read back: %2%", path, *reason);
  }

  auto file = ACREAT(path);
  if (!file) {
    NONFTL("Cannot create the projection file %1%.", path);
    return Status::failed;
  }
  // The parameter lines report what they cannot hold.
  Definition copy = definition;
  const bool written = lines.write_to(*file);
  if (written && PRJPAR(copy, {ParameterMode::write, *file}) != Status::ok) return Status::failed;
  if (!written || ACLOSE(file) != Status::ok) {
    NONFTL("Cannot write the projection file %1%.", path);
    return Status::failed;
  }
  if (has_zone_line(definition) && definition.zone >= fips_zone_offset) {
    definition.zone -= fips_zone_offset;
  }
  return Status::ok;
}

void prjregC() {
  CALL_SetCall(write_slot, PRJCRE);
  CALL_SetCall(read_slot, PRJGET);
  CALL_SetCall(value_write_slot, PRJCRE);
  CALL_SetCall(value_read_slot, PRJGET);
}

void PRJREG(Edition edition) {
  prjcmn().edition = edition;
  prjregC();
}

Status PRJGTS(std::string_view name, DatasetKind kind, Definition& definition) {
  return read_through(CALL_GetCall(read_slot), name, kind, definition);
}

Status prjgtsC(std::string_view name, DatasetKind kind, Definition& definition) {
  return read_through(CALL_GetCall(value_read_slot), name, kind, definition);
}

Status PRJCRS(std::string_view name, DatasetKind kind, Definition& definition) {
  return write_through(CALL_GetCall(write_slot), name, kind, definition);
}

Status prjcrsC(std::string_view name, DatasetKind kind, Definition definition) {
  return write_through(CALL_GetCall(value_write_slot), name, kind, definition);
}

}  // namespace zor::project
