#include "platform/vkfeat/coverage/construction.h"

#include <utility>

namespace zor {
namespace {

struct Construction {
  ArcChannel arcs;
  LabelChannel labels;
  Arc arc;  ///< kept from one `PUTLIN` to the next for its capacity
};

Construction construction;

}  // namespace

Status COVCRE(std::string_view cover) {
  // A construction that an error cut short; its coverage has been removed since.
  static_cast<void>(COVCLS());
  auto arcs = ARCCRE(cover);
  auto labels = LABCRE(cover);
  if (!arcs || !labels) return Status::failed;
  construction.arcs = arcs.release();
  construction.labels = labels.release();
  return Status::ok;
}

Result<std::int32_t> PUTLIN(std::int32_t user_id, std::span<const Point> points) {
  construction.arc.user_id = user_id;
  construction.arc.points.assign(points.begin(), points.end());
  return ARCWT(construction.arcs, construction.arc);
}

Result<std::int32_t> PUTPNT(std::int32_t user_id, Point point) { return PUTLAB(user_id, 0, point); }

Result<std::int32_t> PUTLAB(std::int32_t user_id, std::int32_t polygon, Point point) {
  return LABWT(construction.labels, Label::at(user_id, polygon, point));
}

ArcChannel COVINF() { return construction.arcs; }

Status COVCLS() {
  const Status arcs = Owned(std::exchange(construction.arcs, {})).close();
  const Status labels = Owned(std::exchange(construction.labels, {})).close();
  return arcs == Status::ok ? labels : arcs;
}

}  // namespace zor
