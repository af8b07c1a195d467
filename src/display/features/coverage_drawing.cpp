#include "display/features/coverage_drawing.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <unordered_set>
#include <vector>

#include "display/features/feature_marks.h"
#include "display/kernel/entry.h"
#include "display/maps/conversions.h"
#include "display/maps/marker_edits.h"
#include "display/selections/selection_state.h"
#include "platform/vkbase/break_checks.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/layout/coverage_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/text.h"
#include "zorlib/attributes/attribute_channel.h"
#include "zorlib/libraries/library_calls.h"

namespace zor::drawing::features {

using selections::QSELCT;
using selections::SELGET;
using selections::SELMEM;
using selections::SELNXT;
namespace {

constexpr float plot_file_writer = 1039;

/// What the selection gate answers for a drawing.
struct Gate {
  bool restricted = false;
  bool nothing = false;
};

/// Arcs and label points follow the selection whenever there is a population; the other classes
/// only when it selects less than all of it.
enum class Restriction { any_population, partial };

[[nodiscard]] Gate gate_of(SelectionCounts counts, Restriction rule) {
  const bool restricted =
      counts.total >= 1 && (rule == Restriction::any_population || counts.selected != counts.total);
  return {restricted, restricted && counts.selected == 0};
}

[[nodiscard]] std::array<double, 4> box_of(const Box& b) {
  return {b.xmin, b.ymin, b.xmax, b.ymax};
}

/// Reads the features of a file in order, or the selected ones by number, and visits each; stops
/// at the break, or where `visit` answers false. False when a record that cannot be read ended it.
template <class Record, class Visit>
[[nodiscard]] bool read_features(Handle<FeatureFile<Record>> file, bool restricted, Record& record,
                                 Visit&& visit) {
  std::int32_t number = 0;
  while (!qbreakC()) {
    FeatureRead read = FeatureRead::ok;
    if (restricted) {
      number = SELNXT();
      if (number == 0) return true;
      read = FeatureFile<Record>::read(file, number, record);
      if (read == FeatureRead::end || read == FeatureRead::gap) continue;
    } else {
      read = FeatureFile<Record>::read_next(file, number, record);
      if (read == FeatureRead::end) return true;
    }
    if (read != FeatureRead::ok) return false;
    if (!visit(number, record)) return true;
  }
  return true;
}

/// Draws every arc of the file in order with the current symbol, as `FDWARC` mode 0 does.
[[nodiscard]] DrawingStatus draw_arcs(ArcChannel arcs, bool restricted, FeatureMode mode) {
  ArcLines lines;
  Arc arc;
  const bool read = read_features(arcs, restricted, arc, [&](std::int32_t, const Arc& a) {
    if (!maps::CVIS(box_of(BOXFD2(a.points)))) return true;
    bool hidden = HIDCHK(a.user_id);
    if (mode != FeatureMode::numbers) hidden = lines.draw(a);
    if (mode != FeatureMode::symbols) lines.number(a, hidden);
    return true;
  });
  return read ? DrawingStatus::ok : DrawingStatus::arc_access;
}

/// The arcs of a set of polygons or regions, each once, by number.
class MarkedArcs {
 public:
  explicit MarkedArcs(std::int32_t arc_count) : marks_(as_count(arc_count) + 1, false) {}
  /// Marks the arcs of the polygon; numbers the arc file cannot hold mark nothing.
  void mark(const Polygon& polygon) {
    for (const PolygonArc& entry : polygon.arcs) {
      const auto a = static_cast<std::size_t>(std::abs(static_cast<std::int64_t>(entry.arc)));
      if (a >= 1 && a < marks_.size()) marks_[a] = true;
    }
  }
  /// Draws the marked arcs in ascending number.
  [[nodiscard]] DrawingStatus draw(ArcChannel arcs) const {
    ArcLines lines;
    Arc arc;
    for (std::size_t a = 1; a < marks_.size() && !qbreakC(); ++a) {
      if (!marks_[a]) continue;
      if (ARCRDR(arcs, static_cast<std::int32_t>(a), arc) != FeatureRead::ok)
        return DrawingStatus::arc_access;
      static_cast<void>(lines.draw(arc));
    }
    return DrawingStatus::ok;
  }

 private:
  std::vector<bool> marks_;
};

/// Marks the arcs of the visible polygons of a polygon file, all or the selected ones; false
/// when a polygon cannot be read.
[[nodiscard]] bool mark_polygons(PolygonChannel polygons, bool restricted, MarkedArcs& marked) {
  Polygon polygon;
  return read_features(polygons, restricted, polygon, [&](std::int32_t, const Polygon& p) {
    if (maps::CVIS(box_of(p.box))) marked.mark(p);
    return true;
  });
}

/// The attribute channels a node drawing reads: the angle of each marker and the identifier
/// shown in place of the node number.
struct NodeValues {
  std::optional<AttributeChannel> angle;
  std::optional<AttributeChannel> identifier;

  [[nodiscard]] bool any() const { return angle || identifier; }
};

/// Opens what the mode and the angle item ask for; none, with the message, when an asked channel
/// cannot be opened.
[[nodiscard]] std::optional<NodeValues> open_node_values(std::string_view cover, std::int32_t mode,
                                                         std::string_view angle_item) {
  NodeValues values;
  const bool angled = !is_blank(angle_item);
  if (mode < 0 && !angled) return values;
  const bool table = DABEAT(cover, FeatureClass::node);
  if (angled) {
    auto opened = GETOPN(cover, FeatureClass::node, angle_item);
    if (!opened) {
      NONFTL("Unable to open NAT file.");
      return std::nullopt;
    }
    values.angle = std::move(*opened);
  }
  if (table && mode >= 0) {
    const auto item = FATITM(DABZOR(cover).name, IdentifierItem::user_id);
    auto opened = GETOPN(cover, FeatureClass::node, item);
    if (!opened) {
      NONFTL("Unable to open NAT file.");
      return std::nullopt;
    }
    values.identifier = std::move(*opened);
  }
  return values;
}

/// A channel's value for a record, or `otherwise` where it has none.
[[nodiscard]] double value_of(const std::optional<AttributeChannel>& channel, std::int32_t record,
                              double otherwise) {
  if (!channel) return otherwise;
  return GETVAL(**channel, record).value_or(otherwise);
}

[[nodiscard]] MarkMode node_mode(std::int32_t mode) {
  return mode < 0 ? MarkMode::marker_and_bare_number : static_cast<MarkMode>(mode);
}

/// Draws the nodes at the two ends of every arc, each numbered node once.
class NodeWalk {
 public:
  NodeWalk(bool restricted, std::int32_t mode, const NodeValues& values)
      : restricted_(restricted), mode_(node_mode(mode)), values_(values) {}

  /// False for a node numbered 0 or less where an attribute would have to be read for it.
  [[nodiscard]] bool draw(std::int32_t node, Point at) {
    if (node <= 0) {
      if (values_.any()) return false;
      maps::CMKROT(0);
      if (!HIDCHK(node)) ADWNOD(at.x, at.y, node, mode_);
      return true;
    }
    if (!drawn_.insert(node).second) return true;
    if (restricted_ && !QSELCT(node)) return true;
    const auto shown =
        static_cast<std::int32_t>(std::trunc(value_of(values_.identifier, node, node)));
    maps::CMKROT(static_cast<float>(value_of(values_.angle, node, 0)));
    if (!HIDCHK(shown)) ADWNOD(at.x, at.y, shown, mode_);
    return true;
  }

 private:
  bool restricted_;
  MarkMode mode_;
  const NodeValues& values_;
  std::unordered_set<std::int32_t> drawn_;
};

}  // namespace

DrawingStatus FDWARC(std::string_view cover, FeatureMode mode) {
  if (VALOF(1) == plot_file_writer && FDWARP(WalkClass::arcs, cover, mode) == DrawingStatus::ok) {
    return DrawingStatus::ok;
  }
  const auto gate = gate_of(SELGET(cover, -2), Restriction::any_population);
  if (gate.nothing) return DrawingStatus::ok;
  const auto arcs = ARCOPN(cover);
  if (!arcs) return DrawingStatus::no_arc_file;
  return draw_arcs(*arcs, gate.restricted, mode);
}

DrawingStatus FDWPOL(std::string_view cover) {
  if (VALOF(1) == plot_file_writer &&
      FDWARP(WalkClass::polygons, cover, FeatureMode::symbols) == DrawingStatus::ok) {
    return DrawingStatus::ok;
  }
  const auto gate = gate_of(SELGET(cover, -3), Restriction::partial);
  if (gate.nothing) return DrawingStatus::ok;
  if (!gate.restricted) {
    if (!PALEXI(cover)) return DrawingStatus::no_polygon_file;
    const auto arcs = ARCOPN(cover);
    if (!arcs) return DrawingStatus::no_arc_file;
    return draw_arcs(*arcs, false, FeatureMode::symbols);
  }
  const auto polygons = PALOPN(cover);
  if (!polygons) return DrawingStatus::no_polygon_file;
  const auto arcs = ARCOPN(cover);
  if (!arcs) return DrawingStatus::no_arc_file;
  MarkedArcs marked(ARCREC(*arcs));
  if (!mark_polygons(*polygons, true, marked)) return DrawingStatus::no_polygon_file;
  return marked.draw(*arcs);
}

DrawingStatus FDWREG(std::string_view cover, std::string_view subclass) {
  const auto gate = gate_of(SELMEM(cover, -11, subclass), Restriction::partial);
  if (gate.nothing) return DrawingStatus::ok;
  if (RXPPRL(cover, subclass) != RegionState::built) return DrawingStatus::not_polygon_regions;
  const auto regions = PALOPN3(cover, subclass);
  if (!regions) return DrawingStatus::no_polygon_file;
  const auto arcs = ARCOPN(cover);
  if (!arcs) return DrawingStatus::no_arc_file;
  MarkedArcs marked(ARCREC(*arcs));
  // What was marked before an unreadable region is drawn all the same.
  const bool read = mark_polygons(*regions, gate.restricted, marked);
  const auto drawn = marked.draw(*arcs);
  return read ? drawn : DrawingStatus::no_polygon_file;
}

DrawingStatus FDWNOD(std::string_view cover, std::int32_t mode, std::string_view angle_item) {
  const auto gate = gate_of(SELGET(cover, -4), Restriction::partial);
  if (gate.nothing) return DrawingStatus::ok;
  const auto arcs = ARCOPN(cover);
  if (!arcs) return DrawingStatus::no_arc_file;
  const auto values = open_node_values(cover, mode, angle_item);
  if (!values) return DrawingStatus::ok;
  NodeWalk nodes(gate.restricted, mode, *values);
  Arc arc;
  bool related = true;
  const bool read = read_features(*arcs, false, arc, [&](std::int32_t, const Arc& a) {
    if (a.points.empty()) return true;
    related = nodes.draw(a.from_node, a.points.front()) && nodes.draw(a.to_node, a.points.back());
    return related;
  });
  maps::CMKROT(0);
  if (!related) {
    NONFTL("Bad ARC-NODE relationship encountered.");
    return DrawingStatus::bad_arc_node;
  }
  return read ? DrawingStatus::ok : DrawingStatus::arc_access;
}

DrawingStatus FDWPNT(std::string_view cover, FeatureMode mode) {
  const auto gate = gate_of(SELGET(cover, -1), Restriction::any_population);
  if (gate.nothing) return DrawingStatus::ok;
  const auto labels = LABOPN(cover);
  if (!labels) return DrawingStatus::no_label_file;
  Label label;
  const auto marks = static_cast<MarkMode>(mode);
  const bool read =
      read_features(*labels, gate.restricted, label, [&](std::int32_t, const Label& l) {
        const auto& p = l.point;
        if (maps::CVIS({p.x, p.y, p.x, p.y})) ADWLAB(l.user_id, p, l.extent, marks);
        return true;
      });
  return read ? DrawingStatus::ok : DrawingStatus::label_access;
}

}  // namespace zor::drawing::features
