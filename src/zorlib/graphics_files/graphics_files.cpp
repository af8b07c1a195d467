/*
 * Reads graphics files through a small table of channels and writes one current file at a time. A
 * new file is built as a draft: `create_graphics_file` writes its signature and opening state,
 * CPWRIT appends what the capture encodes, and CPCLOS adds the end marker and the box before the
 * draft takes its final name. Reading runs from `open_tagged` through `read_state`, which leaves
 * the file at its first record, to repeated CPREAD calls. All of this shares the state behind
 * `cpcmn`, so the order of calls matters.
 */
#include "zorlib/graphics_files/graphics_files.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include <fmt/format.h>

#include "platform/vkbase/files.h"
#include "platform/vkbase/m_files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/scratch.h"
#include "support/bytes.h"
#include "support/text.h"
#include "zorlib/display/display_services.h"
#include "zorlib/graphics_files/capture.h"

namespace zor {
namespace {

using namespace graphics_format;

constexpr auto order = std::endian::big;
constexpr std::size_t channel_count = 5;
constexpr std::size_t newest_version = layouts.size();
constexpr GraphicsChannel closed_channel{-1};

struct GraphicsFile {
  Owned<MFile> units;
  std::size_t version = 0;  ///< 0 for one that is not known.

  // Must not be called while `version` is 0, as the index would fall before the first layout.
  [[nodiscard]] const HeaderLayout& layout() const { return layouts[version - 1]; }
};

// The path is the final name, which is not touched until CPCLOS; records go to the draft.
struct CurrentFile {
  std::string path;
  ScratchFile draft;
  DrawingCapture capture;
};

// `current` and `current_channel` belong together: `create_graphics_file` sets both, and closing
// that channel clears both. The current file takes up one of the channels in `files`.
struct Channels {
  HandleTable<GraphicsChannel, GraphicsFile> files;
  GraphicsChannel current_channel;
  std::optional<CurrentFile> current;
};

Channels& cpcmn() {
  static Channels channels;
  return channels;
}

std::string path_of(std::string_view name) {
  // A name that already ends in the extension is kept, so a path that has been through here can be
  // passed in again, as CPCLOS does with CPDELE.
  const bool has_extension = equal_ignoring_case(EEXTSN(name), ".GRA");
  return ANAME(has_extension ? std::string(name) : EEXTND(name, "gra"), PathCode::file);
}

void require_free_channel() {
  if (graphics_channel_free()) return;
  MESRTN("CPOPEN");
  FATAL("No free channels.");
}

/// Reads `units` units into `numbers`, which has room for them. An odd half is dropped.
template <class Number>
File::Read read_numbers(MFile file, std::span<Number> numbers, std::size_t units) {
  // Leaves `numbers` as they are, so the caller must have set them beforehand.
  if (units == 0) return File::Read::ok;
  // One buffer serves every read, so that a record costs no allocation.
  static std::string bytes;
  bytes.assign(units * bytes_per_unit, '\0');
  const auto read = MREAD(file, bytes);
  ByteReader in(bytes, order);
  for (auto& number : numbers)
    number = in.read<Number>();
  return read;
}

template <class Numbers>
File::Read read_numbers(MFile file, Numbers&& numbers) {
  // Counts in 16-bit units: 8 floats are 32 bytes, hence 16 units.
  const std::span all(numbers);
  return read_numbers<typename decltype(all)::value_type>(file, all,
                                                          all.size_bytes() / bytes_per_unit);
}

bool read_reals_at(MFile file, std::int64_t position, std::span<float> reals) {
  return MSEEK(file, position) == Status::ok && read_numbers(file, reals) == File::Read::ok;
}

bool write_reals_at(MFile file, std::int64_t position, std::span<const float> reals) {
  std::string bytes;
  ByteWriter out(bytes, order);
  for (const float real : reals)
    out.write(real);
  return MSEEK(file, position) == Status::ok && MWRITE(file, bytes) == Status::ok;
}

// Version 5 gives "CAPT05", which fills the six bytes of the signature.
std::string signature_of(std::size_t version) { return fmt::format("{}{:02}", tag, version); }

Result<GraphicsFile, GraphicsStatus> open_tagged(std::string_view name,
                                                 FileAccess access = FileAccess::read) {
  GraphicsFile file{MOPEN(path_of(name), access)};
  if (!file.units) return GraphicsStatus::cannot_open;
  std::string signature(signature_size, '\0');
  if (MREAD(*file.units, signature) != File::Read::ok || !signature.starts_with(tag)) {
    return GraphicsStatus::not_graphics;
  }
  // An unknown version is no error here and stays 0. CPEXIS, CPDELE and CPBNDR therefore still
  // accept such a file, while CPOPEN refuses it.
  for (std::size_t version = 1; version <= newest_version; ++version) {
    if (signature == signature_of(version)) file.version = version;
  }
  return file;
}

bool is_finite(float value) { return std::isfinite(value); }

std::optional<DrawingState> read_state(const GraphicsFile& file) {
  DrawingState state;
  // A new state has a block of two reals, just enough to learn the full size from the second. The
  // block is read last because its remainder follows directly in the file.
  if (!read_reals_at(*file.units, file.layout().state, state.values) ||
      !read_reals_at(*file.units, file.layout().block, state.block)) {
    return std::nullopt;
  }
  const float size = state.block.back();
  // Written as a negated range check so that a size that is not a number fails too; the
  // conversions below rely on the range.
  if (!(size >= DrawingState::least_block && size <= DrawingState::greatest_block)) return {};
  state.block.resize(static_cast<std::size_t>(size));
  // A size of 10 leaves 8 reals to read, which are 16 units.
  const auto units = static_cast<std::size_t>(2 * (size - DrawingState::least_block));
  const auto rest = std::span(state.block).subspan(DrawingState::least_block);
  if (read_numbers(*file.units, rest, units) != File::Read::ok) return std::nullopt;
  // The header places every record: a value in it that is not finite would spoil them all.
  if (!std::ranges::all_of(state.values, is_finite) || !std::ranges::all_of(state.block, is_finite))
    return std::nullopt;
  return state;
}

/// A record and the units of data that follow its head.
struct RecordHead {
  GraphicsRecord record;
  std::int32_t units = 0;
};

Result<RecordHead, GraphicsStatus> read_head(const GraphicsFile& file) {
  std::array<std::int16_t, 4> head{};
  const auto read = [&](std::size_t first, std::size_t count) {
    return read_numbers(*file.units, std::span(head).subspan(first, count));
  };
  // Only a file that stops exactly between two records has ended; one that stops later in a head
  // is damaged.
  const auto first = read(0, 1);
  if (first == File::Read::end) return GraphicsStatus::end;
  if (first != File::Read::ok) return GraphicsStatus::damaged;
  // A first number of -110 is a whole record: kind 110, no counts and no data. In version 1 the
  // first number is a length, so this form does not apply there.
  if (file.version > 1 && head[0] < 0) return RecordHead{{-head[0]}};

  // In later versions a leading 0 is the end marker, whose fourth zero must be consumed as well,
  // so that the next read finds the end of the file.
  const bool has_four = file.version == 1 || head[0] == 0;
  if (read(1, has_four ? 3 : 2) != File::Read::ok) return GraphicsStatus::damaged;
  if (file.version == 1) return RecordHead{{head[1], head[2], head[3]}, head[0]};
  if (head[0] == 0) return RecordHead{};
  // A head of 3, 0, 4 is followed by four 32-bit words, or 8 units.
  return RecordHead{{head[0], head[1], head[2]}, 2 * (head[1] + head[2])};
}

/// Writes the end marker and the parts of the header that were not known before.
bool finish(MFile file, const PageBox& box) {
  // Ten reals from position 44 fill the newest layout up to its state: the box at 44 and again at
  // 52, then the page pair at 60 to 63.
  const std::array header{box.xmin,
                          box.ymin,
                          box.xmax,
                          box.ymax,  //
                          box.xmin,
                          box.ymin,
                          box.xmax,
                          box.ymax,  //
                          display().VALPGE(PageItem::units_kind),
                          display().VALPGE(PageItem::units_factor)};
  // The marker goes first, while the file still stands behind its last record; writing the header
  // moves the position away.
  return MWRITE(file, std::string(end_marker_units * bytes_per_unit, '\0')) == Status::ok &&
         write_reals_at(file, box_position, header);
}

MFile units_of(GraphicsChannel channel) {
  const auto* file = cpcmn().files.find(channel);
  return file != nullptr ? *file->units : MFile{};
}

}  // namespace

bool graphics_channel_free() { return cpcmn().files.handles().size() < channel_count; }

// Drops a current file without finishing it, so nothing appears under its final name. The current
// channel goes back to its initial value.
void CPINI() { cpcmn() = {}; }

Result<OpenGraphicsFile, GraphicsStatus> CPOPEN(std::string_view name, FileAccess access) {
  require_free_channel();
  auto file = open_tagged(name, access);
  if (!file) return file.error();
  // Has to come before `read_state`, which looks up the layout by version.
  if (file->version == 0) {
    MESRTN("CPOPEN");
    NONFTL("Unrecognized graphics file version.");
    return GraphicsStatus::damaged;
  }
  auto state = read_state(*file);
  if (!state) return GraphicsStatus::damaged;
  // The channel is taken only now, so a file that fails a check above uses none.
  return OpenGraphicsFile{Owned(cpcmn().files.emplace(*std::move(file))), *std::move(state)};
}

Result<GraphicsRecord, GraphicsStatus> CPREAD(GraphicsChannel channel,
                                              std::span<GraphicsWord> data) {
  const auto* file = cpcmn().files.find(channel);
  if (file == nullptr) return GraphicsStatus::cannot_open;
  const auto head = read_head(*file);
  if (!head) return head.error();
  const auto [record, units] = *head;
  // In version 1 the stored length may differ from the counts, so the larger of the two decides.
  // Counts of 2 words with a length of 5 units need 3 words.
  const auto words = std::max(record.integers + record.reals, (units + 1) / 2);
  // The head has been consumed by now. A caller that wants to retry with more room must first go
  // back with CPREW to a position taken before the read.
  if (std::min({record.integers, record.reals, units}) < 0 ||
      std::cmp_greater(words, data.size())) {
    return GraphicsStatus::damaged;
  }
  data = data.first(static_cast<std::size_t>(words));
  // Matters for a version 1 record that has counts but a length of 0: nothing is read then, and
  // its words are zeros.
  std::ranges::fill(data, 0);
  if (read_numbers(*file->units, data, static_cast<std::size_t>(units)) != File::Read::ok) {
    return GraphicsStatus::damaged;
  }
  return record;
}

std::optional<std::int64_t> CPPOS(GraphicsChannel channel) { return MPOS(units_of(channel)); }

Status CPREW(GraphicsChannel channel, std::int64_t position) {
  const auto units = units_of(channel);
  // The place just behind the last unit is allowed, since CPPOS gives it at the end of a file:
  // with 100 units, 101 passes and 102 fails.
  return position - 1 <= MSIZE(units).value_or(0) ? MSEEK(units, position) : Status::failed;
}

Status CPCLOS(GraphicsChannel channel) {
  const auto file = cpcmn().files.remove(channel);
  if (!file) return Status::failed;
  if (channel == cpcmn().current_channel) {
    cpcmn().current_channel = closed_channel;
    cpcmn().current.reset();
  }
  return file->units.close();
}

GraphicsStatus CPEXIS(std::string_view name) { return open_tagged(name).error(); }

GraphicsStatus CPDELE(std::string_view name) {
  // The check opens the file only for the length of that call, so it is no longer held open here
  // when MDELET runs.
  if (const auto status = CPEXIS(name); status != GraphicsStatus::ok) return status;
  return MDELET(path_of(name)) == Status::ok ? GraphicsStatus::ok : GraphicsStatus::damaged;
}

Result<GraphicsBounds, GraphicsStatus> CPBNDR(std::string_view name) {
  const auto file = open_tagged(name);
  if (!file) return file.error();
  std::array<float, 4> box{};
  GraphicsBounds bounds;
  // Without a known version or a place for the pair, `page_pair` keeps its default of 1 and 1.
  const auto pair_position = file->version == 0 ? 0 : file->layout().page_pair;
  if (!read_reals_at(*file->units, box_position, box) ||
      (pair_position != 0 && !read_reals_at(*file->units, pair_position, bounds.page_pair)) ||
      !std::ranges::all_of(box, is_finite) || !std::ranges::all_of(bounds.page_pair, is_finite)) {
    return GraphicsStatus::damaged;
  }
  bounds.box = {box[0], box[1], box[2], box[3]};
  return bounds;
}

Status create_graphics_file(std::string_view name, const DrawingState& state) {
  require_free_channel();
  const auto size = state.block.size();
  // The size range is tested before `block[1]` is touched. That element must equal the size
  // because `read_state` relies on it to find the first record.
  if (cpcmn().current || size < DrawingState::least_block || size > DrawingState::greatest_block ||
      state.block[1] != static_cast<float>(size)) {
    return Status::failed;
  }
  auto path = path_of(name);
  // The draft lies in the target's own directory, so the rename in CPCLOS stays within one
  // directory.
  auto draft = ScratchFile::create(EDIR(path), "");
  if (!draft) return Status::failed;
  GraphicsFile file{MCREAT(draft->path()), newest_version};
  // The block is written last, which leaves the file where records begin. With the default block
  // of two reals at 104, that is position 108. The box stays unwritten until `finish`.
  if (MWRITE(*file.units, signature_of(file.version)) != Status::ok ||
      !write_reals_at(*file.units, file.layout().state, state.values) ||
      !write_reals_at(*file.units, file.layout().block, state.block)) {
    return Status::failed;
  }
  cpcmn().current_channel = cpcmn().files.emplace(std::move(file));
  cpcmn().current = CurrentFile{std::move(path), *std::move(draft)};
  return Status::ok;
}

Status CPWRIT(GraphicsRecord record, std::span<const GraphicsWord> data, const PageBox& clip) {
  if (!cpcmn().current || display().PLTHLQ()) return Status::ok;
  // May give an empty string for a call that is held back or only widens the box; that still
  // counts as success.
  const auto bytes = cpcmn().current->capture.add(record, data, clip);
  return bytes ? MWRITE(units_of(CPCHN()), *bytes) : Status::failed;
}

Status CPCLOS() {
  // Taken out of the shared state first, because closing the channel resets `current`, while the
  // path, draft and capture are needed until the end.
  const auto current = std::exchange(cpcmn().current, std::nullopt);
  if (!current) return Status::ok;
  const bool finished = finish(units_of(CPCHN()), current->capture.box);
  // The channel is closed even if finishing failed. On either failure the file under the final
  // name stays as it was.
  if (CPCLOS(CPCHN()) != Status::ok || !finished) return Status::failed;
  if (!current->capture.has_drawing()) {
    // Removes an older graphics file of that name. A missing file, or one that is not a graphics
    // file, is left alone and counts as success.
    return status_of(CPDELE(current->path) != GraphicsStatus::damaged);
  }
  std::error_code error;
  std::filesystem::rename(current->draft.path(), current->path, error);
  return status_of(!error);
}

GraphicsChannel CPCHN() { return cpcmn().current_channel; }

void CPBNDN(const PageBox& box) {
  // Replaces the box without marking the drawing as started, so a file given only a box still
  // counts as empty in CPCLOS.
  if (cpcmn().current) cpcmn().current->capture.box = box;
}

PageBox CPBNDC() { return cpcmn().current ? cpcmn().current->capture.box : PageBox{}; }

}  // namespace zor
