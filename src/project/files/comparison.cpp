/*
 * Decides whether datasets share a projection, and remembers a first dataset as the reference for
 * a series. PRJCMP reads both definitions and compares them under the current comparison level;
 * PRJCM1 calls it for each new dataset against the reference, which lives in the projection
 * settings. PRJCP1 copies the reference's projection file, and PRJIN1 ends the series, so that the
 * next PRJCM1 begins with its own dataset.
 */
#include "project/files/comparison.h"

#include <array>

#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/projection_settings.h"
#include "support/text.h"

namespace zor::project {
namespace {

constexpr auto unknown = static_cast<std::int32_t>(ProjectionCode::unknown);

/// The word of a dataset type in messages, blank-padded to 10 characters; blanks for no type.
std::string word_for(DatasetKind kind) {
  constexpr std::size_t word_width = 10;
  constexpr std::array<std::string_view, 8> words{"",        "COVERAGE", "TIN",   "GRID",
                                                  "LATTICE", "FILE",     "IMAGE", "STACK"};
  // A negative kind becomes a very large index and so gets blanks as well.
  const auto index = static_cast<std::size_t>(kind);
  return padded(index < words.size() ? words[index] : "", word_width);
}

// Numbers must be exactly equal, with no tolerance. A factor or unit name counts only when the
// unit uses it, so a leftover factor on two sides in meters does no harm. Spheroid, quadrant and
// flip are not compared.
bool same_coordinates(const Definition& a, const Definition& b) {
  return a.projection == b.projection && a.x_shift == b.x_shift && a.y_shift == b.y_shift &&
         a.zone == b.zone && a.datum == b.datum && a.units == b.units &&
         (a.units != Units::user || a.units_factor == b.units_factor) && a.z_units == b.z_units &&
         (a.z_units != ZUnits::user || a.z_units_factor == b.z_units_factor) &&
         (a.z_units != ZUnits::named || a.z_units_name == b.z_units_name) &&
         a.parameters == b.parameters;
}

/// Reads a projection; tells whether there is a match if that alone decides it.
std::optional<bool> read_for_comparison(std::string_view name, DatasetKind kind,
                                        Definition& definition) {
  // A projection that cannot be read never matches, whatever the level.
  if (PRJGTS(name, kind, definition) != Status::ok) return false;
  if (definition.projection != ProjectionCode::unknown) return std::nullopt;
  switch (PRJ_GET_CMPLVL()) {
    case ComparisonLevel::partial: return true;
    case ComparisonLevel::full: return false;
    // At other levels an unknown projection is compared field by field like a known one.
    default: return std::nullopt;
  }
}

}  // namespace

Status PRJCMP(std::string_view first, DatasetKind first_kind, std::string_view second,
              DatasetKind second_kind) {
  // The same dataset needs no reading; names are compared without trailing blanks, and only within
  // one kind. A blank second name matches anything.
  if ((first_kind == second_kind && trim_right(first) == trim_right(second)) || is_blank(second) ||
      PRJ_GET_CMPLVL() == ComparisonLevel::none) {
    return Status::ok;
  }
  Definition a;
  Definition b;
  auto match = read_for_comparison(first, first_kind, a);
  // The second dataset is not read when the first has settled the result, as an unknown one does
  // at the partial or full level.
  if (!match) match = read_for_comparison(second, second_kind, b);
  if (match.value_or(same_coordinates(a, b))) return Status::ok;
  NONFTL("Projections for %1% %2% and %3% %4% do NOT match.", word_for(first_kind), first,
         word_for(second_kind), second);
  return Status::failed;
}

Status PRJCM1(std::string_view name, DatasetKind kind) {
  const FirstDataset given{std::string(name), static_cast<std::int32_t>(kind), unknown};
  FirstDataset first = PRJ_GET_CMP1();
  // The first dataset of a series is compared with itself, which succeeds without reading it.
  if (is_blank(first.name)) first = given;
  const Status compared = PRJCMP(first.name, static_cast<DatasetKind>(first.kind), name, kind);
  // A reference with a known projection stays. Until then each dataset with a known one takes its
  // place: after A (unknown) and B (UTM), C is compared with B.
  if (first.projection != unknown) return compared;
  Definition definition;
  if (PRJGTS(name, kind, definition) == Status::ok &&
      definition.projection != ProjectionCode::unknown) {
    first = {given.name, given.kind, static_cast<std::int32_t>(definition.projection)};
  }
  PRJ_SET_CMP1(first);
  return compared;
}

Status PRJCP1(std::string_view name, DatasetKind kind) {
  const FirstDataset first = PRJ_GET_CMP1();
  if (is_blank(first.name)) return Status::failed;
  const std::string from = projection_file_path(first.name, static_cast<DatasetKind>(first.kind));
  const std::string to = projection_file_path(name, kind);
  // Success does not mean that a copy was made: there is nothing to do when both paths are the
  // same or the reference has no projection file.
  return from == to || !aexistC(from) ? Status::ok : ACOPY(from, to);
}

void PRJIN1() {
  FirstDataset first = PRJ_GET_CMP1();
  // A blank name is enough, since PRJCM1 then replaces the kind and projection too.
  first.name.clear();
  PRJ_SET_CMP1(first);
}

bool PRJEXI(std::string_view name, DatasetKind kind) {
  return aexistC(projection_file_path(name, kind));
}

Defined PRJCHECK(std::string_view name, DatasetKind kind) {
  // Reading a projection may leave datum values in the state; this puts them back on every return,
  // at the cost of zeroed switch words.
  const SavedState saved;
  PRJSC1(Side::input);
  Definition definition;
  if (PRJGTS(name, kind, definition) != Status::ok) return Defined::unreadable;
  return definition.projection == ProjectionCode::unknown ? Defined::unknown : Defined::yes;
}

}  // namespace zor::project
