/*
 * Reads and writes the small files that describe a coverage as a whole, its boundary, tolerances
 * and edit masks, and works out extents from its arcs and labels. `read_all` and `update` do the
 * file work for all three kinds. `EXTCOV` joins the two halves: `BOXCOV` computes the box and
 * `store_boundary` writes it and sees that the boundary has a table.
 */
#include "platform/vkfeat/coverage/properties.h"

#include <algorithm>
#include <limits>

#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/layout/coverage_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"

namespace zor {
namespace {

/// Every record of a small file; none when the file is missing.
template <class Record>
std::optional<std::vector<Record>> read_all(std::string_view cover, CoverageFile kind) {
  // Nothing means no coverage or a failed read, while an empty list means no file or no records.
  // `BOXGET`, `TOLGET` and `is_damaged_mask_file` rest on that difference.
  if (!CEXIST(cover)) return std::nullopt;
  std::vector<Record> all;
  if (!has_coverage_file(cover, kind)) return all;
  const auto file = FeatureFile<Record>::open(coverage_file(cover, kind));
  const auto keep = [&](const Record& record) { all.push_back(record); };
  return visit_records(*file, keep) == Status::ok ? std::optional(all) : std::nullopt;
}

/// Writes records by number, into a file that is created if need be.
template <class Record>
Status update(std::string_view cover, CoverageFile kind, std::span<const Record> records,
              auto number_of) {
  if (!CEXIST(cover)) return Status::failed;
  const std::string path = coverage_file(cover, kind);
  auto file = has_coverage_file(cover, kind)
                  ? FeatureFile<Record>::open(path, FeatureAccess::update)
                  : FeatureFile<Record>::create(path);
  const auto written = [&](const Record& record) {
    // Each record goes to the place its number gives, so records that are not passed keep what the
    // file holds.
    return FeatureFile<Record>::write(*file, number_of(record), record) == Status::ok;
  };
  return file && std::ranges::all_of(records, written) ? file.close() : Status::failed;
}

/// The length of y that the masks cover along the strip from `left` to `right`.
double covered_height(std::span<const EditMask> masks_by_ymin, double left, double right) {
  // Needs the masks in order of ymin, so that one pass can count overlaps once. Masks over y 0 to
  // 4 and 2 to 6 add 4 and then 6 - 4 = 2, which makes 6.
  double height = 0.0;
  double reached = std::numeric_limits<double>::lowest();
  for (const auto& [box] : masks_by_ymin) {
    // Skips masks that do not span the whole strip, and those that end at or below the height
    // already counted.
    if (box.xmin > left || box.xmax < right || box.ymax <= reached) continue;
    height += box.ymax - std::max(box.ymin, reached);
    reached = box.ymax;
  }
  return height;
}

}  // namespace

std::optional<Box> BOXGET(std::string_view cover) {
  const auto boxes = read_all<Box>(cover, CoverageFile::boundary);
  if (!boxes) return std::nullopt;
  if (!boxes->empty()) return boxes->front();
  // The file is written whole with its one box, so a file without one has been cut short.
  if (has_coverage_file(cover, CoverageFile::boundary)) return std::nullopt;
  // A coverage whose boundary was never stored has the default box, which is no failure.
  return Box{};
}

Status BOXSET(std::string_view cover, const Box& box) {
  return update(cover, CoverageFile::boundary, std::span(&box, 1), [](const Box&) { return 1; });
}

std::optional<Box> BOXARC(std::string_view cover) {
  Box box;
  const auto add = [&](const Arc& arc) { box.add(BOXFD2(arc.points)); };
  return visit_records(*ARCOPN(cover), add) == Status::ok ? std::optional(box) : std::nullopt;
}

std::optional<Box> BOXLB(std::string_view cover) {
  Box box;
  const auto add = [&](const Label& label) { box.add(label.point); };
  return visit_records(*LABOPN(cover), add) == Status::ok ? std::optional(box) : std::nullopt;
}

std::optional<Box> BOXCOV(std::string_view cover) {
  // A missing file contributes the default box that the scans also start from; a file that is
  // there but cannot be read makes the whole result nothing.
  auto arcs = ARCEXI(cover) ? BOXARC(cover) : Box{};
  const auto labels = LABEXI(cover) ? BOXLB(cover) : Box{};
  if (!CEXIST(cover) || !arcs || !labels) return std::nullopt;
  arcs->add(*labels);
  return arcs;
}

Status store_boundary(std::string_view cover, const Box& box) {
  if (BOXSET(cover, box) != Status::ok) return Status::failed;
  // An existing table is left alone, and only a missing one is created.
  if (DABEAT(cover, FeatureClass::boundary)) return Status::ok;
  Table table = DABCAT(cover, FeatureClass::boundary);
  return table ? table.close() : Status::failed;
}

Status EXTCOV(std::string_view cover) {
  const auto box = BOXCOV(cover);
  return box ? store_boundary(cover, *box) : Status::failed;
}

std::optional<Tolerances> TOLGET(std::string_view cover) {
  const auto stored = read_all<Tolerance>(cover, CoverageFile::tolerances);
  if (!stored) return std::nullopt;
  Tolerances tolerances;
  for (std::size_t i = 0; i < tolerances.all.size(); ++i) {
    // Codes start at 1, so index 0 holds code 1. Tolerances that the file lacks still carry their
    // code.
    tolerances.all[i].code = static_cast<ToleranceCode>(i + 1);
  }
  for (const Tolerance& tolerance : *stored) {
    tolerances.all.at(static_cast<std::size_t>(tolerance.code) - 1) = tolerance;
  }
  return tolerances;
}

Status TOLSET(std::string_view cover, std::span<const Tolerance> tolerances) {
  // The code is the record number, so setting one tolerance leaves the others as stored.
  return update(cover, CoverageFile::tolerances, tolerances, [](const Tolerance& tolerance) {
    return static_cast<std::int32_t>(tolerance.code);
  });
}

std::optional<std::vector<EditMask>> MSKRD(std::string_view cover) {
  auto masks = read_all<EditMask>(cover, CoverageFile::edit_masks);
  // No masks and a failed read look alike here; `is_damaged_mask_file` tells them apart.
  return masks && !masks->empty() ? masks : std::nullopt;
}

bool is_damaged_mask_file(std::string_view cover) {
  return CEXIST(cover) && !read_all<EditMask>(cover, CoverageFile::edit_masks);
}

// The area of the union, with overlaps counted once, summed over vertical strips between
// neighbouring x edges. Squares from (0,0) to (4,4) and from (2,2) to (6,6) have edges 0, 2, 4, 6
// and strips of 2*4, 2*6 and 2*4, in all 28, which is 16 + 16 - 4.
double MSKSIZ(std::span<const EditMask> masks) {
  std::vector<EditMask> sorted;
  std::vector<double> edges;
  for (const EditMask& mask : masks) {
    // Written as a negation so that a box with a NaN side is dropped along with empty ones; NaN
    // would upset the sorting.
    if (!(mask.box.xmin < mask.box.xmax && mask.box.ymin < mask.box.ymax)) continue;
    sorted.push_back(mask);
    edges.insert(edges.end(), {mask.box.xmin, mask.box.xmax});
  }
  std::ranges::sort(sorted, {}, [](const EditMask& mask) { return mask.box.ymin; });
  std::ranges::sort(edges);

  double area = 0.0;
  for (std::size_t i = 1; i < edges.size(); ++i) {
    // No mask begins or ends inside a strip, so each spans it wholly or not at all. Equal edges
    // give a width of zero and add nothing.
    area += (edges[i] - edges[i - 1]) * covered_height(sorted, edges[i - 1], edges[i]);
  }
  return area;
}

}  // namespace zor
