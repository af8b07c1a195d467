/*
 * Turns a user's choice of an arc, typed as words or pointed at on the map, into a loaded arc: its
 * points in the arc buffer, its attributes in the work record and its number as the one selected
 * arc. Both ways of asking share the same loading step and leave a chosen point, from which the
 * nearer end of the arc is told. Lists and single curves are made by selecting, loading and then
 * reading the buffer, so results must be taken before the next arc is loaded. User ids of COGO
 * points are looked up separately, in the point coverage's table.
 */
#include "display/cogo/cogo_picking.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include "display/channels/arcs/arc_channels.h"
#include "display/channels/arcs/arc_drawing.h"
#include "display/cogo/cogo_curves.h"
#include "display/cogo/cogo_state.h"
#include "platform/vkbase/macro_entries.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/text.h"
#include "zorlib/commands/token_readers.h"

namespace zor::drawing::cogo {
namespace {

constexpr std::string_view prompt_tail = ", or <#|ID><number> {FROM|TO}:";

enum class Menu : std::int32_t { select = 1, next = 2, who = 3, accept = 4, quit = 9 };

/// Reads arc `arc` into the buffer with its attribute record and makes it the one selected arc.
[[nodiscard]] bool load_arc(std::int32_t arc) {
  EditingState& e = editing_module().state;
  const channels::ArcRead read = channels::ACTGTR(e.arc_channel, arc);
  if (read.status < 0) {
    NONFTL("Cannot read arc %1% from edit coverage", arc);
    return false;
  }
  cogo_arc() = read.arc;
  // The ends are given as the nodes they now are, where the channel keeps their equivalences.
  for (std::int32_t* node : {&cogo_arc().from_node, &cogo_arc().to_node}) {
    const channels::ResolvedNode resolved = channels::ACTNAL(e.arc_channel, *node);
    if (resolved.status == 0) *node = resolved.node;
  }
  if (DABEAT(e.edit_cover, FeatureClass::arc)) {
    std::string& record = work_record();
    // Blanking the record to its full size first keeps values of the arc loaded before from
    // showing through.
    record.assign(work_record_size, ' ');
    if (channels::ACTAGE(e.arc_channel, arc, record).status < 0) {
      NONFTL("Cannot read AAT record for arc %1%", arc);
      return false;
    }
    e.current_attributes = record;
  }
  // The selection changes last, so an arc that cannot be read leaves the former selection
  // standing, although the buffer may already hold the new arc.
  e.selected = {arc};
  e.current_arc = arc;
  return true;
}

void report_selected(std::int32_t arc) {
  INFORM("Arc %1% User-ID: %2% with %3% points selected", arc, cogo_arc().user_id,
         cogo_arc().points.size());
}

// Without an operation to read from, the word is empty. That ends the question for an arc and
// means FROM for its end, so neither asking loop can run for ever.
[[nodiscard]] std::string next_token() {
  const auto& next = editing_module().operations.next_token;
  return next ? std::string(trim(next())) : std::string();
}

/// The arc a word names: "#12" by number, "ID12" by user id; 0 for none, -1 to ask again.
[[nodiscard]] std::int32_t named_arc(std::string_view word) {
  const bool by_number = word.starts_with('#');
  // A bare number has no prefix to cut and is taken as a user id, just like "ID12"; only "#" makes
  // it an arc number.
  const auto digits = word.substr(by_number ? 1 : (starts_with_ignoring_case(word, "ID") ? 2 : 0));
  const auto number = DECINT(digits);
  if (!number) {
    WARN("%1% is not a number.", digits);
    return -1;
  }
  const EditingOperations& ops = editing_module().operations;
  if (by_number) {
    // The arc is read here only to learn whether it exists; it is loaded later, once its end has
    // been chosen.
    if (channels::ACTGTR(editing_module().state.arc_channel, *number).status < 0) {
      NONFTL("Arc %1% does not exist", *number);
      return 0;
    }
    if (!ops.select_arc || !ops.select_arc(*number)) {
      NONFTL("Cannot select feature");
      return 0;
    }
    return *number;
  }
  const auto arcs = ops.arcs_with_id ? ops.arcs_with_id(*number) : std::vector<std::int32_t>();
  if (arcs.empty()) {
    NONFTL("User-ID %1% does not exist.", *number);
    return 0;
  }
  if (arcs.size() > 1) {
    INFORM("%1% arcs with User-ID %2% found.", arcs.size(), *number);
    INFORM("Using first arc.");
  }
  return arcs.front();
}

/// The end the next word chooses: the first vertex, the last, or none to ask again.
[[nodiscard]] std::optional<bool> chosen_end() {
  const std::string word = next_token();
  if (word.empty() || equal_ignoring_case(word, "FROM")) return false;
  if (equal_ignoring_case(word, "TO")) return true;
  WARN("Second word should be FROM or TO");
  return std::nullopt;
}

/// The macro language's prompt while an arc is asked for, the one before it brought back after.
class PromptForArc {
 public:
  explicit PromptForArc(std::string_view command) {
    KSLSPR(std::string(command) + std::string(prompt_tail));
  }
  // A copy would bring the former prompt back twice, so copying is ruled out.
  PromptForArc(const PromptForArc&) = delete;
  PromptForArc& operator=(const PromptForArc&) = delete;
  ~PromptForArc() { KSLRPR(); }
};

[[nodiscard]] bool pick_on_command_line() {
  const EditingOperations& ops = editing_module().operations;
  // Lives until the function returns, so the former prompt comes back on every way out of the
  // loop.
  const PromptForArc prompt(ops.command_text ? ops.command_text() : std::string());
  for (;;) {
    const std::string word = next_token();
    if (word.empty()) return false;
    const std::int32_t arc = named_arc(word);
    if (arc < 0) continue;
    if (arc == 0) return false;
    std::optional<bool> at_end;
    // The test is whether an answer was given, not which one: FROM is a present `false` and ends
    // the loop just as TO does.
    while (!(at_end = chosen_end())) {
    }
    if (!load_arc(arc)) return false;
    const auto& points = cogo_arc().points;
    // The chosen end itself becomes the chosen point, so that `CGNEAR` later gives the same answer
    // as it does for a point picked on the map.
    cogo_state().chosen = *at_end ? points.back() : points.front();
    report_selected(arc);
    return true;
  }
}

/// The arc shown after a menu choice: read, flashed and reported.
void show_candidate(std::int32_t arc, Menu choice) {
  if (!load_arc(arc)) return;
  channels::ACTDRW(editing_module().state.arc_channel, channels::FeatureDrawing::flash, arc, 0, 0,
                   {});
  if (choice != Menu::who) {
    report_selected(arc);
    return;
  }
  // Who checks the curve attributes in place of reporting the arc, and says nothing when they are
  // complete or when the coverage has no line items.
  if (cogo_state().line_attributes()) {
    const auto curve = CGGTCV();
    if (!curve || !curve->complete) WARN("Incorrect or incomplete curve attributes");
  }
}

/// The menu choice of the graphics input itself, where the editing module gives none: a reading
/// that fails is the choice to quit.
[[nodiscard]] MenuChoice graphics_choice() {
  const auto reading = GINKXY(0, {});
  if (reading.status != 0) return {static_cast<std::int32_t>(Menu::quit), reading.at};
  return {reading.key, reading.at};
}

[[nodiscard]] bool pick_on_map(std::string_view verb) {
  EditingModule& m = editing_module();
  const std::string menu = "1 = Select  2 = Next  3 = Who  4 = " + std::string(verb) + "  9 = Quit";
  std::int32_t current = 0;
  for (;;) {
    const MenuChoice got =
        m.operations.menu_choice ? m.operations.menu_choice(menu) : graphics_choice();
    const auto choice = static_cast<Menu>(got.choice);
    if (choice == Menu::quit) return false;
    if (choice == Menu::accept) {
      if (current > 0) break;
      NONFTL("No arc selected");
      continue;
    }
    if (choice == Menu::select) {
      cogo_state().chosen = got.at;
      current = m.operations.nearest_arc ? m.operations.nearest_arc(got.at) : 0;
    } else if (choice == Menu::next) {
      // The chosen point stays where the last Select put it, so the nearer end of a later
      // candidate is still measured from there.
      current = m.operations.next_candidate ? m.operations.next_candidate() : 0;
    } else if (choice != Menu::who) {
      continue;
    }
    // Also reached by Who before any arc has been found.
    if (current <= 0) {
      WARN("No match found");
      continue;
    }
    show_candidate(current, choice);
  }
  // The pick is handed over in the words the command line reads: arc 12 chosen near its last
  // vertex becomes "#12 TO".
  if (m.operations.command_line)
    m.operations.command_line(fmt::format("#{} {}", current, CGNEAR() ? "TO" : "FROM"));
  return true;
}

}  // namespace

GraphicsReading GINKXY(std::int32_t /*device*/, const GraphicsReading& last) {
  PRSDM1();
  PRSDM2();
  GraphicsReading reading = last;
  reading.status = PRSLD1();
  PRSDM2();
  return reading;
}

void CGSELL(std::span<const std::int32_t> arcs) {
  EditingModule& m = editing_module();
  m.state.selected.clear();
  for (const std::int32_t arc : arcs) {
    // The sign only tells the direction in which an arc is used, so it is dropped here; 0 names no
    // arc and is skipped, as is a number the editing module does not accept.
    const std::int32_t n = std::abs(arc);
    if (n > 0 && m.operations.select_arc && m.operations.select_arc(n))
      m.state.selected.push_back(n);
  }
}

bool CGPICK(std::string_view verb, Interaction interaction) {
  EditingState& e = editing_module().state;
  // Without asking, exactly one arc must already be selected, so callers run `CGSELL` first. When
  // asking, the old selection is dropped before the question, and a pick that is given up leaves
  // nothing selected.
  if (interaction == Interaction::none) {
    if (e.selected.empty()) {
      NONFTL("No arc selected");
      return false;
    }
    if (e.selected.size() > 1) {
      NONFTL("Only one arc can be selected");
      return false;
    }
    return load_arc(e.selected.front());
  }
  e.selected.clear();
  e.current_arc = 0;
  const auto& locator = editing_module().operations.has_locator;
  return locator && locator() ? pick_on_map(verb) : pick_on_command_line();
}

ArcList CGLIST(bool use_selection, std::int32_t most) {
  ArcList list;
  const auto add = [&](std::int32_t arc, bool from_end) {
    const Arc& a = cogo_arc();
    // A minus sign marks an arc used from its last vertex to its first, and its nodes change
    // places to match: arc 12 from node 3 to node 7, picked near its end, is listed as -12 from 7
    // to 3.
    list.arcs.push_back(from_end ? -arc : arc);
    list.from_nodes.push_back(from_end ? a.to_node : a.from_node);
    list.to_nodes.push_back(from_end ? a.from_node : a.to_node);
  };
  if (use_selection) {
    // This must be a copy, because `CGSELL` clears and refills the selection for each arc in the
    // loop below. Afterwards the selection no longer holds the whole set.
    const std::vector<std::int32_t> chosen = editing_module().state.selected;
    if (chosen.empty()) {
      NONFTL("No arcs selected");
      return list;
    }
    if (std::ssize(chosen) > most) {
      NONFTL("No more than %1% arcs may be selected", most);
      return list;
    }
    for (const std::int32_t arc : chosen) {
      CGSELL(std::span(&arc, 1));
      // An arc that cannot be loaded is left out of the list and the rest go on.
      if (CGPICK("", Interaction::none)) add(arc, false);
    }
  } else {
    const auto& prepare = editing_module().operations.prepare_list;
    if (prepare) prepare();
    // Ends at `most` arcs or at the first pick that is given up; the arcs accepted until then are
    // kept.
    while (std::ssize(list.arcs) < most && CGPICK("Accept", Interaction::asked)) {
      const std::int32_t arc = editing_module().state.current_arc;
      // Signs are ignored, so an arc cannot be listed again in the other direction.
      if (std::ranges::any_of(list.arcs, [&](std::int32_t a) { return std::abs(a) == arc; })) {
        INFORM("Arc already selected");
        continue;
      }
      add(arc, CGNEAR());
      INFORM("Arc %1% accepted ", arc);
    }
  }
  list.status = 0;
  return list;
}

SelectedArc CGSELC(std::int32_t arc) {
  SelectedArc got;
  const std::int32_t n = std::abs(arc);
  CGSELL(std::span(&n, 1));
  if (!CGPICK("", Interaction::none)) return got;
  const std::vector<Point>& points = cogo_arc().points;
  got.start = points.front();
  got.end = points.back();
  // A negative number asks for the arc backwards, so its ends change places before the centre is
  // worked out from them.
  if (arc < 1) std::swap(got.start, got.end);
  // Two points make a straight line, which has no curve to complete. Its direction and distance
  // come from the attributes, or stay at -1 and 0 where there are no line items.
  if (points.size() == 2) {
    const AngleDistance chord = cogo_state().line_attributes() ? CGGTAB() : AngleDistance{};
    got.curve.elements.chord_direction = chord.angle;
    got.curve.elements.chord_length = chord.distance;
    got.status = 0;
    return got;
  }
  const auto curve = CGGTCV();
  if (!curve || !curve->complete) return got;
  got.curve = *curve;
  CurveElements& e = got.curve.elements;
  // Walked backwards, a curve bends to the other side. Arc -12 with side 1 and delta 1.2 gets side
  // -1 and then delta -1.2, and the centre is found from that signed angle and the exchanged ends.
  if (arc < 1) e.side = -e.side;
  if (e.side == -1) e.delta = -std::abs(e.delta);
  const auto& centre_of = editing_module().operations.curve_centre;
  const auto centre = centre_of ? centre_of(got.start, got.end, e.delta) : std::nullopt;
  if (!centre) return got;
  got.centre = *centre;
  got.status = 1;
  return got;
}

// Gives the type number of the user id item; -1 when there is no point coverage, no table or no
// such item.
std::int32_t CGPTYP() {
  const std::string& cover = editing_module().state.point_cover;
  if (is_blank(cover)) return -1;
  const Table table = DABOAT(cover, FeatureClass::point);
  if (!table) return -1;
  const auto id = DABEXI(*table, FATITM(cover, IdentifierItem::user_id));
  return id ? static_cast<std::int32_t>(id->type) : -1;
}

std::string CGPIDT(std::int32_t number) {
  const EditingState& e = editing_module().state;
  // Valid numbers run from 1 to one below `next_point`, the number the next added point will take.
  if (is_blank(e.point_cover) || number < 1 || number >= e.next_point) return {};
  const Table table = DABOAT(e.point_cover, FeatureClass::point);
  if (!table) return {};
  const auto id = DABEXI(*table, FATITM(e.point_cover, IdentifierItem::user_id));
  Record row = DABIBF(*table);
  if (!id || DABGET(*table, number, row) != ReadStatus::ok) return {};
  if (id->type == ItemType::character) return std::string(row.text(*id));
  // Whole-number types are written without decimals; the others use the item's own count, with a
  // negative count taken as 0.
  const bool whole = id->type == ItemType::integer || id->type == ItemType::binary;
  return CHRNUM(row.number(*id), whole ? 0 : std::max(id->decimals, 0));
}

}  // namespace zor::drawing::cogo
