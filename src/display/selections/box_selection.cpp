/*
 * Selects features of a coverage's class by a box, either changing the current set (SELBOX) or
 * only noting answers in the caller's bitmap (SELBX2). Both fill a Worker, which holds the class's
 * open files and one closure around the matching test, and then make the class's set current in
 * the state shared through selcmn. The files come first because reading the set takes the feature
 * total. The bin index then gives candidates, and a walk over the features or the candidates
 * applies the operator. Only SELBOX screens out hidden features and records the set.
 */
#include "display/selections/box_selection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>

#include "display/channels/points/spatial_bins.h"
#include "display/maps/maps.h"
#include "display/selections/box_tests.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/table_name.h"
#include "project/definition/state.h"
#include "project/transform/projecting.h"
#include "zorlib/attributes/attribute_channel.h"
#include "zorlib/libraries/library_calls.h"

namespace zor::drawing::selections {
namespace {

using channels::BinKind;

/// The files of one class open, and how its features are tested.
struct Worker {
  // The record count of the class's file or table. Walks and bit counts stop here, so bits beyond
  // it are ignored.
  std::int32_t total = 0;
  // Each opening that succeeds sets this, which is why the callers dereference it unchecked.
  std::optional<BinKind> bins;
  /// Nodes, sections and routes walk every feature, with the arcs' candidates for their test.
  bool walks_all = false;
  bool universe_first = false;  ///< Polygon 1 is the universe.
  std::optional<Box> extent;    ///< Of a coverage whose features are areas.
  // The closure refers to this worker but copies the box and reach, so the worker must stay in
  // place and alive while the test is in use.
  std::function<bool(std::int32_t feature, Bitmap arc_candidates)> passes;
  /// The class whose hidden features are screened out (arcs or nodes), 0 for none.
  std::int32_t screened = 0;
  /// The user identifier a feature is screened by; without it, the feature's number.
  std::optional<AttributeChannel> identifiers;

  // A class opens only the files its own test reads, and the rest stay empty. A new test must have
  // its files opened before it dereferences them.
  Owned<LabelChannel> labels;
  Owned<ArcChannel> arcs;
  Owned<PolygonChannel> polygons;
  Owned<AnnotationChannel> notes;
  Owned<SectionChannel> sections;
  Table table;
};

BoxStatus refuse(std::string_view message, BoxStatus status) {
  NONFTL("%1%", message);
  return status;
}

// An empty result means success, while a status, even ok, stops the caller. The default case
// therefore ends without a worker; open_worker sends only 1, 2 and 6 here.
std::optional<BoxStatus> open_lines(Worker& worker, std::string_view name,
                                    std::string_view subclass, std::int32_t selection_class,
                                    Reach reach, const Box& box) {
  switch (selection_class) {
    case 1:
      worker.labels = LABOPN(name);
      if (!worker.labels) return refuse("Cannot open LAB file", BoxStatus::no_input);
      worker.total = LABREC(*worker.labels);
      worker.bins = BinKind::points;
      // A label is a single point that cannot lie partly inside, so the reach plays no part.
      worker.passes = [&worker, box](std::int32_t n, Bitmap) {
        return label_in_box(*worker.labels, n, box);
      };
      return std::nullopt;
    case 2:
      worker.arcs = ARCOPN(name);
      if (!worker.arcs) return refuse("Cannot open ARC file.", BoxStatus::no_input);
      worker.total = ARCREC(*worker.arcs);
      worker.bins = BinKind::arcs;
      worker.passes = [&worker, reach, box](std::int32_t n, Bitmap) {
        return arc_in_box(*worker.arcs, n, reach, box);
      };
      return std::nullopt;
    case 6:
      worker.notes = ANNOPN(name, subclass);
      if (!worker.notes) return refuse("Cannot open Annotation file", BoxStatus::no_input);
      worker.total = ANNREC(*worker.notes);
      worker.bins = BinKind::annotation;
      worker.passes = [&worker, reach, box](std::int32_t n, Bitmap) {
        return annotation_in_box(*worker.notes, n, reach, box);
      };
      return std::nullopt;
    default: return BoxStatus::ok;
  }
}

std::optional<BoxStatus> open_areas(Worker& worker, std::string_view name,
                                    std::string_view subclass, std::int32_t selection_class,
                                    Reach reach, const Box& box, std::string_view routine) {
  const bool region = selection_class == 11;
  worker.polygons = region ? PALOPN3(name, subclass) : PALOPN(name);
  if (!worker.polygons && region) {
    // A region that cannot be opened is fatal, while a coverage gets no_polygons back. FATAL does
    // not come back, so the second message serves routines other than SELBOX.
    MESRTN(routine);
    if (routine == "SELBOX") FATAL("Could not open RPL file");
    FATAL("Could not open region PAL file");
  }
  if (!worker.polygons) return refuse("Cannot open PAL file.", BoxStatus::no_polygons);
  // The extent lets the callers settle a box that lies apart from the whole coverage without
  // testing a polygon.
  worker.extent = BOXGET(name);
  if (!worker.extent) return refuse("Cannot read BND file.", BoxStatus::no_input);
  worker.arcs = ARCOPN(name);
  if (!worker.arcs) return refuse("Cannot open ARC file.", BoxStatus::no_input);
  worker.total = PALREC(*worker.polygons);
  worker.bins = region ? BinKind::regions : BinKind::polygons;
  // A region subclass has no universe polygon, so its feature 1 is selected like the others.
  worker.universe_first = !region;
  const auto kind = region ? PolygonKind::region : PolygonKind::coverage;
  worker.passes = [&worker, kind, reach, box](std::int32_t n, Bitmap) {
    return polygon_in_box(*worker.polygons, kind, *worker.arcs, n, reach, box);
  };
  return std::nullopt;
}

std::optional<BoxStatus> open_arc_features(Worker& worker, std::string_view name,
                                           std::string_view subclass, std::int32_t selection_class,
                                           Reach reach, const Box& box) {
  // Indexed by the class code, of which 4, 7 and 8 arrive here; the other slots are fillers. The
  // text names the class asked for even when it is the ARC file that fails.
  static constexpr std::array<std::string_view, 9> failures = {"",
                                                               "",
                                                               "",
                                                               "",
                                                               "Cannot open Node file",
                                                               "",
                                                               "",
                                                               "Cannot open Section file",
                                                               "Cannot open Route file"};
  const auto failure = failures[static_cast<std::size_t>(selection_class)];
  // The bins used here are those of arcs, so the candidates are arc numbers and cannot stand for
  // nodes, sections or routes. Each feature is walked and its test gets the arc candidates.
  worker.walks_all = true;
  worker.bins = BinKind::arcs;
  worker.arcs = ARCOPN(name);
  if (!worker.arcs) return refuse(failure, BoxStatus::no_input);
  if (selection_class == 4) {
    worker.table = DABOAT(name, FeatureClass::node);
    if (!worker.table) return refuse(failure, BoxStatus::no_input);
    worker.total = record_count(*worker.table);
    worker.passes = [&worker, box](std::int32_t n, Bitmap candidates) {
      return node_in_box(*worker.table, *worker.arcs, candidates, n, box);
    };
    return std::nullopt;
  }
  worker.sections = SECOPN(name, subclass);
  if (!worker.sections) return refuse(failure, BoxStatus::no_input);
  if (selection_class == 7) {
    worker.total = SECREC(*worker.sections);
    worker.passes = [&worker, reach, box](std::int32_t n, Bitmap candidates) {
      return section_in_box(*worker.sections, *worker.arcs, candidates, n, reach, box);
    };
    return std::nullopt;
  }
  // Routes are numbered by the records of their table, which gives the total, while the test takes
  // their geometry from the sections and arcs.
  worker.table = DABOAT(name, FeatureClass::route, subclass);
  if (!worker.table) return refuse(failure, BoxStatus::no_input);
  worker.total = record_count(*worker.table);
  worker.passes = [&worker, reach, box](std::int32_t n, Bitmap candidates) {
    return route_in_box(*worker.sections, *worker.arcs, candidates, n, reach, box);
  };
  return std::nullopt;
}

/// Opens the class's files; the worker is filled unless a status comes back.
std::optional<BoxStatus> open_worker(Worker& worker, std::string_view name,
                                     std::int32_t selection_class, std::string_view subclass,
                                     Reach reach, const Box& box, std::string_view routine) {
  switch (selection_class) {
    case 1:
    case 2:
    case 6: return open_lines(worker, name, subclass, selection_class, reach, box);
    case 3:
    case 11: return open_areas(worker, name, subclass, selection_class, reach, box, routine);
    case 4:
    case 7:
    case 8: return open_arc_features(worker, name, subclass, selection_class, reach, box);
    default: MESRTN(routine); FATAL("%1% is not a recognized feature class code", selection_class);
  }
}

constexpr std::int32_t arc_class = 2;
constexpr std::int32_t node_class = 4;
/// The answer of `HIDINF` that tells whether hidden arcs are drawn in their own symbol.
constexpr std::int32_t hidden_symbol = 2;

/// Arcs and nodes are screened by the user identifier that their table holds, where it has one.
void open_screening(Worker& worker, std::string_view name, std::int32_t selection_class) {
  if (selection_class != arc_class && selection_class != node_class) return;
  worker.screened = selection_class;
  // An arc class without a table has no identifier item to read. Its arcs are still screened, by
  // their own numbers, because screened is set before this return.
  if (selection_class == arc_class && CFCEXI(name, FeatureClass::arc) != ClassState::with_table) {
    return;
  }
  const auto item = FATITM(DABZOR(name).name, IdentifierItem::user_id);
  auto opened = GETOPN(name, FeatureClass{selection_class}, item);
  if (opened) worker.identifiers = std::move(*opened);
}

/// Whether a feature is hidden from selecting: an arc only while hidden arcs are not drawn.
bool is_hidden(const Worker& worker, std::int32_t n) {
  if (worker.screened == 0) return false;
  // The feature's number stands unless a finite identifier can be read. With 40.7 stored for
  // feature 3, number 40 is looked up; with no readable value, 3 is.
  double identifier = n;
  if (worker.identifiers) {
    const auto value = GETVAL(**worker.identifiers, n);
    if (value && std::isfinite(*value)) identifier = std::trunc(*value);
  }
  using Limits = std::numeric_limits<std::int32_t>;
  // Converting a double outside the range of the integer type is undefined, so the value is held
  // to the limits before the cast.
  identifier = std::clamp<double>(identifier, Limits::min(), Limits::max());
  if (!HIDCHK(static_cast<std::int32_t>(identifier))) return false;
  return worker.screened == node_class || HIDINF(hidden_symbol) == 0;
}

/// What the bin index says of the box.
struct Candidates {
  Owned<Bitmap> bitmap;
  std::int32_t found = 0;
  // False when the index reports a total of zero. A found count of 0 then says nothing about the
  // box, and each feature has to be tested.
  bool usable = false;
};

Candidates candidates_of(std::string_view name, std::string_view subclass, BinKind kind,
                         const Box& box) {
  auto bins = channels::BINSL22(name, subclass, kind, box);
  return {.bitmap = std::move(bins.selected), .found = bins.count, .usable = bins.total != 0};
}

/// Every set bit of `bits` up to `last`, in order; `visit` may change the bitmap.
void each_bit(Bitmap bits, std::int32_t last, auto visit) {
  // The next bit is sought from n + 1 after the visit, so clearing bit n inside it does not upset
  // the walk.
  for (auto n = BITNXT(bits, 1); n != 0 && n <= last; n = BITNXT(bits, n + 1))
    visit(n);
}

/// The operator over every feature, as a walk of the set or of its complement.
void full_walk(const Worker& worker, std::int32_t op, Bitmap candidates) {
  auto& state = selcmn();
  const auto set = *state.bitmap;
  const auto total = worker.total;
  const auto universe = [&](std::int32_t n) { return worker.universe_first && n == 1; };
  if (op == 1) {
    for (std::int32_t n = 1; n <= total; ++n) {
      // The cheap checks come first, so that the geometry is read only for features that could
      // still be added.
      if (!BITGET(set, n) && !universe(n) && !is_hidden(worker, n) &&
          worker.passes(n, candidates)) {
        static_cast<void>(BITSET(set, n, true));
      }
    }
  } else {
    each_bit(set, total, [&](std::int32_t n) {
      // The universe polygon and hidden features count as failing for a reselect, which drops
      // them. An unselect does not screen them, so they leave the set only if they pass the box
      // test.
      const bool passes =
          op == 2 && (universe(n) || is_hidden(worker, n)) ? false : worker.passes(n, candidates);
      // Reselect clears the features that fail and unselect those that pass, so one comparison
      // serves both operators.
      if (passes == (op == 4)) static_cast<void>(BITSET(set, n, false));
    });
  }
  state.current.counts.selected = BITCNT(set, total);
}

/// The operator over the features whose bins meet the box.
void candidate_walk(const Worker& worker, std::int32_t op, Bitmap candidates) {
  auto& state = selcmn();
  const auto set = *state.bitmap;
  const auto total = worker.total;
  const auto universe = [&](std::int32_t n) { return worker.universe_first && n == 1; };
  // Failing candidates are cleared first and the rest are joined to the set, which is the second
  // argument and takes the result. With set {2}, candidates {2, 5, 7} and only 5 passing, the
  // candidates shrink to {5} and the set becomes {2, 5}. Feature 2 stays although it failed.
  if (op == 1) {
    each_bit(candidates, total, [&](std::int32_t n) {
      if (universe(n) || is_hidden(worker, n) || !worker.passes(n, candidates))
        static_cast<void>(BITSET(candidates, n, false));
    });
    static_cast<void>(BITOR(candidates, set));
  } else if (op == 2) {
    // Features whose bins miss the box cannot pass, so they leave the set here untested, and the
    // walk tests only what remains.
    static_cast<void>(BITAND(candidates, set));
    each_bit(set, total, [&](std::int32_t n) {
      if (universe(n) || is_hidden(worker, n) || !worker.passes(n, candidates))
        static_cast<void>(BITSET(set, n, false));
    });
  } else {
    // The set is copied because only features that pass may leave it. With set {2, 5, 9},
    // candidates {5, 9} and only 9 passing, doomed becomes {9}; inverted and intersected, it
    // leaves {2, 5}. Feature 2, outside the candidates, stays selected.
    const auto doomed = BITCRE();
    static_cast<void>(BITCPY(set, *doomed));
    static_cast<void>(BITAND(candidates, *doomed));
    each_bit(*doomed, total, [&](std::int32_t n) {
      if (!worker.passes(n, candidates)) static_cast<void>(BITSET(*doomed, n, false));
    });
    static_cast<void>(BITNOT(*doomed));
    static_cast<void>(BITAND(*doomed, set));
  }
  state.current.counts.selected = BITCNT(set, total);
}

void apply_operator(const Worker& worker, std::int32_t op, Candidates& found) {
  auto& state = selcmn();
  // With a usable index and no candidates, select and unselect have nothing to change, and only a
  // reselect must empty the set.
  if (worker.walks_all || !found.usable) {
    full_walk(worker, op, *found.bitmap);
  } else if (found.found > 0) {
    candidate_walk(worker, op, *found.bitmap);
  } else if (op == 2) {
    static_cast<void>(BITCLR(*state.bitmap));
    state.current.counts.selected = 0;
  }
}

bool changes(std::int32_t op) { return op == 1 || op == 2 || op == 4; }

/// Opens the class and makes its set current; the worker, or the status to return.
std::optional<BoxStatus> prepare(Worker& worker, std::string_view name,
                                 std::int32_t selection_class, std::string_view subclass,
                                 std::int32_t op, const Box& box, std::string_view routine) {
  // The sign carries the reach and the magnitude the operator: -2 is a reselect of features wholly
  // inside, 2 of those with some part inside.
  const auto reach = op < 0 ? Reach::inside : Reach::any_part;
  if (auto failed = open_worker(worker, name, selection_class, subclass, reach, box, routine)) {
    return failed;
  }
  if (SELRD2(name, selection_class, subclass, worker.total) != SelectStatus::ok) {
    return BoxStatus::no_input;
  }
  return std::nullopt;
}

}  // namespace

BoxOutcome SELBOX(std::string_view name, std::int32_t selection_class, std::string_view subclass,
                  std::int32_t op, const Box& box) {
  // The caller's box is const, so a copy is projected. The copy must be used from here on, for the
  // tests as well as the bins.
  auto projected = box;
  if (maps::VALMAP(5) == 3) {
    project::PRJDIR(project::Side::output);
    static_cast<void>(project::PRJBOX(projected));
    // The direction is set for the whole projection module, so it is put back to input once the
    // box is converted.
    project::PRJDIR(project::Side::input);
  }
  Worker worker;
  if (const auto failed =
          prepare(worker, name, selection_class, subclass, op, projected, "SELBOX")) {
    return {.status = *failed};
  }
  // This has to precede the walks, since without it screened stays 0 and no feature counts as
  // hidden.
  open_screening(worker, name, selection_class);
  auto& state = selcmn();
  const auto absolute = std::abs(op);
  // Only areas carry an extent. When it lies apart from the box, a reselect empties the set, other
  // operators leave its bits alone, and the count is taken again from the bitmap.
  const bool apart = worker.extent && BOXCMP(*worker.extent, projected) == BoxRelation::apart;
  if (apart && absolute == 2) static_cast<void>(BITCLR(*state.bitmap));
  if (apart) state.current.counts.selected = BITCNT(*state.bitmap, worker.total);
  if (!apart && changes(absolute)) {
    auto found = candidates_of(name, subclass, *worker.bins, projected);
    apply_operator(worker, absolute, found);
  }
  // The set is recorded even when the operator changed nothing.
  SELWRT();
  return {.counts = state.current.counts};
}

namespace {

/// The tests of `SELBX2`, their answers into `answers`; the set is only read.
void answer_walk(const Worker& worker, std::int32_t op, Candidates& found, Bitmap answers) {
  const auto set = *selcmn().bitmap;
  const auto total = worker.total;
  const auto universe = [&](std::int32_t n) { return worker.universe_first && n == 1; };
  // A select walks all features without the index and answers only for those not yet in the set.
  if (op == 1) {
    for (std::int32_t n = 1; n <= total; ++n) {
      if (!BITGET(set, n) && !universe(n) && worker.passes(n, *found.bitmap)) {
        static_cast<void>(BITSET(answers, n, true));
      }
    }
    return;
  }
  const bool narrowed = op == 2 && !worker.walks_all && found.usable;
  if (narrowed && found.found == 0) return;
  // The intersection goes into the candidates, the second argument, so the current set keeps its
  // bits. Swapping the arguments would change it.
  if (narrowed) static_cast<void>(BITAND(set, *found.bitmap));
  each_bit(narrowed ? *found.bitmap : set, total, [&](std::int32_t n) {
    if (op == 2 && universe(n)) return;
    // Reselect sets the bit of a passing feature and unselect clears it. For an unselect the
    // answers must therefore already hold the bits to be cleared.
    if (worker.passes(n, *found.bitmap)) static_cast<void>(BITSET(answers, n, op == 2));
  });
}

}  // namespace

BoxOutcome SELBX2(std::string_view name, std::int32_t selection_class, std::string_view subclass,
                  std::int32_t op, const Box& box, Bitmap answers) {
  Worker worker;
  if (const auto failed = prepare(worker, name, selection_class, subclass, op, box, "SLPBX22")) {
    return {.status = *failed};
  }
  const auto absolute = std::abs(op);
  const bool apart = worker.extent && BOXCMP(*worker.extent, box) == BoxRelation::apart;
  if (!apart && changes(absolute)) {
    auto found = candidates_of(name, subclass, *worker.bins, box);
    answer_walk(worker, absolute, found, answers);
  }
  // Bits that were in the answers before the call are counted too, as nothing here clears the
  // bitmap first.
  return {.counts = {BITCNT(answers, worker.total), selcmn().current.counts.total}};
}

}  // namespace zor::drawing::selections
