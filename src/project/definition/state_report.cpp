// The projection state as text: one setting for SHOW, or all of it.
#include <fmt/format.h>

#include "platform/vkbase/numbers.h"
#include "platform/vkbase/terminal.h"
#include "project/definition/state.h"
#include "project/definition/words.h"
#include "zorlib/commands/text_tokenizer.h"

namespace zor::project {
namespace {

using Answer = std::optional<std::string>;

std::string number(double value) { return CHRNUM(value, 10); }

// Nothing when PRJTXT has no text for the code, which SHOW passes on as no answer.
template <class Code>
Answer keyword(Code code) {
  const KeywordText found = PRJTXT(code);
  return found ? Answer(found.text) : std::nullopt;
}

// A user unit is answered by its factor and a named one by its name, since the keyword alone would
// not tell which unit it is.
Answer z_units(const Definition& d) {
  if (d.z_units == ZUnits::user) return number(d.z_units_factor);
  return d.z_units == ZUnits::named ? d.z_units_name : keyword(d.z_units);
}

// Empty text, and not nothing, for a projection without zones: the setting exists but has no
// value. The zone is the definition's, so the 61 or 62 that PRJINI puts in the record never shows
// here.
std::string zone(const Definition& d) {
  const bool has_zone =
      d.projection == ProjectionCode::utm || d.projection == ProjectionCode::state_plane;
  return has_zone ? CHRINT(d.zone) : "";
}

std::string fips_zone(const Definition& d) {
  if (d.projection != ProjectionCode::state_plane) return "";
  // A state plane zone may be stored with or without the offset; both forms give the same number,
  // and a zone equal to the offset gives 0.
  return CHRINT(d.zone >= fips_zone_offset ? d.zone - fips_zone_offset : d.zone);
}

std::string datum(Datum code) {
  if (code == Datum::not_given) return "UNKNOWN";
  // The dereference relies on PRJTXT having a text for each code from nad27 to hpgn, so a datum
  // added between them needs one too. Codes outside give empty text.
  return code >= Datum::nad27 && code <= Datum::hpgn ? *keyword(code) : "";
}

/// The width of a label; that of Idat is one less.
constexpr std::size_t label_width = 7;

template <class Item>
void list_both_sides(std::string_view label, Item item, std::size_t width = label_width) {
  const auto& [input, output] = prjcmn().sides;
  // The nested braces take the width from the argument after the label, so the order of the
  // arguments matters. "Sys" is padded to 7 characters, then come the input value and the output
  // value.
  TTWLIN(fmt::format(" {:<{}} {} {}", label, width, item(input), item(output)));
}

template <class Member>
void list_member(std::string_view label, Member Definition::*member,
                 std::size_t width = label_width) {
  list_both_sides(
      label,
      [&](const SideRecord& side) {
        // Enumerations and flags are listed as numbers; without the cast fmt would print a bool as
        // true or false.
        if constexpr (std::is_enum_v<Member> || std::is_same_v<Member, bool>) {
          return static_cast<int>(side.definition.*member);
        } else {
          return side.definition.*member;
        }
      },
      width);
}

}  // namespace

// The settings come from the side that PRJGDR names, so the answer changes with the direction. An
// empty text means a known setting without a value.
Answer PRJSHOW(std::string_view keyword_text) {
  if (prjcmn().edition == Edition::definitions_only) return std::nullopt;
  const Definition& d = prjcmn().side(PRJGDR()).definition;
  // The word has to be handed to the tokenizer before DINTRP can give its code.
  DINSET(keyword_text);
  switch (DINTRP().code) {
    case word::projection: return keyword(d.projection);
    case word::units: return d.units == Units::user ? number(d.units_factor) : keyword(d.units);
    case word::z_units: return z_units(d);
    case word::spheroid: return keyword(d.spheroid);
    case word::zone: return zone(d);
    case word::fips_zone: return fips_zone(d);
    case word::x_shift: return number(d.x_shift);
    case word::y_shift: return number(d.y_shift);
    case word::datum: return datum(d.datum);
    case word::quadrant: return keyword(d.quadrant);
    case word::format: return d.format;
    case word::densify: return d.densify ? number(d.densify_distance) : "NO";
    case word::generalize: return d.generalize ? number(d.generalize_distance) : "NO";
    case word::flip: return keyword(d.flip).value_or("");
    default: return std::nullopt;
  }
}

void PRJLST() {
  constexpr std::string_view rule = " ------------------------";
  TTWLIN(rule);
  // The number is the source side, 1 for input or 2 for output, and not the flip code of a
  // definition.
  TTWLIN(fmt::format(" Flip {}", static_cast<int>(PRJGDR())));
  TTWLIN(fmt::format(" Dirty   {} {}", PRJGSW(Step::inverse), PRJGSW(Step::forward)));
  list_both_sides("Namfil", [](const SideRecord& side) { return side.name; });
  list_member("Sys", &Definition::projection);
  list_member("Sphere", &Definition::spheroid);
  // Zone and units come from the record, not the definition, so they show what PRJINI derived: 61
  // or 62 for no zone, and decimal seconds for decimal minutes.
  list_both_sides("Zone", [](const SideRecord& side) { return side.zone; });
  list_both_sides("Iunit", [](const SideRecord& side) { return static_cast<int>(side.units); });
  list_member("Runit", &Definition::units_factor);
  list_member("Izunit", &Definition::z_units);
  list_member("Rzunit", &Definition::z_units_factor);
  list_member("Czunit", &Definition::z_units_name);
  list_member("Ideni", &Definition::densify);
  list_member("Densif", &Definition::densify_distance);
  list_member("Igener", &Definition::generalize);
  list_member("Gener", &Definition::generalize_distance);
  list_member("Idat", &Definition::datum, label_width - 1);
  // Numbered from 1, so slot 2, a scale in `standard_slot`, is listed as "Pparm  3". These labels
  // are 8 characters long and overrun the usual width of 7.
  for (std::size_t i = 0; i < std::tuple_size_v<Parameters>; ++i) {
    list_both_sides(fmt::format("Pparm {:2}", i + 1),
                    [&](const SideRecord& side) { return side.definition.parameters[i]; });
  }
  TTWLIN(rule);
}

}  // namespace zor::project
