/*
 * Draws the routes or the sections of a route system, as lines or, when `SMSTAT()` is 1, as graphs
 * on strips. `CDWRLN` and `CDWSLN` open the data into an `Opened`, read two selections and then
 * loop over the features, giving each a symbol and an offset before it is drawn. `SELNXT` takes no
 * argument and steps through whichever selection was opened last, so the order of the `gate_of`
 * calls matters. The loops return 0 at the end of the records or on a user break, and a failed
 * drawing stops them with a non-zero status.
 */
#include "display/routes/route_drawing.h"

#include <optional>
#include <utility>
#include <vector>

#include "display/maps/symbol_table_edits.h"
#include "display/routes/segment_drawing.h"
#include "display/routes/stripmap_graphs.h"
#include "display/routes/symbol_classes.h"
#include "display/selections/selection_state.h"
#include "platform/vkbase/bitmaps.h"
#include "platform/vkbase/break_checks.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "zorlib/attributes/attribute_channel.h"
#include "zorlib/routes/route_events.h"
#include "zorlib/routes/section_geometry.h"
#include "zorlib/routes/sections.h"

namespace zor::drawing::routes {

using selections::SELMEM;
using selections::SELNXT;
namespace {

constexpr std::int32_t section_class = 7;
constexpr std::int32_t route_class = 8;
// Line symbol that `symbol_of` overwrites for each coloured feature; whatever it held before is
// lost.
constexpr std::int32_t colour_slot = 1002;
/// The route's user identifier: the second word of its record.
constexpr ItemDescriptor route_identifier{.position = 5, .width = 4, .type = ItemType::binary};

// Item names may be padded with blanks, so both an empty name and one of blanks alone count as not
// given.
[[nodiscard]] bool named(std::string_view item) {
  return item.find_first_not_of(' ') != std::string_view::npos;
}

/// How a selection restricts the features of a class.
struct Gate {
  // Set when a selection exists and leaves out at least one feature.
  bool restricted = false;
  // Set when the selection leaves out every feature, so the caller has nothing to draw.
  bool none = false;
};

// With 10 features, 4 selected gives restricted, 0 selected gives restricted and none, and 10
// selected gives neither, as does a total of 0. The call also decides which selection `SELNXT`
// steps through next.
[[nodiscard]] Gate gate_of(std::string_view cover, std::int32_t selection_class,
                           std::string_view route_system) {
  const SelectionCounts c = SELMEM(cover, selection_class, route_system);
  const bool restricted = c.total >= 1 && c.selected != c.total;
  return {restricted, restricted && c.selected == 0};
}

/// The features of the selection `gate_of` last opened.
[[nodiscard]] Owned<Bitmap> copy_selection() {
  // Runs the shared selection to its end, setting one bit per feature number. The copy is needed
  // because the next `gate_of` call replaces the selection being stepped through.
  auto bits = BITCRE();
  for (std::int32_t n = SELNXT(); n > 0; n = SELNXT())
    (void)BITSET(*bits, n, true);
  return bits;
}

/// Features visited in selection order, or record by record.
class Visit {
 public:
  // With `selected` true, the selection of the drawn features must be the last one opened. With
  // false, `next` counts 1, 2, 3 and so on without an end of its own, and the loop stops when a
  // record can no longer be read.
  explicit Visit(bool selected) : selected_(selected) {}
  [[nodiscard]] std::int32_t next() { return selected_ ? SELNXT() : ++record_; }

 private:
  bool selected_;
  std::int32_t record_ = 0;
};

/// What one drawing opens, closed when it goes.
struct Opened {
  Owned<ArcChannel> arcs;
  Owned<SectionChannel> sections;
  // Stays empty in `CDWSLN` unless strips are drawn.
  Table routes;
  std::optional<AttributeChannel> symbols;
  std::optional<AttributeChannel> offsets;
  Owned<Bitmap> only;  ///< The sections (routes for `CDWSLN`) that a selection leaves.
  double tolerance = 0;
};

// A blank item name is no failure: its channel stays empty, and `symbol_of` then answers
// `current_symbol` and `offset_of` answers 0. False means that a named item could not be opened
// and the message has been given.
[[nodiscard]] bool open_items(Opened& o, std::string_view cover, std::string_view route_system,
                              FeatureClass items_class, const RouteSymbols& s) {
  if (named(s.symbol_item)) {
    auto symbols =
        CLAOPN(cover, items_class, route_system, s.symbol_item, s.symbol_lookup, "SYMBOL");
    if (!symbols) {
      NONFTL("Unable to access symbol item %1%", s.symbol_item);
      return false;
    }
    o.symbols = std::move(*symbols);
  }
  if (named(s.offset_item)) {
    auto offsets =
        GETOPE(cover, items_class, route_system, s.offset_item, s.offset_lookup, "OFFSET");
    if (!offsets) {
      NONFTL("Unable to access offset item %1%", s.offset_item);
      return false;
    }
    o.offsets = std::move(*offsets);
  }
  return true;
}

[[nodiscard]] bool open_geometry(Opened& o, std::string_view cover, std::string_view route_system) {
  o.arcs = ARCOPN(cover);
  if (!o.arcs) {
    NONFTL("Unable to open ARC file for cover %1%", cover);
    return false;
  }
  o.sections = SECOPN(cover, route_system);
  if (!o.sections) {
    NONFTL("Unable to open section table for route system %1%", route_system);
    return false;
  }
  // Strip and line drawing keep separate tolerances; the one for the present mode is taken once
  // and serves the whole drawing.
  o.tolerance = SMSTAT() == 1 ? static_cast<double>(SEGTOL()) : SDTOL();
  return true;
}

/// The line symbol of record `record`, copied into the colour slot when it is to take a colour.
[[nodiscard]] std::int32_t symbol_of(const Opened& o, const RouteSymbols& s, std::int32_t record) {
  if (!o.symbols) return current_symbol;
  const std::int32_t symbol = CLAIGT(**o.symbols, record);
  if (!s.true_colour) return symbol;
  (void)maps::CLNCPY(symbol, colour_slot);
  maps::CLNSYM(colour_slot);
  maps::CLNTRU(s.colour);
  return colour_slot;
}

[[nodiscard]] double offset_of(const Opened& o, std::int32_t record) {
  if (!o.offsets) return 0;
  const auto value = GETVAL(**o.offsets, record);
  // A record without a value is drawn with no offset.
  return value ? *value : 0.0;
}

/// Whether a walker's status ends the route as it should.
[[nodiscard]] bool ends_route(RouteStatus status) {
  return status == RouteStatus::nothing || status == RouteStatus::no_route;
}

struct Look {
  std::int32_t symbol;
  double offset;
};

// `RTEPTS` gets the same arguments on each turn and hands back the next piece, so the position
// along the route is kept outside this function. `EVTPRT` therefore comes once per route, before
// the first piece. The walk ends through the error branch, where `ends_route` tells a normal end
// from a failure.
[[nodiscard]] std::int32_t draw_route_lines(const Opened& o, const RouteStretch& stretch,
                                            Look look) {
  EVTPRT();
  for (;;) {
    auto line = RTEPTS(stretch, *o.arcs, Joining::joined);
    if (!line) {
      if (ends_route(line.error())) return 0;
      NONFTL("Error getting route points");
      return -1;
    }
    if (SEGDLN(line->points, line->length, false, MarkerTurn::none, look.symbol, look.offset) !=
        0) {
      NONFTL("Error drawing route points");
      return -1;
    }
  }
}

// Same pattern as `draw_route_lines`, but `EVTINT` yields measure intervals instead of points, and
// each is graphed from its low to its high measure.
[[nodiscard]] std::int32_t draw_route_strip(const RouteStretch& stretch, std::int32_t id,
                                            Look look) {
  EVTIRT();
  const std::int32_t strip = SEGIDX(id).value_or(0);
  for (;;) {
    const auto interval = EVTINT(stretch);
    if (!interval) {
      if (ends_route(interval.error())) return 0;
      NONFTL("Error getting route measures");
      return -1;
    }
    if (SEGGLN(interval->low, interval->high, strip, look.symbol, look.offset, false,
               MarkerTurn::none) != 0) {
      NONFTL("Error drawing route graph");
      return -1;
    }
  }
}

[[nodiscard]] std::int32_t draw_routes(const Opened& o, const RouteSymbols& s, Visit visit) {
  Record row = DABIBF(*o.routes);
  while (!qbreakC()) {
    const std::int32_t r = visit.next();
    if (r <= 0) return 0;
    const ReadStatus read = DABGET(*o.routes, r, row);
    if (read == ReadStatus::failed) return -1;
    // Any other status counts as the end of the table; this is what stops a record-by-record
    // visit.
    if (read != ReadStatus::ok) return 0;
    const Look look{symbol_of(o, s, r), offset_of(o, r)};
    // Without a restricting selection of sections, an empty bitmap is passed.
    const RouteStretch stretch{.sections = *o.sections,
                               .route = r,
                               .tolerance = o.tolerance,
                               .only_sections = o.only ? *o.only : Bitmap{}};
    const std::int32_t status = SMSTAT() == 1
                                    ? draw_route_strip(stretch, row.integer(route_identifier), look)
                                    : draw_route_lines(o, stretch, look);
    if (status != 0) return status;
  }
  return 0;
}

/// The strip of a section's route, read again only when the route changes.
class StripOfRoute {
 public:
  // Keeps only a handle, so the table must stay open as long as this object is used.
  explicit StripOfRoute(TableHandle routes) : routes_(routes), row_(DABIBF(routes)) {}
  /// None for a route without a strip; -1 for a route record that cannot be read.
  [[nodiscard]] std::optional<std::int32_t> of(std::int32_t route) {
    if (route != route_) {
      // Stored before the read, so a failed read is remembered as -1 and not tried again for the
      // same route. Sections of routes 4, 4, 7 cost two reads, while 4, 7, 4 cost three.
      route_ = route;
      strip_ = DABGET(routes_, route, row_) == ReadStatus::ok
                   ? SEGIDX(row_.integer(route_identifier))
                   : std::optional<std::int32_t>(-1);
    }
    return strip_;
  }

 private:
  TableHandle routes_;
  Record row_;
  std::int32_t route_ = 0;
  std::optional<std::int32_t> strip_;
};

[[nodiscard]] std::int32_t draw_section_strip(const Section& section, StripOfRoute& strips,
                                              Look look) {
  const auto strip = strips.of(section.route);
  if (!strip) return 0;
  // The test for -1 comes first, so an unreadable route record is reported without `SEGGLN` being
  // called with that number.
  if (*strip < 0 || SEGGLN(section.from_measure, section.to_measure, *strip, look.symbol,
                           look.offset, false, MarkerTurn::none) != 0) {
    NONFTL("Error drawing section graph");
    return -1;
  }
  return 0;
}

[[nodiscard]] std::int32_t draw_section_line(const Opened& o, const Section& section, Look look) {
  auto part = SECPTS(*o.arcs, section.arc, section.from_position, section.to_position);
  if (!part) {
    // A section that yields no points is passed over, and the drawing goes on.
    if (part.error() == RouteStatus::nothing) return 0;
    NONFTL("Error getting section points");
    return -1;
  }
  if (SEGDLN(part->points, part->length, false, MarkerTurn::none, look.symbol, look.offset) != 0) {
    NONFTL("Error drawing section points");
    return -1;
  }
  return 0;
}

[[nodiscard]] std::int32_t draw_sections(const Opened& o, const RouteSymbols& s, Visit visit) {
  std::optional<StripOfRoute> strips;
  // Needs the route table, which `CDWSLN` opens under the same `SMSTAT` test. Whether `strips` is
  // filled then settles the mode for the whole loop.
  if (SMSTAT() == 1) strips.emplace(*o.routes);
  while (!qbreakC()) {
    const std::int32_t n = visit.next();
    if (n <= 0) return 0;
    const auto section = SECRDR(*o.sections, n);
    if (!section) return 0;
    // The bitmap holds route numbers: with only bit 3 set, a section of route 3 is drawn and one
    // of route 5 is skipped. Sections of route 0 belong to no numbered route and are not held back
    // by it.
    if (section->route != 0 && o.only && !BITGET(*o.only, section->route)) continue;
    // Symbol and offset are looked up by the section's own number, not by the record number `n`.
    const Look look{symbol_of(o, s, section->number), offset_of(o, section->number)};
    const std::int32_t status =
        strips ? draw_section_strip(*section, *strips, look) : draw_section_line(o, *section, look);
    if (status != 0) return status;
  }
  return 0;
}

}  // namespace

std::int32_t CDWRLN(std::string_view cover, std::string_view route_system,
                    const RouteSymbols& symbols) {
  Opened o;
  if (!open_geometry(o, cover, route_system)) return -1;
  o.routes = DABOAT(cover, FeatureClass::route, route_system);
  if (!o.routes) {
    NONFTL("Unable to open route table for route system %1%", route_system);
    return -1;
  }
  if (!open_items(o, cover, route_system, FeatureClass::route, symbols)) return -1;
  // The sections come first because they only filter: their selection is copied into `only`, which
  // leaves the routes' selection open for `Visit` to step through. Swapping the two gates would
  // make `Visit` walk sections as if they were routes.
  const Gate sections = gate_of(cover, section_class, route_system);
  if (sections.none) return 0;
  if (sections.restricted) o.only = copy_selection();
  const Gate routes = gate_of(cover, -route_class, route_system);
  if (routes.none) return 0;
  return draw_routes(o, symbols, Visit(routes.restricted));
}

std::int32_t CDWSLN(std::string_view cover, std::string_view route_system,
                    const RouteSymbols& symbols) {
  Opened o;
  if (!open_geometry(o, cover, route_system)) return -1;
  // Only strips need the route table, to find a section's strip through its route's identifier.
  if (SMSTAT() == 1) {
    o.routes = DABOAT(cover, FeatureClass::route, route_system);
    if (!o.routes) {
      NONFTL("Unable to open RAT for route system %1%", route_system);
      NONFTL("RAT must exist for stripmapping.");
      return -1;
    }
  }
  if (!open_items(o, cover, route_system, FeatureClass::section, symbols)) return -1;
  // The roles are reversed from `CDWRLN`: here the routes filter and are copied, and the sections
  // are opened last to be walked. An empty selection on either side ends with 0, a success with
  // nothing drawn.
  const Gate routes = gate_of(cover, route_class, route_system);
  if (routes.none) return 0;
  if (routes.restricted) o.only = copy_selection();
  const Gate sections = gate_of(cover, -section_class, route_system);
  if (sections.none) return 0;
  return draw_sections(o, symbols, Visit(sections.restricted));
}

// This and the three functions below ask `SMSTAT` afresh on each call, so the mode must not change
// between opening and `SWEND`, or the wrong side would be ended.
std::int32_t SWOPEN() { return SMSTAT() == 1 ? SGOPN() : SDOPN(); }

std::int32_t SWSYS(std::string_view cover, std::string_view route_system) {
  if (!CEXIST(cover)) {
    NONFTL("Coverage %1% does not exist", cover);
    return -1;
  }
  // Relies on the order of `ClassState`: every state below `with_table` is refused, so the section
  // class must have its table.
  if (CFCEXI(cover, FeatureClass::section, route_system) < ClassState::with_table) {
    NONFTL("Route-system %1% does not exist in coverage %2%", route_system, cover);
    return -1;
  }
  return SMSTAT() == 1 ? SGSYS(cover, route_system) : SDSYS(cover);
}

std::int32_t SWINIT() { return SMSTAT() == 1 ? SGINIT() : SDINIT(); }

void SWEND() {
  if (SMSTAT() == 1) {
    SGEND();
  } else {
    SDEND();
  }
}

}  // namespace zor::drawing::routes
