// The feature files of a coverage, a family of calls for each. channels.h has the contracts of the
// operations; an open or a create that fails gives an empty owner and says nothing.
//
//   auto arcs = ARCCRE(cover);
//   if (!arcs || !ARCWT(*arcs, arc)) return Status::failed;
//   return arcs.close();
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/vkfeat/features/channels.h"
#include "platform/vkfeat/layout/coverage_files.h"

namespace zor {

using ArcChannel = FeatureChannel<Arc>;
using LabelChannel = FeatureChannel<Label>;
using PolygonChannel = FeatureChannel<Polygon>;
using CentroidChannel = FeatureChannel<Centroid>;
using TicChannel = FeatureChannel<Tic>;
using AnnotationChannel = FeatureChannel<Annotation>;
using LinkChannel = FeatureChannel<Link>;
using RegionChannel = FeatureChannel<RegionMember>;
using PolygonSummaryChannel = FeatureChannel<PolygonSummary>;
using PointSummaryChannel = FeatureChannel<PointSummary>;

// Arcs.
Owned<ArcChannel> ARCOPN(std::string_view cover, FeatureAccess access = FeatureAccess::read);
Owned<ArcChannel> ARCCRE(std::string_view cover, FileVariant variant = FileVariant::current);
[[nodiscard]] bool ARCEXI(std::string_view cover);
inline constexpr auto& ARCRD = FeatureFile<Arc>::read_next;
inline constexpr auto& ARCRDR = FeatureFile<Arc>::read;
inline constexpr auto& ARCREW = FeatureFile<Arc>::rewind;
inline constexpr auto& ARCWT = FeatureFile<Arc>::append;
inline constexpr auto& ARCWTR = FeatureFile<Arc>::write;
inline constexpr auto& ARCREC = FeatureFile<Arc>::count;
inline constexpr auto& ARCSIZ = FeatureFile<Arc>::size;
inline constexpr auto& ARCCLS = FeatureFile<Arc>::close;

// Labels. Their numbers may have gaps.
Owned<LabelChannel> LABOPN(std::string_view cover, FeatureAccess access = FeatureAccess::read);
Owned<LabelChannel> LABCRE(std::string_view cover, FileVariant variant = FileVariant::current);
[[nodiscard]] bool LABEXI(std::string_view cover);
inline constexpr auto& LABRD = FeatureFile<Label>::read_next;
inline constexpr auto& LABRDR = FeatureFile<Label>::read;
inline constexpr auto& LABREW = FeatureFile<Label>::rewind;
inline constexpr auto& LABWT = FeatureFile<Label>::append;
inline constexpr auto& LABWTR = FeatureFile<Label>::write;
inline constexpr auto& LABREC = FeatureFile<Label>::count;
inline constexpr auto& LABSIZ = FeatureFile<Label>::size;
inline constexpr auto& LABCLS = FeatureFile<Label>::close;

// Polygons and the outlines of regions.
enum class PolygonFile {
  built = 1,        ///< real topology: record 1 is the universe
  preliminary = 2,  ///< outlines as an importer found them, in a file of their own
  history = 5,      ///< the history of the built polygons
};
Owned<PolygonChannel> PALOPN(std::string_view cover, PolygonFile which = PolygonFile::built,
                             FeatureAccess access = FeatureAccess::read);
Owned<PolygonChannel> PALCRE(std::string_view cover, PolygonFile which = PolygonFile::built);
Owned<PolygonChannel> PALOPN3(std::string_view cover, std::string_view region_subclass);
Owned<PolygonChannel> PALCRE3(std::string_view cover, std::string_view region_subclass,
                              FileVariant variant = FileVariant::current);
[[nodiscard]] bool PALEXI(std::string_view cover, PolygonFile which = PolygonFile::built);
/// Whether the region subclass has its file of outlines.
[[nodiscard]] bool PALEXI3(std::string_view cover, std::string_view region_subclass);
/// Succeeds when the file is gone, also when it was never there.
Status PALDEL(std::string_view cover, PolygonFile which);
// These take and give a polygon whole, however long its list is.
inline constexpr auto& PALRD = FeatureFile<Polygon>::read_next;
inline constexpr auto& PALRDR = FeatureFile<Polygon>::read;
inline constexpr auto& PALREW = FeatureFile<Polygon>::rewind;
inline constexpr auto& PALWT = FeatureFile<Polygon>::append;
inline constexpr auto& PALWTX = FeatureFile<Polygon>::write;
inline constexpr auto& PALREC = FeatureFile<Polygon>::count;
inline constexpr auto& PALSIZ = FeatureFile<Polygon>::size;
inline constexpr auto& PALCLS = FeatureFile<Polygon>::close;
/// One page of the polygon last read: its entries from `first_entry` (counted from 1) on.
FeatureRead PALRDM(PolygonChannel channel, std::size_t first_entry, Polygon& page);
/// Continues the polygon last written, which must end just before `first_entry`.
Status PALWTM(PolygonChannel channel, std::size_t first_entry, std::span<const PolygonArc> page);

// Centroids; record n belongs to polygon n.
Owned<CentroidChannel> CNTOPN(std::string_view cover, FeatureAccess access = FeatureAccess::read,
                              FileVariant variant = FileVariant::current);
Owned<CentroidChannel> CNTCRE(std::string_view cover, FileVariant variant = FileVariant::current);
Status CNTDEL(std::string_view cover);
/// Whether anything stands under the centroid file's name, a file or not: what stands there and
/// cannot be opened is an error, not a coverage without centroids.
[[nodiscard]] bool CNTEXI(std::string_view cover);
inline constexpr auto& CNTRD = FeatureFile<Centroid>::read_next;
inline constexpr auto& CNTRDR = FeatureFile<Centroid>::read;
inline constexpr auto& CNTWT = FeatureFile<Centroid>::append;
inline constexpr auto& CNTREC = FeatureFile<Centroid>::count;
inline constexpr auto& CNTCLS = FeatureFile<Centroid>::close;

// Tics. Every coverage has the file, and its reals have the coverage's precision.
Owned<TicChannel> TICOPN(std::string_view cover, FeatureAccess access = FeatureAccess::read);
[[nodiscard]] bool TICEXI(std::string_view cover);
inline constexpr auto& TICRD = FeatureFile<Tic>::read_next;
inline constexpr auto& TICRDR = FeatureFile<Tic>::read;
inline constexpr auto& TICREW = FeatureFile<Tic>::rewind;
inline constexpr auto& TICWT = FeatureFile<Tic>::append;
inline constexpr auto& TICREC = FeatureFile<Tic>::count;
inline constexpr auto& TICCLS = FeatureFile<Tic>::close;

// Annotation, one file for each subclass; the blank subclass is one of them.
Owned<AnnotationChannel> ANNOPN(std::string_view cover, std::string_view subclass,
                                FeatureAccess access = FeatureAccess::read);
Owned<AnnotationChannel> ANNCRE(std::string_view cover, std::string_view subclass,
                                FileVariant variant = FileVariant::current);
[[nodiscard]] bool ANNEXI(std::string_view cover, std::string_view subclass);
/// Appends an annotation. One whose id is 0 gets its record number as id.
Result<std::int32_t> ANNWT(AnnotationChannel channel, Annotation note);
inline constexpr auto& ANNRD = FeatureFile<Annotation>::read_next;
inline constexpr auto& ANNRDR = FeatureFile<Annotation>::read;
inline constexpr auto& ANNREW = FeatureFile<Annotation>::rewind;
inline constexpr auto& ANNREC = FeatureFile<Annotation>::count;
inline constexpr auto& ANNSIZ = FeatureFile<Annotation>::size;
inline constexpr auto& ANNCLS = FeatureFile<Annotation>::close;

// Links.
Owned<LinkChannel> LNKOPN(std::string_view cover, FeatureAccess access = FeatureAccess::read);
Owned<LinkChannel> LNKCRE(std::string_view cover);
[[nodiscard]] bool LNKEXI(std::string_view cover);
inline constexpr auto& LNKRD = FeatureFile<Link>::read_next;
inline constexpr auto& LNKRDR = FeatureFile<Link>::read;
inline constexpr auto& LNKWT = FeatureFile<Link>::append;
inline constexpr auto& LNKREC = FeatureFile<Link>::count;
inline constexpr auto& LNKSIZ = FeatureFile<Link>::size;
inline constexpr auto& LNKCLS = FeatureFile<Link>::close;

// Which polygons make up the regions of a subclass.
Owned<RegionChannel> RXPOPN(std::string_view cover, std::string_view subclass,
                            FeatureAccess access = FeatureAccess::read);
Owned<RegionChannel> RXPCRE(std::string_view cover, std::string_view subclass,
                            FileVariant variant = FileVariant::current);
[[nodiscard]] bool RXPEXI(std::string_view cover, std::string_view subclass);
inline constexpr auto& RXPRD = FeatureFile<RegionMember>::read;
inline constexpr auto& RXPWT = FeatureFile<RegionMember>::write;
inline constexpr auto& RXPADD = FeatureFile<RegionMember>::append;
inline constexpr auto& RXPREC = FeatureFile<RegionMember>::count;
inline constexpr auto& RXPCLS = FeatureFile<RegionMember>::close;

enum class RegionState { absent = 0, preliminary = 1, built = 2 };
/// A subclass is built when it has both its members and its outlines.
[[nodiscard]] RegionState RXPPRL(std::string_view cover, std::string_view subclass);

// The PRF file holds `PolygonSummary` or `PointSummary` records, in the coverage's precision.
template <class Summary>
Owned<FeatureChannel<Summary>> PRFOPN(std::string_view cover);
template <class Summary>
Owned<FeatureChannel<Summary>> PRFCRE(std::string_view cover);
Status PRFDEL(std::string_view cover);
template <class Summary>
FeatureRead PRFRDR(FeatureChannel<Summary> channel, std::int32_t number, Summary& summary) {
  return FeatureFile<Summary>::read(channel, number, summary);
}

// Counts. A coverage without the file counts 0; a damaged file gives nothing.
struct ArcCounts {
  std::int32_t arcs = 0;
  std::int64_t segments = 0;
  std::int32_t highest_node = 0;
};
[[nodiscard]] std::optional<ArcCounts> CNTARC(std::string_view cover);
/// As `CNTARC`, without the nodes.
[[nodiscard]] std::optional<ArcCounts> QKCNTA(std::string_view cover);
/// The labels that are there, gaps not counted.
[[nodiscard]] std::optional<std::int32_t> CNTLAB(std::string_view cover);

// The value forms.
inline auto arcopnC(std::string_view cover, FeatureAccess access) { return ARCOPN(cover, access); }
inline auto labopnC(std::string_view cover, FeatureAccess access) { return LABOPN(cover, access); }
inline auto ticopnC(std::string_view cover, FeatureAccess access) { return TICOPN(cover, access); }
inline auto annopnC(std::string_view cover, std::string_view name) { return ANNOPN(cover, name); }
inline auto rxpopnC(std::string_view cover, std::string_view name) { return RXPOPN(cover, name); }
[[nodiscard]] inline bool palexiC(std::string_view cover) { return PALEXI(cover); }
inline auto palcre3C(std::string_view cover, std::string_view subclass,
                     FileVariant variant = FileVariant::current) {
  return PALCRE3(cover, subclass, variant);
}
inline auto arccreC(std::string_view cover) { return ARCCRE(cover); }
inline constexpr auto& arcexiC = ARCEXI;
inline constexpr auto& arcrdrC = ARCRDR;
inline constexpr auto& arcwtC = ARCWT;
inline constexpr auto& arcrecC = ARCREC;
inline constexpr auto& arcclsC = ARCCLS;
inline auto labcreC(std::string_view cover) { return LABCRE(cover); }
inline constexpr auto& labrdrC = LABRDR;
inline constexpr auto& labwtC = LABWT;
inline constexpr auto& labwtrC = LABWTR;
inline constexpr auto& labclsC = LABCLS;
inline constexpr auto& ticexiC = TICEXI;
inline constexpr auto& ticrdC = TICRD;
inline constexpr auto& ticwtC = TICWT;
inline constexpr auto& ticclsC = TICCLS;
inline auto anncreC(std::string_view cover, std::string_view name) { return ANNCRE(cover, name); }
inline constexpr auto& annrdC = ANNRD;
inline constexpr auto& annwtC = ANNWT;
inline auto rxpcreC(std::string_view cover, std::string_view name) { return RXPCRE(cover, name); }
inline constexpr auto& rxpexiC = RXPEXI;
inline constexpr auto& rxprdC = RXPRD;

}  // namespace zor
