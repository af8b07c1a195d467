/*
 * Runs the whole import and decides what survives a failure. `SLFZOR` turns a failed conversion
 * into a status, `convert` makes the coverages and holds them uncommitted, and `fill_coverages`
 * takes the stream through segments, features and texts in the order of the file. The keyword and
 * relate files are committed at the end of that, and the coverages last of all. An exception on
 * the way therefore leaves the coverages uncommitted.
 */
#include "app/slfbridge/import/import.h"

#include <algorithm>
#include <array>

#include "app/slfbridge/format/failure.h"
#include "app/slfbridge/import/feature_pass.h"
#include "app/slfbridge/import/header_products.h"
#include "app/slfbridge/import/keyword_file.h"
#include "app/slfbridge/import/relate_files.h"
#include "app/slfbridge/import/segment_pass.h"
#include "app/slfbridge/import/text_tables.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "zorlib/topology/build.h"

namespace zor::slf {
namespace {

std::string_view theme_name(const Header& header) {
  constexpr std::array<std::string_view, theme_letters.size()> names = {
      "SURFACE CONFIGURATION (SLOPE)",
      "VEGETATION",
      "SURFACE MATERIALS",
      "SURFACE DRAINAGE",
      "TRANSPORTATION",
      "OBSTACLES"};
  const auto themes = header.themes();
  // The summary is printed before `only_theme` refuses a header without a theme, so an empty list
  // has to be coped with here. Themes count from 1 and the names from 0.
  return themes.empty() ? "unknown" : names[static_cast<std::size_t>(themes.front()) - 1];
}

std::string_view classification_name(const Header& header) {
  constexpr std::array<std::string_view, 6> names = {"CONFIDENTIAL", "FOR OFFICIAL USE ONLY",
                                                     "RESTRICTED",   "SECRET",
                                                     "TOP SECRET",   "UNCLASSIFIED"};
  // The field is matched as the beginning of a name: "S" finds "SECRET" and "T" finds "TOP
  // SECRET". A blank begins none of them and gives "Unknown".
  const auto* name = std::ranges::find_if(names, [&](std::string_view each) {
    return each.starts_with(header[field::classification]);
  });
  return name == names.end() ? "Unknown" : *name;
}

void print_summary(const Header& header) {
  INFORM("\nThematic File Type:      %1%", theme_name(header));
  INFORM("Security Classification: %1%", classification_name(header));
  INFORM("Security Handling:       %1%", header[field::kept_handling]);
}

/// The counts of what was read, once it has been: the header's counts of each kind only decide
/// which tables are made, and a header that miscounts is named.
void print_counts(std::string_view slf_file, const Header& header, const Counts& read) {
  for (const FeatureKind kind : {FeatureKind::point, FeatureKind::line, FeatureKind::area}) {
    if (header.counts.of(kind) != read.of(kind)) {
      INFORM("Header of %1% counts %2% %3% features; the file holds %4%", slf_file,
             header.counts.of(kind), kind_name(kind), read.of(kind));
    }
  }
  INFORM("\nTotal Segments: %1%", read.segments);
  INFORM("Total Features: %1%", read.points + read.lines + read.areas);
  INFORM("  Point Features:  %1%", read.points);
  INFORM("  Linear Features: %1%", read.lines);
  INFORM("  Area Features:   %1%", read.areas);
}

// Exactly one flag must be set, since the feature and text tables are made for a single theme.
Theme only_theme(const Header& header) {
  const auto themes = header.themes();
  if (themes.size() > 1) fail("Multiple thematic file types defined in SLF DSI record");
  if (themes.empty()) fail("Unable to determine SLF thematic file type from DSI record");
  return themes.front();
}

void skip_blocks(Stream& in, std::string_view tag, std::string_view complaint) {
  try {
    slf_skip_blocks(in, tag);
  } catch (const UnreadableFile&) {
    // The caller's complaint takes the place of the stream's own exception, which ends here.
    fail(complaint);
  }
}

struct MapRead {
  FeaturesRead features;
  Box arc_extent;
};

/// Reads the segments and the features.
MapRead read_map(Stream& in, const Header& header, Theme theme, const Covers& covers) {
  if (header.counts.segments < 1) fail("Invalid number of segments in dataset");
  // The segments come first in the stream, and the features are then read with the shapes
  // collected from them.
  const SegmentPass segments = read_segments(in, header, covers);
  skip_blocks(in, segment_tag, "Error skipping SLF segments.");
  FeaturesRead features = read_features(in, header, theme, covers, segments.shapes);
  // The segment total printed later is thus the header's number, while the other totals are those
  // of the features read.
  features.counts.segments = header.counts.segments;
  skip_blocks(in, feature_tag, "Error skipping SLF features.");
  return {std::move(features), segments.arc_extent};
}

void build_topology(const std::string& cover, const Counts& counts) {
  // The choice rests on the counts passed in, which are the header's. With 0 areas and 12 lines
  // only the nodes are fixed, and a failure of that is ignored; with neither, nothing is done.
  if (counts.areas == 0) {
    if (counts.lines > 0) static_cast<void>(NODEFIX(cover));
  } else if (TOPOMAKE(cover, "POLY") != TopologyStatus::ok) {
    INFORM("");
    INFORM("TOPOMAKE has bailed out: the SLF data contains invalid topology");
    INFORM("Please run POLYMEND to create polygon topology");
    INFORM("Continuing to process SLFZOR...");
  }
}

void fill_coverages(std::string_view slf_file, Stream& in, const Header& header,
                    const Covers& covers, Topology topology) {
  print_summary(header);
  for (const std::string& cover : covers.all())
    write_projection(cover, header);
  const Theme theme = only_theme(header);
  const auto [features, arc_extent] = read_map(in, header, theme, covers);
  print_counts(slf_file, header, features.counts);

  const std::string keyword_path = EJOIN(EDIR(covers.main), ENAME(covers.main) + ".hdr");
  // Opened before the texts are read, so that a path that cannot be written ends the import early.
  // The file lies beside the main coverage: "roads" gives "roads.hdr". It takes its final place
  // only with the commit below.
  auto keyword_file = replace_file(keyword_path);
  if (!keyword_file) fail("Failed to open ASCII DSI file < %1% >", keyword_path);

  // Reads on from where `read_map` left the stream, after the last feature.
  read_texts(in, theme, covers.main);
  write_extents(covers, arc_extent);
  for (const std::string& cover : covers.all())
    write_tics(cover, header);
  if (topology == Topology::build) build_topology(covers.main, header.counts);

  // The files beside the coverages may replace older ones, so they come last.
  const Status written = keyword_file->file().write(keyword_text(header, features.common_part));
  const Status flushed = keyword_file->file().flush();
  // Asked before anything is committed, so that a failed write ends the import while the older
  // files beside the coverages still stand.
  if (const auto cause = take_write_failure()) fail("Cannot write %1%", *cause);
  // The last chance to stop. Once the shield is up, an interrupt can no longer fall between the
  // commits of the keyword file and of the relate files.
  poll_interrupt();
  const InterruptShield to_the_end;
  auto relate_files = write_relates(covers, header.counts);
  // The commit is tried only when both the write and the flush went well. If it fails, the relate
  // files have not been committed either.
  if (written != Status::ok || flushed != Status::ok || keyword_file->commit() != Status::ok) {
    fail("Failed to open ASCII DSI file < %1% >", keyword_path);
  }
  for (Rollback& file : relate_files)
    file.commit();
}

void convert(const std::string& slf_file, const std::string& cover, Topology topology) {
  auto in = slf_stream_open(slf_file);
  if (!in) fail("Error opening SLF file: < %1% >", slf_file);
  // Tested before anything is created, so an existing coverage is never touched.
  if (CEXIST(cover)) fail("Coverage already exists: < %1% >", cover);
  const Header header = slf_read_header(*in);

  Covers covers{.main = ANAME(cover, PathCode::directory)};
  auto main_cover = create_coverage(covers.main);
  if (!main_cover) fail("Error creating coverage < %1% >", covers.main);
  std::optional<Rollback> point_cover;
  // Otherwise `covers.points` stays empty, which `write_extents` takes as the sign that there is
  // no point coverage.
  if (header.counts.points > 0) {
    covers.points = ANAME(covers.main + "_p", PathCode::directory);
    point_cover = create_coverage(covers.points);
    if (!point_cover) fail("Error creating point coverage < %1% >", covers.points);
  }

  // An unreadable file goes on to the caller as it is; other failures get a closing message as
  // well. The order of the handlers keeps the two apart.
  try {
    fill_coverages(slf_file, *in, header, covers, topology);
  } catch (const UnreadableFile&) {
    throw;
  } catch (const ConversionFailed&) {
    fail("Bailing out of SLFZOR");
  }
  // Reached only when all the steps have succeeded. Leaving earlier by an exception destroys both
  // guards uncommitted.
  main_cover->commit();
  if (point_cover) point_cover->commit();
}

}  // namespace

Status SLFZOR(std::string_view slf_file, std::string_view cover, Topology topology) {
  // Other exceptions than `ConversionFailed` pass through to the caller.
  try {
    convert(sub_env(slf_file), sub_env(cover), topology);
    return Status::ok;
  } catch (const ConversionFailed&) {
    return Status::failed;
  }
}

}  // namespace zor::slf
