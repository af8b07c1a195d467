#include "app/slfbridge/export/export.h"

#include <cmath>

#include "app/slfbridge/export/block_writer.h"
#include "app/slfbridge/export/feature_blocks.h"
#include "app/slfbridge/export/header_file.h"
#include "app/slfbridge/export/index.h"
#include "app/slfbridge/export/segment_blocks.h"
#include "app/slfbridge/export/text_blocks.h"
#include "app/slfbridge/format/coordinates.h"
#include "app/slfbridge/format/failure.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/scratch.h"
#include "platform/vkbase/staging.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/catalog.h"
#include "support/rollback.h"

namespace zor::slf {
namespace {

std::string resolved(std::string_view name) { return ANAME(name, PathCode::optional_file); }

Sources existing_coverages(const ExportRequest& request) {
  Sources sources{.area_cover = resolved(request.area_cover),
                  .point_cover = resolved(request.point_cover),
                  .line_cover = resolved(request.line_cover)};
  if (sources.covers().empty()) fail(" At least one coverage must be specified.");
  for (const std::string_view cover : sources.covers()) {
    if (!CEXIST(cover)) fail(" %1% does not exist", cover);
  }
  return sources;
}

/// Whether `cover` has a code table for `kind`, in which case its conversion is announced.
bool offers(std::string_view cover, FeatureKind kind, std::string_view announcement) {
  const TableName codes = DABZOR(cover).with_extension(tables_of(kind).codes);
  if (!table_exists(codes)) {
    INFORM(" %1% has no code table %2%, so it is passed over.", cover, codes.name);
    return false;
  }
  INFORM(announcement, cover);
  return true;
}

/// Whether `cover` has an attribute table of `kind`. One that is there and cannot be opened fails
/// the conversion rather than have the coverage passed over.
bool has_table(std::string_view cover, TableKind kind) {
  if (ATTEXI(cover, kind)) return true;
  const TableName table = DABNAM(DABZOR(cover), kind);
  if (table_exists(table) && !DABOPN(table)) fail("Unable to open DABL file %1%.", table.name);
  return false;
}

Sources choose_sources(const ExportRequest& request) {
  constexpr std::string_view lines_announced = " Line features will be converted from %1%.";
  Sources sources = existing_coverages(request);
  if (const std::string& cover = sources.area_cover; !cover.empty()) {
    if (!has_table(cover, TableKind::polygon)) fail(" PAT does not exist for %1%.", cover);
    if (!has_table(cover, TableKind::arc)) {
      fail(" Polygon cover %1% must be built as a NET coverage.", cover);
    }
    sources.areas =
        offers(cover, FeatureKind::area, " Polygon features will be converted from %1%.");
    sources.area_lines =
        request.lines_from_areas && offers(cover, FeatureKind::line, lines_announced);
  }
  if (const std::string& cover = sources.line_cover; !cover.empty()) {
    sources.lines =
        has_table(cover, TableKind::arc) && offers(cover, FeatureKind::line, lines_announced);
  }
  if (const std::string& cover = sources.point_cover; !cover.empty()) {
    sources.points =
        has_table(cover, TableKind::point) &&
        offers(cover, FeatureKind::point, " Point features will be converted from %1%.");
  }
  if (!sources.points && !sources.lines && !sources.uses_area_arcs()) {
    fail(" No feature information was found.");
  }
  return sources;
}

/// The header record gives the extent as angles; a boundary beyond the globe would make a file that
/// no reader takes.
bool is_on_the_globe(const Box& box) {
  return std::abs(box.xmin) <= longitude.most_degrees &&
         std::abs(box.xmax) <= longitude.most_degrees &&
         std::abs(box.ymin) <= latitude.most_degrees && std::abs(box.ymax) <= latitude.most_degrees;
}

/// The extent of all the coverages given.
Box SAVBND(const Sources& sources) {
  Box extent;
  for (const std::string_view cover : sources.covers()) {
    auto box = BOXGET(cover);
    if (box && box->empty()) box = BOXCOV(cover);
    if (!box) fail_in("SAVBND", " Cannot read BNDs for %1%.", cover);
    if (!box->empty() && !is_on_the_globe(*box)) {
      fail_in("SAVBND", " The BNDs of %1% lie beyond 180 degrees of longitude or 90 of latitude.",
              cover);
    }
    extent.add(*box);
  }
  return extent.empty() ? Box{0, 0, 0, 0} : extent;
}

std::int64_t write_segments(File& file, const Sources& sources, const Index& index,
                            const Lattice& lattice) {
  SegmentWriter writer(file, index, lattice);
  if (sources.points) writer.SEGPNT(sources.point_cover);
  if (sources.uses_area_arcs()) writer.SEGARC(index.area_arcs);
  if (sources.lines) writer.SEGARC(index.line_arcs);
  return writer.SEGEND();
}

void write_features(File& file, const Sources& sources, const Index& index,
                    const ExportHeader& header, Counts& counts) {
  FeatureWriter writer(file, index, header.common_part);
  if (sources.points) counts.points = writer.FEAPNT(sources.point_cover);
  if (sources.area_lines) counts.lines += writer.FEALIN(sources.area_cover);
  if (sources.lines) counts.lines += writer.FEALIN(sources.line_cover);
  if (sources.areas) counts.areas = writer.FEAPOL(sources.area_cover);
  writer.FEAEND();
}

/// Completes the header record with the counts and puts it in front of the blocks.
void SLFDSI(File& file, std::string_view slf_file, std::string record, const Counts& counts) {
  std::string fields;
  for (const std::int64_t count : {counts.points + counts.lines + counts.areas, counts.points,
                                   counts.lines, counts.areas, counts.segments}) {
    if (!append_integer(fields, count, field::feature_count.width())) {
      fail_in("SLFDSI", "An SLF file cannot hold %1% features or segments.", count);
    }
  }
  Columns{field::feature_count.first, field::segment_count.last}.put(record, fields);
  if (file.write_at(0, record) != Status::ok || file.close() != Status::ok) {
    fail_in("SLFDSI", "Error writing to the SLF file %1%.", slf_file);
  }
}

void convert(const ExportRequest& request) {
  const Sources sources = choose_sources(request);
  const std::string header_file = resolved(request.header_file);
  const std::string slf_file = resolved(request.slf_file);
  if (!aexistC(header_file)) fail(" %1% does not exist", header_file);
  if (mexistC(slf_file)) fail(" %1% already exists", slf_file);

  // The file gets its name only when it is complete. Its blocks are written first, behind the room
  // for the header record, which has to count them.
  std::string draft = GENNAM(EDIR(slf_file), "zxc");
  // Under its hidden name, the next run removes the draft of a run that was killed.
  if (is_staging()) draft = stage(draft).value_or(draft);
  Rollback remove_draft([&] { static_cast<void>(ADELET(draft)); });
  auto file = File::open(draft, File::Mode::create);
  if (!file) fail("Unable to write to %1%.", EDIR(slf_file));
  file->seek(block_length);

  const Box extent = SAVBND(sources);
  INFORM(" Reading header file ...");
  const ExportHeader header = SLFHDR(header_file, extent);
  INFORM(" Matching Segments to Features ...");
  const Index index = NDXINI(sources);
  INFORM(" Converting Segments ...");
  Counts counts{.segments = write_segments(*file, sources, index, header.lattice)};
  // Every segment names a feature that is written, and every feature has a segment: without
  // segments the file would hold no data set, which no reader takes.
  if (counts.segments == 0) {
    fail(" No feature has both a feature code and a segment, so %1% is not written.", slf_file);
  }
  INFORM(" Converting Features ...");
  write_features(*file, sources, index, header, counts);
  if (!is_blank(request.text_table)) {
    INFORM(" Converting Miscellaneous features ...");
    SLFTXT(*file, request.text_table, sources.area_cover, header);
  }
  INFORM(" Creating the SLF file ...");
  SLFDSI(*file, slf_file, header.record, counts);
  if (ARENAM(draft, slf_file) != Status::ok) {
    fail_in("SLFDSI", "Cannot create output SLF file %1%.", slf_file);
  }
  remove_draft.commit();
}

}  // namespace

Status CRESLF(const ExportRequest& request) {
  try {
    convert(request);
    return Status::ok;
  } catch (const ConversionFailed&) {
    return Status::failed;
  }
}

}  // namespace zor::slf
