/*
 * Writes and reads plot files: a head with a signature and a bounding box, then records of one
 * fixed size. A channel stands for an open plot in a table shared by the whole process. A new plot
 * goes through PTCREA, PTWRIT for each record and PTCLOS, which puts it under its name; an
 * existing one goes through PTOPEN, PTREAD until the end and PTCLOS. The calls that take a name
 * for the box or a check open the file for themselves and leave no channel behind. They therefore
 * see a new plot only after its PTCLOS.
 */
#include "platform/vkbase/plot_files.h"

#include <bit>
#include <cmath>
#include <optional>
#include <string>

#include "platform/vkbase/names.h"
#include "support/bytes.h"
#include "support/file.h"

namespace zor {
namespace {

// Fixed, not the machine's own, so that a file reads the same on every host.
constexpr auto order = std::endian::little;

/// A plot file being read, or one being written beside its name, which it takes only when it is
/// closed whole: a run that is killed while it draws leaves the older file as it was.
struct OpenPlot {
  explicit OpenPlot(File reading) : read(std::move(reading)) {}
  explicit OpenPlot(FileReplacement writing) : written(std::move(writing)) {}

  // Each constructor sets exactly one of `read` and `written`, so one of them can always be
  // dereferenced. Which one is set also decides whether PTREAD or PTWRIT accepts the channel.
  [[nodiscard]] File& file() { return written ? written->file() : *read; }

  std::optional<File> read;
  std::optional<FileReplacement> written;
  // Byte offset of the next record to read or write; it starts just behind the head.
  std::uint64_t next = plot_format::first_record;
  // Stays set after the first failed write: PTWRIT then writes no more, and PTCLOS does not
  // commit.
  bool failed = false;
  std::string record;  ///< The bytes of the record being written, kept from record to record.
};

HandleTable<PlotChannel, OpenPlot>& plots() {
  static HandleTable<PlotChannel, OpenPlot> table;
  return table;
}

// The order xmin, ymin, xmax, ymax is the one PTBNDR reads back; the two must change together.
std::string box_bytes(const PlotBox& box) {
  std::string bytes;
  ByteWriter out(bytes, order);
  for (const float value : {box.xmin, box.ymin, box.xmax, box.ymax})
    out.write(value);
  return bytes;
}

/// Packs `record` into `bytes`, which it replaces.
void pack(const PlotRecord& record, std::string& bytes) {
  bytes.clear();
  ByteWriter out(bytes, order);
  out.write(record.code);
  out.write(record.x);
  out.write(record.y);
  out.write(record.value);
  out.bytes({record.text.data(), record.text.size()});
}

// Reads the fields in the order `pack` writes them. Four numbers of 4 bytes come first, so the
// text starts at byte 16 and fills the rest.
PlotRecord unpack(std::string_view bytes) {
  ByteReader in(bytes, order);
  PlotRecord record;
  record.code = in.read<std::int32_t>();
  record.x = in.read<float>();
  record.y = in.read<float>();
  record.value = in.read<std::int32_t>();
  const std::string_view text = in.bytes(record.text.size());
  std::copy(text.begin(), text.end(), record.text.begin());
  return record;
}

/// The file opened on `name` when it starts with the signature.
Result<File, PlotStatus> open_signed(std::string_view name, File::Mode mode) {
  auto file = File::open(ANAME(name, PathCode::file), mode);
  if (!file) return PlotStatus::cannot_open;
  // The whole head is read, not just the signature, so a file that ends inside its head is no plot
  // either.
  std::array<char, plot_format::first_record> head{};
  if (file->read_at(0, head) != File::Read::ok ||
      std::string_view(head.data(), plot_format::signature.size()) != plot_format::signature) {
    file->abandon();
    return PlotStatus::not_plot;
  }
  return std::move(*file);
}

}  // namespace

Result<PlotChannel, PlotStatus> PTCREA(std::string_view name) {
  const std::string path = ANAME(name, PathCode::file);
  if (path.empty()) return PlotStatus::cannot_create;
  auto file = FileReplacement::begin(path);
  if (!file) return PlotStatus::cannot_create;
  auto plot = std::make_unique<OpenPlot>(std::move(*file));
  const std::string head = std::string(plot_format::signature) + box_bytes({});
  // The head carries a default box until PTBNDW writes the real one. A failure here is not
  // returned at once; the channel is still handed out, and PTWRIT and PTCLOS report it.
  plot->failed = plot->file().write_at(0, head) != Status::ok;
  return plots().add(std::move(plot));
}

PlotStatus PTWRIT(PlotChannel channel, const PlotRecord& record) {
  OpenPlot* plot = plots().find(channel);
  // A channel opened for reading is refused in the same way as an unknown one.
  if (plot == nullptr || !plot->written) return PlotStatus::bad_channel;
  if (!plot->failed) {
    pack(record, plot->record);
    plot->failed = plot->file().write_at(plot->next, plot->record) != Status::ok;
  }
  plot->next += plot_format::record_size;
  return plot->failed ? PlotStatus::write_failed : PlotStatus::ok;
}

PlotStatus PTCLOS(PlotChannel channel) {
  // The plot leaves the table first, so the channel is used up even when closing fails.
  std::unique_ptr<OpenPlot> plot = plots().remove(channel);
  if (!plot) return PlotStatus::bad_channel;
  if (!plot->written) {
    plot->read->abandon();
    return PlotStatus::ok;
  }
  // A replacement that is not committed removes its file when it goes.
  const bool failed = plot->failed || plot->written->commit() != Status::ok;
  return failed ? PlotStatus::write_failed : PlotStatus::ok;
}

PlotStatus PTBNDW(std::string_view name, const PlotBox& box) {
  auto file = open_signed(name, File::Mode::update);
  if (!file) return file.error();
  const bool written = file->write_at(plot_format::box_offset, box_bytes(box)) == Status::ok;
  // This changes the file in place, unlike PTCREA, and a failed close counts as a failed write.
  return written && file->close() == Status::ok ? PlotStatus::ok : PlotStatus::write_failed;
}

Result<PlotChannel, PlotStatus> PTOPEN(std::string_view name, int mode) {
  // Reading is the only way to open an existing plot, and 1 is the only mode accepted.
  if (mode != 1) return PlotStatus::cannot_open;
  auto file = open_signed(name, File::Mode::read);
  if (!file) return file.error();
  return plots().add(std::make_unique<OpenPlot>(std::move(*file)));
}

Result<PlotRecord, PlotStatus> PTREAD(PlotChannel channel) {
  OpenPlot* plot = plots().find(channel);
  if (plot == nullptr || !plot->read) return PlotStatus::bad_channel;
  std::array<char, plot_format::record_size> bytes{};
  // `next` moves only after a whole record, so a further call after the end tries the same place
  // again.
  switch (plot->file().read_at(plot->next, bytes)) {
    case File::Read::ok: break;
    case File::Read::end: return PlotStatus::end;
    case File::Read::cut:
    case File::Read::failed: return PlotStatus::damaged;
  }
  plot->next += plot_format::record_size;
  return unpack({bytes.data(), bytes.size()});
}

// Tells a file that cannot be opened from one that opens but is no plot.
PlotStatus PTEXIS(std::string_view name) {
  auto file = open_signed(name, File::Mode::read);
  if (!file) return file.error();
  file->abandon();
  return PlotStatus::ok;
}

Result<PlotBox, PlotStatus> PTBNDR(std::string_view name) {
  auto file = open_signed(name, File::Mode::read);
  if (!file) return file.error();
  // Four 4-byte reals, as `box_bytes` lays them out.
  std::array<char, 16> bytes{};
  if (file->read_at(plot_format::box_offset, bytes) != File::Read::ok) return PlotStatus::damaged;
  ByteReader in({bytes.data(), bytes.size()}, order);
  PlotBox box;
  box.xmin = in.read<float>();
  box.ymin = in.read<float>();
  box.xmax = in.read<float>();
  box.ymax = in.read<float>();
  file->abandon();
  // Any bit pattern reads as some float, so infinities and NaNs are caught here before a caller
  // computes with them.
  if (!std::isfinite(box.xmin) || !std::isfinite(box.ymin) || !std::isfinite(box.xmax) ||
      !std::isfinite(box.ymax)) {
    return PlotStatus::damaged;
  }
  return box;
}

}  // namespace zor
