/*
 * Gives the coverage-level calls of feature_files.h their bodies: each turns a coverage name, a
 * kind of file and perhaps a subclass or variant into one path and hands it to `FeatureFile`. The
 * opens and creates run through the two templates `open` and `create`, which ask `CTYPE` for the
 * coverage's precision first and give an empty owner without it. The existence tests and deletions
 * must pick the same kind, subclass and variant as the opens, so polygon files share small mapping
 * helpers. The page calls and the counts at the end are built on the record operations and rely on
 * the channel's current record or on a full pass.
 */
#include "platform/vkfeat/features/feature_files.h"

#include <algorithm>
#include <filesystem>

#include "platform/vkfeat/layout/coverage_files.h"
#include "support/text.h"

namespace zor {
namespace {

using enum CoverageFile;

// The precision comes from the coverage and not from the caller, so a file cannot be read with
// reals of the wrong width by mistake. A coverage whose precision cannot be told gives an empty
// owner before any path is built.
template <class Record>
Owned<FeatureChannel<Record>> open(std::string_view cover, CoverageFile kind, FeatureAccess access,
                                   std::string_view subclass = {},
                                   FileVariant variant = FileVariant::current) {
  const auto precision = CTYPE(cover);
  if (!precision) return {};
  return FeatureFile<Record>::open(coverage_file(cover, kind, subclass, variant), access,
                                   *precision);
}

template <class Record>
Owned<FeatureChannel<Record>> create(std::string_view cover, CoverageFile kind,
                                     std::string_view subclass = {},
                                     FileVariant variant = FileVariant::current) {
  const auto precision = CTYPE(cover);
  // Returning here matters more than in `open`: `FeatureFile::create` replaces a file that has the
  // name, and this leaves it alone when the precision is unknown.
  if (!precision) return {};
  return FeatureFile<Record>::create(coverage_file(cover, kind, subclass, variant), *precision);
}

// Works as a pair with `variant_of`. Only preliminary outlines have a kind of their own; history
// shares the kind `polygons` with the built file and differs by its variant. So `history` becomes
// `polygons` with `FileVariant::history`, and `preliminary` becomes `preliminary_polygons` with
// `FileVariant::current`. Passing one without the other would make history name the built
// polygons.
CoverageFile file_of(PolygonFile which) {
  return which == PolygonFile::preliminary ? preliminary_polygons : polygons;
}

FileVariant variant_of(PolygonFile which) {
  return which == PolygonFile::history ? FileVariant::history : FileVariant::current;
}

/// The blank subclass cannot have "pal.adf", which holds the coverage's own polygons.
std::string_view outline_name(std::string_view subclass) {
  // Every call here that names a region's outlines goes through this, `RXPPRL` included, so that
  // all of them mean the same file. The result may be a view of the argument and lives no longer
  // than that.
  return is_blank(subclass) ? "(blank)" : subclass;
}

}  // namespace

Owned<ArcChannel> ARCOPN(std::string_view cover, FeatureAccess access) {
  return open<Arc>(cover, arcs, access);
}
Owned<ArcChannel> ARCCRE(std::string_view cover, FileVariant variant) {
  return create<Arc>(cover, arcs, {}, variant);
}
bool ARCEXI(std::string_view cover) { return has_coverage_file(cover, arcs); }

Owned<LabelChannel> LABOPN(std::string_view cover, FeatureAccess access) {
  return open<Label>(cover, labels, access);
}
Owned<LabelChannel> LABCRE(std::string_view cover, FileVariant variant) {
  return create<Label>(cover, labels, {}, variant);
}
bool LABEXI(std::string_view cover) { return has_coverage_file(cover, labels); }

Owned<PolygonChannel> PALOPN(std::string_view cover, PolygonFile which, FeatureAccess access) {
  return open<Polygon>(cover, file_of(which), access, {}, variant_of(which));
}
Owned<PolygonChannel> PALCRE(std::string_view cover, PolygonFile which) {
  return create<Polygon>(cover, file_of(which), {}, variant_of(which));
}
Owned<PolygonChannel> PALOPN3(std::string_view cover, std::string_view region_subclass) {
  return open<Polygon>(cover, polygons, FeatureAccess::read, outline_name(region_subclass));
}
Owned<PolygonChannel> PALCRE3(std::string_view cover, std::string_view region_subclass,
                              FileVariant variant) {
  return create<Polygon>(cover, polygons, outline_name(region_subclass), variant);
}
bool PALEXI3(std::string_view cover, std::string_view region_subclass) {
  return has_coverage_file(cover, polygons, outline_name(region_subclass));
}
bool PALEXI(std::string_view cover, PolygonFile which) {
  return has_coverage_file(cover, file_of(which), {}, variant_of(which));
}
Status PALDEL(std::string_view cover, PolygonFile which) {
  return remove_coverage_file(cover, file_of(which), {}, variant_of(which));
}

// The page is cut from a full read each time, by number, so the place in the sequence stays and
// the same polygon can be paged on. A caller raises `first_entry` by the page size until it gets
// `end`.
FeatureRead PALRDM(PolygonChannel channel, std::size_t first_entry, Polygon& page) {
  const FeatureRead outcome = PALRDR(channel, FeatureFile<Polygon>::current(channel), page);
  if (outcome != FeatureRead::ok) return outcome;
  // Must come before the erase: a `first_entry` of 0 would wrap around in the subtraction, and one
  // past the list would erase beyond its end.
  if (first_entry < 1 || first_entry > page.arcs.size()) return FeatureRead::end;
  // With 5 entries and `first_entry` 3, the first 2 go and entries 3 to 5 move to the front.
  page.arcs.erase(page.arcs.begin(),
                  page.arcs.begin() + static_cast<std::ptrdiff_t>(first_entry - 1));
  // The minimum keeps a short last page short; a plain resize to the page size would fill it up
  // with blank entries.
  page.arcs.resize(std::min(page.arcs.size(), Polygon::page_size));
  return FeatureRead::ok;
}

// Reads the whole polygon back, adds the page and replaces the record under its number. That
// number stays the current one, so the next page can follow directly.
Status PALWTM(PolygonChannel channel, std::size_t first_entry, std::span<const PolygonArc> page) {
  const std::int32_t number = FeatureFile<Polygon>::current(channel);
  Polygon polygon;
  // After 4 stored entries only a `first_entry` of 5 is taken. A page sent twice or out of order
  // is refused before anything is written.
  if (PALRDR(channel, number, polygon) != FeatureRead::ok ||
      first_entry != polygon.arcs.size() + 1) {
    return Status::failed;
  }
  polygon.arcs.insert(polygon.arcs.end(), page.begin(), page.end());
  return PALWTX(channel, number, polygon);
}

Owned<CentroidChannel> CNTOPN(std::string_view cover, FeatureAccess access, FileVariant variant) {
  return open<Centroid>(cover, centroids, access, {}, variant);
}
Owned<CentroidChannel> CNTCRE(std::string_view cover, FileVariant variant) {
  return create<Centroid>(cover, centroids, {}, variant);
}
Status CNTDEL(std::string_view cover) { return remove_coverage_file(cover, centroids); }
bool CNTEXI(std::string_view cover) {
  const auto path = coverage_file(cover, centroids);
  std::error_code error;
  // `symlink_status` looks at the name itself, so a link whose target is gone still counts as
  // there. The error code keeps a failed lookup from throwing.
  return !path.empty() && std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

Owned<TicChannel> TICOPN(std::string_view cover, FeatureAccess access) {
  // `open` asks `CTYPE` again and gives an empty owner when there is no precision, so the fallback
  // only completes the argument and opens nothing.
  return open<Tic>(cover, tic_file(CTYPE(cover).value_or(Precision::double_)), access);
}
// Every coverage has its tic file, so a coverage whose precision can be told counts as having one;
// the file itself is not looked up here.
bool TICEXI(std::string_view cover) { return CTYPE(cover).has_value(); }

Owned<AnnotationChannel> ANNOPN(std::string_view cover, std::string_view subclass,
                                FeatureAccess access) {
  return open<Annotation>(cover, annotation, access, subclass);
}
Owned<AnnotationChannel> ANNCRE(std::string_view cover, std::string_view subclass,
                                FileVariant variant) {
  return create<Annotation>(cover, annotation, subclass, variant);
}
bool ANNEXI(std::string_view cover, std::string_view subclass) {
  return has_coverage_file(cover, annotation, subclass);
}
Result<std::int32_t> ANNWT(AnnotationChannel channel, Annotation note) {
  // `append` writes behind the highest record, so the count taken before it, plus 1, is the number
  // to come: after 7 records the id is 8. An id other than 0 is kept, even when it differs from
  // the record number.
  if (note.id == 0) note.id = ANNREC(channel) + 1;
  return FeatureFile<Annotation>::append(channel, note);
}

Owned<LinkChannel> LNKOPN(std::string_view cover, FeatureAccess access) {
  return open<Link>(cover, links, access);
}
Owned<LinkChannel> LNKCRE(std::string_view cover) { return create<Link>(cover, links); }
bool LNKEXI(std::string_view cover) { return has_coverage_file(cover, links); }

Owned<RegionChannel> RXPOPN(std::string_view cover, std::string_view subclass,
                            FeatureAccess access) {
  return open<RegionMember>(cover, region_members, access, subclass);
}
Owned<RegionChannel> RXPCRE(std::string_view cover, std::string_view subclass,
                            FileVariant variant) {
  return create<RegionMember>(cover, region_members, subclass, variant);
}
bool RXPEXI(std::string_view cover, std::string_view subclass) {
  return has_coverage_file(cover, region_members, subclass);
}
// Goes by the presence of the two files alone and reads neither. The members go by the subclass as
// given, the outlines by `outline_name`.
RegionState RXPPRL(std::string_view cover, std::string_view subclass) {
  const bool has_members = RXPEXI(cover, subclass);
  const bool has_outlines = has_coverage_file(cover, polygons, outline_name(subclass));
  if (has_members && has_outlines) return RegionState::built;
  return has_members || has_outlines ? RegionState::preliminary : RegionState::absent;
}

template <class Summary>
Owned<FeatureChannel<Summary>> PRFOPN(std::string_view cover) {
  return open<Summary>(cover, summaries, FeatureAccess::read);
}
template <class Summary>
Owned<FeatureChannel<Summary>> PRFCRE(std::string_view cover) {
  return create<Summary>(cover, summaries);
}
// The header only declares these templates, so other sources can link just the summary types
// instantiated here. A new type needs its own pair of lines.
template Owned<PolygonSummaryChannel> PRFOPN<PolygonSummary>(std::string_view);
template Owned<PolygonSummaryChannel> PRFCRE<PolygonSummary>(std::string_view);
template Owned<PointSummaryChannel> PRFOPN<PointSummary>(std::string_view);
template Owned<PointSummaryChannel> PRFCRE<PointSummary>(std::string_view);
Status PRFDEL(std::string_view cover) { return remove_coverage_file(cover, summaries); }

std::optional<ArcCounts> CNTARC(std::string_view cover) {
  ArcCounts counts;
  const auto count = [&](const Arc& arc) {
    ++counts.arcs;
    // An arc of 5 points has 4 segments.
    counts.segments += std::ssize(arc.points) - 1;
    counts.highest_node = std::max({counts.highest_node, arc.from_node, arc.to_node});
  };
  // The existence test separates no file, which leaves the counts at 0, from a file that fails
  // partway, whose partial counts are dropped. The temporary owner lives until the whole condition
  // is evaluated, so the channel stays open during the visit.
  if (ARCEXI(cover) && visit_records(*ARCOPN(cover), count) != Status::ok) return std::nullopt;
  return counts;
}

// Makes the same full pass as `CNTARC`, so it saves no reading.
std::optional<ArcCounts> QKCNTA(std::string_view cover) {
  auto counts = CNTARC(cover);
  if (counts) counts->highest_node = 0;
  return counts;
}

// Counts the records visited because `LABREC` gives the highest number: labels 1, 2 and 5 count 3
// here, but 5 there.
std::optional<std::int32_t> CNTLAB(std::string_view cover) {
  std::int32_t count = 0;
  if (LABEXI(cover) &&
      visit_records(*LABOPN(cover), [&](const Label&) { ++count; }) != Status::ok) {
    return std::nullopt;
  }
  return count;
}

}  // namespace zor
