/*
 * Opens, saves, repairs and closes TINs held as directories of record files. TIN_OpenTin applies
 * the options, settles the directory format, reads the header, then opens the mask and the record
 * channels; only then can it check the header's counts against the files and run the repairs. The
 * open TIN lives in the channels and fields of its TinEnvironment. TIN_SaveDir copies the channels
 * into a directory, while TIN_CloseEnv writes them back to their own files. Both first bring the
 * header record up to date from the environment, except when a TIN opened for reading is closed.
 */
#include "tin/handles/opening.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/record_files.h"
#include "support/bytes.h"
#include "tin/engine/location.h"
#include "tin/records/records.h"

namespace zor::tin {
namespace {

constexpr auto big = std::endian::big;

/// Every header read or written passes through this one record, so that its reserved words
/// carry over from one TIN to the next.
std::array<char, header_size> header_buffer{};

// The same file has a different name in each directory format, so a path always needs the format
// as well.
std::string file_of(std::string_view path, TinFile file, DirectoryFormat format) {
  return ANAME(path, path_code(file, format));
}

// The cast checks nothing: the two enums must keep equal numeric values for modes of the same
// meaning.
ChannelMode channel_mode(OpenMode mode) { return static_cast<ChannelMode>(mode); }

/// Says why the file `path` of a TIN could not be opened, naming it.
void report_unopened(const std::string& path) {
  namespace fs = std::filesystem;
  // With an error code passed in, fs::status reports a failure through it instead of throwing. The
  // directory test comes before the test for a regular file, which a directory would fail too, so
  // that the message names the closer reason.
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  const char* why = "it cannot be read or written";
  if (fs::is_directory(status)) {
    why = "it is a directory";
  } else if (!fs::exists(status)) {
    why = "it does not exist";
  } else if (!fs::is_regular_file(status)) {
    why = "it is not a regular file";
  }
  NONFTL("Unable to open %1%: %2%", path, why);
}

/// Opens the channel of `file`, saying which file failed and why.
std::optional<RecordChannel> open_channel(const TinEnvironment& tin, TinFile file) {
  std::string path = file_of(tin.path, file, tin.format);
  auto channel = RecordChannel::open(path, channel_mode(tin.open_mode), record_size(file));
  if (!channel) report_unopened(path);
  return channel;
}

// Ties an option code to the field it sets, so that a plain integer option needs one table row and
// no case in `apply`.
struct IntegerOption {
  OptionCode code;
  std::int32_t TinEnvironment::*field;
};
constexpr std::array integer_options{
    IntegerOption{OptionCode::battery_cells, &TinEnvironment::battery_cells},
    IntegerOption{OptionCode::version, &TinEnvironment::version},
    IntegerOption{OptionCode::hard_breaklines, &TinEnvironment::hard_breaklines},
};

struct RealOption {
  OptionCode code;
  float TinEnvironment::*field;
};
constexpr std::array real_options{
    RealOption{OptionCode::second_real, &TinEnvironment::second_real},
    RealOption{OptionCode::third_tolerance, &TinEnvironment::third_tolerance},
    RealOption{OptionCode::stored_tolerance, &TinEnvironment::stored_tolerance},
    RealOption{OptionCode::working_tolerance, &TinEnvironment::working_tolerance},
};

/// Open modes by the values of the two mode options.
constexpr std::array by_open_mode{OpenMode::scratch, OpenMode::read, OpenMode::open_or_create};
// The position is the option's value: access 3 selects create, while open_mode 2 selects
// open_or_create. Reordering a row changes what callers ask for.
constexpr std::array by_access{OpenMode::scratch, OpenMode::open_or_create, OpenMode::update,
                               OpenMode::create};

void apply_mode(TinEnvironment& tin, OptionCode code, std::int32_t value) {
  const std::span<const OpenMode> modes =
      code == OptionCode::open_mode ? std::span<const OpenMode>(by_open_mode) : by_access;
  // A value outside the table leaves the mode as it was, for instance open_mode 3, as that table
  // has three entries. The signed value is compared with the unsigned size without conversion
  // surprises.
  if (value < 0 || std::cmp_greater_equal(value, modes.size())) return;
  tin.open_mode = modes[value];
  // The flag is only ever set here, so a later option that chooses another mode does not clear it.
  if (tin.open_mode == OpenMode::create) tin.insert_as_data = true;
}

/// The options that only set a number of the environment.
void apply_number(TinEnvironment& tin, const TinOption& option) {
  // get_if gives null when the option holds another type, so a value of the wrong type is ignored:
  // battery_cells passed as a float changes nothing.
  const auto* integer = std::get_if<std::int32_t>(&option.value);
  const auto* real = std::get_if<float>(&option.value);
  for (const auto& [code, field] : integer_options) {
    if (code == option.code && integer) tin.*field = *integer;
  }
  for (const auto& [code, field] : real_options) {
    if (code == option.code && real) tin.*field = *real;
  }
}

// Applies one option. Plain numbers go through the tables first; the switch handles those that
// need a conversion or a second step. Codes set by apply_number reach the default case and do
// nothing more.
void apply(TinEnvironment& tin, const TinOption& option) {
  const auto* integer = std::get_if<std::int32_t>(&option.value);
  const auto* real = std::get_if<float>(&option.value);
  const auto* text = std::get_if<std::string>(&option.value);
  const auto* transform = std::get_if<Transform>(&option.value);
  const auto* hook = std::get_if<ChangeHook>(&option.value);
  apply_number(tin, option);
  switch (option.code) {
    case OptionCode::open_mode:
    case OptionCode::access:
      if (integer) apply_mode(tin, option.code, *integer);
      return;
    case OptionCode::z_factor:
      if (!real) return;
      tin.z_factor = *real;
      // Storing the factor is not enough: the height access of the environment has to be switched
      // to the scaled one as well. The two transforms below follow the same pattern.
      return use_scaled_heights(tin);
    case OptionCode::z_name:
      if (text) tin.z_name = *text;
      return;
    case OptionCode::second_name:
      if (text) tin.second_name = *text;
      return;
    case OptionCode::extent:
      if (const auto* box = std::get_if<std::array<double, 4>>(&option.value)) tin.extent = *box;
      return;
    case OptionCode::write_transform:
      if (!transform) return;
      tin.write_transform = *transform;
      return use_transformed_writes(tin);
    case OptionCode::read_transform:
      if (!transform) return;
      tin.read_transform = *transform;
      return use_transformed_reads(tin);
    case OptionCode::triangle_changed:
      if (hook) tin.triangle_changed = *hook;
      return;
    case OptionCode::node_changed:
      if (hook) tin.node_changed = *hook;
      return;
    default: return;
  }
}

/// The counts, which the header always carries over.
struct CountField {
  std::int32_t HeaderFields::*header;
  std::int32_t TinEnvironment::*tin;
};
constexpr std::array count_fields{
    CountField{&HeaderFields::nodes, &TinEnvironment::nodes},
    CountField{&HeaderFields::triangles, &TinEnvironment::triangles},
    CountField{&HeaderFields::ring_records, &TinEnvironment::ring_records},
    CountField{&HeaderFields::data_triangles, &TinEnvironment::data_triangles},
    CountField{&HeaderFields::data_nodes, &TinEnvironment::data_nodes},
    CountField{&HeaderFields::outer_ring_nodes, &TinEnvironment::outer_ring_nodes},
};

// Gathers the header from the environment and is the counterpart of take_header. It stores
// stored_tolerance, not working_tolerance, so a tolerance changed for the session alone does not
// reach the file.
HeaderFields fields_of(const TinEnvironment& tin) {
  HeaderFields fields;
  for (const auto& [header, own] : count_fields)
    fields.*header = tin.*own;
  fields.zmin = tin.zmin;
  fields.zmax = tin.zmax;
  fields.extent = tin.extent;
  fields.tolerance = tin.stored_tolerance;
  fields.second_real = tin.second_real;
  fields.version_word = word_of_version(tin.version);
  return fields;
}

void take_header(TinEnvironment& tin, const HeaderFields& fields) {
  for (const auto& [header, own] : count_fields)
    tin.*own = fields.*header;
  // A TIN without nodes has no range, box or tolerance worth taking, so the values set by the
  // options stay. With nodes present the header wins: a stored_tolerance, working_tolerance,
  // second_real, version or extent given as an option is overwritten here.
  if (fields.nodes == 0) return;
  tin.zmin = fields.zmin;
  tin.zmax = fields.zmax;
  tin.extent = fields.extent;
  tin.stored_tolerance = static_cast<float>(fields.tolerance);
  tin.working_tolerance = tin.stored_tolerance;
  tin.second_real = static_cast<float>(fields.second_real);
  tin.version = version_of_word(fields.version_word);
}

// Fills the environment from the header file, or accepts an empty file for a TIN that is just
// being made. It needs the open mode and the format, so TIN_CheckDir must have run and the header
// channel must be open.
bool read_header(TinEnvironment& tin) {
  // Open or create makes a directory that did not exist as a new one, whose header is to come.
  const bool made =
      tin.open_mode == OpenMode::open_or_create && tin.format == DirectoryFormat::fresh;
  const bool fresh =
      tin.open_mode == OpenMode::scratch || tin.open_mode == OpenMode::create || made;
  // An empty header is accepted only for a new TIN. The same empty file under read or update, or
  // under open_or_create in a directory that already existed, falls through to the length check
  // and is refused.
  if (tin.header->byte_length() == 0 && fresh) return true;
  if (tin.header->byte_length() < header_size) {
    NONFTL("%1% is shorter than one header record", tin.header->path());
    return false;
  }
  if (tin.header->get(1, header_buffer) != ChannelStatus::ok) {
    NONFTL("Unable to read %1%", tin.header->path());
    return false;
  }
  take_header(tin, *unpack_header(std::string_view(header_buffer.data(), header_size)));
  return true;
}

/// Whether every count of the header fits the files that hold its records; those of the data area
/// are parts of the whole.
bool counts_fit(const TinEnvironment& tin) {
  // The channels are dereferenced without a test, so open_records must have succeeded before. A
  // file may hold more records than the count, not fewer: 100 nodes with 99 height records is
  // refused.
  const auto fits = [](std::int32_t count, const std::optional<RecordChannel>& channel) {
    return count >= 0 && count <= channel->records();
  };
  return fits(tin.nodes, tin.nodes_xy) && fits(tin.nodes, tin.nodes_z) &&
         fits(tin.triangles, tin.triangle_nodes) && fits(tin.triangles, tin.triangle_edges) &&
         fits(tin.ring_records, tin.hull) && tin.outer_ring_nodes >= 0 &&
         tin.outer_ring_nodes <= tin.ring_records && tin.data_triangles >= 0 &&
         tin.data_triangles <= tin.triangles && tin.data_nodes >= 0 && tin.data_nodes <= tin.nodes;
}

/// Whether the stored range of z and box are ranges: finite, each maximum at or above its minimum.
/// A TIN without nodes stores neither.
bool ranges_fit(const TinEnvironment& tin) {
  if (tin.nodes == 0) return true;
  // Equal ends are accepted, so a flat TIN passes. A NaN fails the finite test. The box pairs
  // element 0 with 2 and element 1 with 3.
  const auto range = [](double low, double high) {
    return std::isfinite(low) && std::isfinite(high) && low <= high;
  };
  const auto& box = tin.extent;
  return range(tin.zmin, tin.zmax) && range(box[0], box[2]) && range(box[1], box[3]);
}

/// The mask words of record 2 of a mask file, checked against the count in record 1.
std::optional<std::string> read_mask_words(VFile file) {
  std::string count;
  std::string words;
  if (VREADR(file, 1, count) != RecordStatus::ok || count.size() != 4) return std::nullopt;
  if (VREADR(file, 2, words) != RecordStatus::ok) return std::nullopt;
  const auto length = load<std::int32_t>(count.data(), big);
  // The negative test must come first, because the cast would turn a negative count into a huge
  // one. Widening to 64 bits before multiplying keeps the product from overflowing; a count of 3
  // requires exactly 12 bytes.
  if (length < 0 || static_cast<std::uint64_t>(length) * 4 != words.size()) return std::nullopt;
  return words;
}

// Loads the mask into a scratch channel, so changes to it stay off the disk until close_mask or
// save_mask writes them. When there is no mask file, `tin.mask` stays empty and the open still
// succeeds.
bool open_mask(TinEnvironment& tin) {
  const std::string path = file_of(tin.path, TinFile::mask, tin.format);
  if (tin.open_mode == OpenMode::scratch) {
    tin.mask = RecordChannel::open(path, ChannelMode::scratch, 4);
    return true;
  }
  if (!VexistC(path)) return true;
  if (tin.open_mode == OpenMode::create) {
    // A new TIN starts without masked triangles, whatever the directory held before.
    return ADELET(path) == Status::ok;
  }
  bool for_update = true;
  // Update is tried first and read is the fallback, so a mask file that may not be written does
  // not stop the open. `for_update` remembers which one worked.
  auto file = VOPEN(path, FileAccess::update);
  if (!file) {
    for_update = false;
    file = VOPEN(path, FileAccess::read);
  }
  // This branch names the reason when the path is no regular file. A regular file that could not
  // be opened goes on with no words and gets the damaged-or-unreadable message below.
  if (!file && !std::filesystem::is_regular_file(path)) {
    report_unopened(path);
    return false;
  }
  auto words = file ? read_mask_words(*file) : std::nullopt;
  if (!words || file.close() != Status::ok) {
    NONFTL("The mask file %1% is damaged or cannot be read", path);
    return false;
  }
  tin.mask = RecordChannel::open(path, ChannelMode::scratch, 4);
  tin.mask->assign(std::move(*words));
  // Set only when a mask file was loaded; close_mask later uses it to know that there is a file to
  // delete.
  tin.mask_file = MaskFile{path, for_update};
  return true;
}

struct ChannelFile {
  std::optional<RecordChannel> TinEnvironment::*channel;
  TinFile file;
};
// The header is absent from this list because TIN_OpenTin opens it earlier, before its contents
// are needed by read_header.
constexpr std::array record_channels{
    ChannelFile{&TinEnvironment::nodes_xy, TinFile::nodes_xy},
    ChannelFile{&TinEnvironment::nodes_z, TinFile::nodes_z},
    ChannelFile{&TinEnvironment::triangle_nodes, TinFile::triangle_nodes},
    ChannelFile{&TinEnvironment::triangle_edges, TinFile::triangle_edges},
    ChannelFile{&TinEnvironment::hull, TinFile::hull},
};

bool open_records(TinEnvironment& tin) {
  // Stops at the first file that fails, which open_channel has already reported. Channels opened
  // before it stay in the environment and go away with it.
  for (const auto& [member, file] : record_channels) {
    tin.*member = open_channel(tin, file);
    if (!(tin.*member)) return false;
  }
  return true;
}

/// Writes the mask words into the mask file of the TIN `name`, made when missing.
bool write_mask_file(std::string_view name, DirectoryFormat format, std::string_view words) {
  auto file = TIN_CreateMSK(name, format);
  if (!file) return false;
  std::string count(4, '\0');
  // Record 1 holds the number of four-byte words and record 2 the words themselves, the layout
  // that read_mask_words checks: 12 bytes of words store a count of 3.
  store(count.data(), static_cast<std::int32_t>(words.size() / 4), big);
  return VWRITR(*file, 1, count) == Status::ok && VWRITR(*file, 2, words) == Status::ok &&
         file.close() == Status::ok;
}

/// The mask ready to write: cut to its last set word with its header words filled.
std::optional<std::string> finished_mask(TinEnvironment& tin) {
  if (!tin.mask) return std::nullopt;
  const auto held = tin.mask->contents();
  if (!held) return std::nullopt;
  // The words are copied before finishing, so the mask of the open TIN is not cut. Callers take an
  // empty result to mean that there is no mask to write, and remove an old file instead.
  std::string words(*held);
  if (!finish_mask(words)) return std::nullopt;
  return words;
}

bool failed(ChannelStatus status) { return status != ChannelStatus::ok; }

struct SaveStep {
  std::optional<RecordChannel> TinEnvironment::*channel;
  TinFile file;
  std::int32_t TinEnvironment::*records;  ///< None: saved as held.
};

// Saves one channel into `directory`, always under the fresh names, whatever format the TIN was
// opened in. A channel that is not open counts as a failure.
std::int32_t save_channel(TinEnvironment& tin, const SaveStep& step, const std::string& directory) {
  auto& channel = tin.*step.channel;
  if (!channel) return -1;
  // Resizing to the count first keeps surplus records at the end of the channel out of the saved
  // file.
  if (step.records && failed(channel->resize(tin.*step.records))) return -1;
  const std::string path = file_of(directory, step.file, DirectoryFormat::fresh);
  if (!failed(channel->save(path))) return 0;
  // A write that the system refused has been reported with its reason; a name taken by what is
  // no file is not.
  if (std::filesystem::is_directory(path)) NONFTL("Unable to write %1%: it is a directory", path);
  return -1;
}

/// Heights written scaled by the z factor, the open TIN left as it is.
std::int32_t save_scaled_heights(TinEnvironment& tin, const std::string& destination) {
  auto copy = RecordChannel::open("", ChannelMode::scratch, 4);
  for (std::int32_t node = 1; node <= tin.nodes; ++node) {
    float z = 0;
    // TIN_GetNodeZ returns the height with the z factor applied, so the copy receives finished
    // values: a stored 10 with a factor of 2 is written as 20. Nodes are numbered from 1, as are
    // the records.
    if (failed(TIN_GetNodeZ(tin, node, z))) return -1;
    std::array<char, 4> record{};
    store(record.data(), z, big);
    if (failed(copy->put(node, record))) return -1;
  }
  if (failed(copy->resize(tin.nodes))) return -1;
  return failed(copy->save(destination)) ? -1 : 0;
}

/// Rescales the heights in place and drops the factor, for a save onto the TIN's own file.
std::int32_t rescale_heights(TinEnvironment& tin) {
  for (std::int32_t node = 1; node <= tin.nodes; ++node) {
    float z = 0;
    if (failed(TIN_GetNodeZ(tin, node, z))) return -1;
    // The height read is already scaled, so it has to be put back through the plain access to be
    // stored as it stands. The scaled access is restored before the next read: a stored 10 with
    // factor 2 is read as 20 and stored as 20.
    use_plain_heights(tin);
    const ChannelStatus status = TIN_PutNodeZ(tin, node, z);
    use_scaled_heights(tin);
    if (failed(status)) return -1;
  }
  // The range is asked for while the factor is still set, so that it matches the heights just
  // stored. Only then does the factor become 1 and the access plain; otherwise the next read would
  // scale the heights twice.
  const auto range = std::get<std::array<float, 2>>(TIN_GetProperty(tin, Property::z_range));
  tin.zmin = range[0];
  tin.zmax = range[1];
  tin.z_factor = 1.0F;
  use_plain_heights(tin);
  return failed(TIN_WriteHeader(tin)) ? -1 : 0;
}

/// Lengthens each file that holds fewer records than the header counts, so that the TIN written
/// opens again: a record never put reads as zeros. A longer file is left as it is.
bool hold_counts(TinEnvironment& tin) {
  struct Held {
    std::optional<RecordChannel> TinEnvironment::*channel;
    std::int32_t TinEnvironment::*records;
  };
  const std::array<Held, 5> held{{
      {&TinEnvironment::nodes_xy, &TinEnvironment::nodes},
      {&TinEnvironment::nodes_z, &TinEnvironment::nodes},
      {&TinEnvironment::triangle_nodes, &TinEnvironment::triangles},
      {&TinEnvironment::triangle_edges, &TinEnvironment::triangles},
      {&TinEnvironment::hull, &TinEnvironment::ring_records},
  }};
  for (const auto& [member, records] : held) {
    auto& channel = tin.*member;
    if (channel && channel->records() < tin.*records && failed(channel->resize(tin.*records)))
      return false;
  }
  return true;
}

// Writes the record files one after another and stops at the first failure, so files written
// before it remain in the directory. The heights come before the header because both scaled cases
// settle the header's range of z.
std::int32_t save_records(TinEnvironment& tin, const std::string& directory) {
  const SaveStep edges{&TinEnvironment::triangle_edges, TinFile::triangle_edges,
                       &TinEnvironment::triangles};
  const SaveStep nodes{&TinEnvironment::triangle_nodes, TinFile::triangle_nodes,
                       &TinEnvironment::triangles};
  const SaveStep heights{&TinEnvironment::nodes_z, TinFile::nodes_z, &TinEnvironment::nodes};
  const SaveStep xy{&TinEnvironment::nodes_xy, TinFile::nodes_xy, &TinEnvironment::nodes};
  const SaveStep header{&TinEnvironment::header, TinFile::header, nullptr};
  const SaveStep hull{&TinEnvironment::hull, TinFile::hull, nullptr};
  // The header goes out with its counts, and TIN_OpenTin refuses a file shorter than its count.
  // The hull is saved without a resize of its own, so this is where it gets its length.
  if (!hold_counts(tin)) return -1;
  for (const SaveStep& step : {edges, nodes}) {
    if (const auto status = save_channel(tin, step, directory); status < 0) return status;
  }
  bool scaled_copy = false;
  const std::string z_file = file_of(directory, TinFile::nodes_z, DirectoryFormat::fresh);
  if (tin.z_factor == 1.0F) {
    if (const auto status = save_channel(tin, heights, directory); status < 0) return status;
  } else if (tin.open_mode == OpenMode::scratch || tin.nodes_z->path() != z_file) {
    if (const auto status = save_scaled_heights(tin, z_file); status < 0) return status;
    scaled_copy = true;
  } else {
    if (const auto status = rescale_heights(tin); status < 0) return status;
    if (const auto status = save_channel(tin, heights, directory); status < 0) return status;
  }
  if (const auto status = save_channel(tin, xy, directory); status < 0) return status;
  if (scaled_copy) {
    // The saved header must describe the scaled heights, while the open TIN still holds the
    // unscaled ones. So the range is swapped in, the header saved, and the old range put back.
    const float zmin = tin.zmin;
    const float zmax = tin.zmax;
    const auto range = std::get<std::array<float, 2>>(TIN_GetProperty(tin, Property::z_range));
    tin.zmin = range[0];
    tin.zmax = range[1];
    const bool written = !failed(TIN_WriteHeader(tin));
    tin.zmin = zmin;
    tin.zmax = zmax;
    const auto status = written ? save_channel(tin, header, directory) : -1;
    // The header is packed again with the restored range. This call stands first in the condition
    // so that it runs even when the save failed; otherwise the open TIN would keep a header with
    // the scaled range.
    if (failed(TIN_WriteHeader(tin)) || status < 0) return -1;
  } else if (const auto status = save_channel(tin, header, directory); status < 0) {
    return status;
  }
  return save_channel(tin, hull, directory);
}

std::int32_t save_mask(TinEnvironment& tin, const std::string& directory) {
  const std::string path = file_of(directory, TinFile::mask, DirectoryFormat::fresh);
  const auto words = finished_mask(tin);
  if (!words) {
    // The target's old mask would otherwise mask triangles of this TIN.
    return !VexistC(path) || VDELET(path) == Status::ok ? 0 : -1;
  }
  return write_mask_file(directory, DirectoryFormat::fresh, *words) ? 0 : -1;
}

bool close_mask(TinEnvironment& tin) {
  if (!tin.mask) return true;
  // A TIN opened for reading or as scratch leaves the mask file alone.
  const bool writes = tin.open_mode == OpenMode::create || tin.open_mode == OpenMode::update ||
                      tin.open_mode == OpenMode::open_or_create;
  if (!writes) return true;
  if (const auto words = finished_mask(tin)) return write_mask_file(tin.path, tin.format, *words);
  // No words are left to write, so the file loaded at open is deleted; leaving it would bring the
  // old mask back at the next open.
  return !tin.mask_file || VDELET(tin.mask_file->path) == Status::ok;
}

/// Reports a failed open, naming the routine as every message of the engine does.
template <class... Values>
void open_failed(std::string_view form, const Values&... values) {
  MESRTN("TIN_OpenTin");
  NONFTL(form, values...);
}

}  // namespace

void TIN_InitEnv(TinEnvironment& tin) {
  static std::uint64_t environments = 0;
  // The reset clears every field, so the serial and the plain access functions have to be set
  // after it, and options must be applied after this call. The counter starts at 1 and grows with
  // each call, so an environment initialised again also gets a new serial.
  tin = TinEnvironment{};
  tin.serial = ++environments;
  use_plain_coordinates(tin);
  use_plain_heights(tin);
}

void TIN_SetOptions(TinEnvironment& tin, TinOptions options) {
  for (const TinOption& option : options)
    apply(tin, option);
}

// Decides which set of file names the TIN uses and creates the directory where the mode allows it.
// The format is stored in `tin` as well as returned, because file_of needs it for the later opens.
std::optional<DirectoryFormat> TIN_CheckDir(TinEnvironment& tin) {
  const auto make = [&](std::int32_t mode) -> std::optional<DirectoryFormat> {
    const TinOption option{OptionCode::access, mode};
    // Without a TIN, TIN_SaveDir only makes the directory and accepts one that exists already.
    if (TIN_SaveDir(nullptr, tin.path, TinOptions(&option, 1)) < 0) return std::nullopt;
    return tin.format = DirectoryFormat::fresh;
  };
  switch (tin.open_mode) {
    case OpenMode::scratch: return tin.format = DirectoryFormat::fresh;
    case OpenMode::create: return make(3);
    case OpenMode::open_or_create:
      // A directory that exists is not taken as new: it must hold a header under one of the two
      // names, or the open fails.
      if (!dexistC(tin.path)) return make(1);
      break;
    case OpenMode::read:
    case OpenMode::update: break;
  }
  if (dexistC(tin.path)) {
    // The current name is tried first, so a directory holding both headers opens as current.
    if (mexistC(ANAME(tin.path, PathCode::tin_header)))
      return tin.format = DirectoryFormat::current;
    if (mexistC(ANAME(tin.path, PathCode::old_tin_header)))
      return tin.format = DirectoryFormat::older;
  }
  NONFTL("Tin %1% doesn't exist.", tin.path);
  return std::nullopt;
}

std::unique_ptr<TinEnvironment> TIN_OpenTin(std::string_view name, TinOptions options) {
  auto tin = std::make_unique<TinEnvironment>();
  TIN_InitEnv(*tin);
  TIN_SetOptions(*tin, options);
  tin->path = ANAME(name, PathCode::file);
  if (!TIN_CheckDir(*tin)) {
    open_failed("Cannot open Tin %1%", tin->path);
    return nullptr;
  }
  tin->header = open_channel(*tin, TinFile::header);
  if (!tin->header) {
    open_failed("Can not initialize Tin Environment");
    return nullptr;
  }
  if (!read_header(*tin)) {
    open_failed("Cannot open Tin %1%", tin->path);
    return nullptr;
  }
  if (!open_mask(*tin)) {
    open_failed("Cannot open Tin MSK file");
    return nullptr;
  }
  if (!open_records(*tin)) {
    open_failed("Can not initialize Tin Environment");
    return nullptr;
  }
  // The checks come before the cursors and repairs, since the repairs loop up to the triangle
  // count and rely on records being there.
  if (!counts_fit(*tin)) {
    NONFTL("The counts in the header of TIN %1% do not fit its files", tin->path);
    open_failed("Cannot open Tin %1%", tin->path);
    return nullptr;
  }
  if (!ranges_fit(*tin)) {
    NONFTL("The header of TIN %1% holds a range of z or an extent that is no range", tin->path);
    open_failed("Cannot open Tin %1%", tin->path);
    return nullptr;
  }
  tin->main_cursor = TIN_NewCursor(*tin);
  tin->line_cursor = TIN_NewCursor(*tin);
  tin->locate = LocateSlot::main;
  // The result is dropped, so the TIN opens even if the battery could not be made.
  if (tin->battery_cells >= 2) static_cast<void>(TIN_CreateBattery(*tin));
  // The limits are inclusive and overlap: version 60000 gets both repairs, 60100 only the node
  // signs, and anything higher neither.
  if (tin->version <= 60100) TIN_FixNodeSigns(*tin);
  if (tin->version <= 60000) TIN_FixEdgeCodes(*tin);
  return tin;
}

std::int32_t TIN_SaveDir(TinEnvironment* tin, std::string_view name, TinOptions options) {
  static_cast<void>(options);  // The save mode only says whether the directory may exist.
  // The header channel is saved as held, so it has to be refreshed from the environment before
  // save_records copies it.
  if (tin && failed(TIN_WriteHeader(*tin))) {
    NONFTL("Unable to write the header of TIN %1% (TIN_SaveDir)", name);
    return -1;
  }
  const std::string directory = ANAME(name, PathCode::file);
  if (!dexistC(directory) && DCREAT(directory) != Status::ok) {
    NONFTL("Unable to create directory %1% ", directory);
    return -2;
  }
  if (!tin) return 0;
  std::int32_t status = save_records(*tin, directory);
  // The mask is written only after all record files, and its status replaces theirs.
  if (status >= 0) status = save_mask(*tin, directory);
  if (status < 0) NONFTL("Unable to write TIN %1% (TIN_SaveDir)", directory);
  return status;
}

Owned<VFile> TIN_CreateMSK(std::string_view name, DirectoryFormat format) {
  const std::string path = file_of(name, TinFile::mask, format);
  auto file = VexistC(path) ? VOPEN(path, FileAccess::update) : VCREAT(path);
  if (!file) {
    report_unopened(path);
    MESRTN("TIN_CreateMSK");
    NONFTL("Cannot create Tin MSK file");
  }
  return file;
}

ChannelStatus TIN_WriteHeader(TinEnvironment& tin) {
  // The shared buffer is packed before the channel is checked, so it changes even when the call
  // then fails.
  pack_header(fields_of(tin), header_buffer);
  if (!tin.header) return ChannelStatus::failed;
  return tin.header->put(1, header_buffer);
}

bool TIN_CloseEnv(std::unique_ptr<TinEnvironment> tin) {
  if (!tin) return true;
  const bool read_only = tin->open_mode == OpenMode::read;
  // A failure is only noted here. Every open channel below is still closed, so one bad file does
  // not keep the others from being written back, and the environment ends whatever the result.
  bool written = read_only || (!failed(TIN_WriteHeader(*tin)) && hold_counts(*tin));
  for (auto* channel : {&tin->triangle_edges, &tin->triangle_nodes, &tin->nodes_z, &tin->nodes_xy,
                        &tin->header, &tin->hull}) {
    if (*channel && failed((*channel)->close(CloseMode::write_back))) written = false;
  }
  if (!close_mask(*tin)) written = false;
  if (!written) NONFTL("Unable to write TIN %1% back (TIN_CloseEnv)", tin->path);
  return written;
}

// Turns negative node numbers into positive ones: {5, -7, 9} becomes {5, 7, 9}. Triangles without
// a negative number are not written, and one that cannot be read is skipped.
void TIN_FixNodeSigns(TinEnvironment& tin) {
  for (std::int32_t t = 1; t <= tin.triangles; ++t) {
    std::array<std::int32_t, 3> nodes{};
    if (failed(TIN_GetTriangleNodes(tin, t, nodes))) continue;
    if (std::ranges::none_of(nodes, [](std::int32_t n) { return n < 0; })) continue;
    for (std::int32_t& node : nodes)
      node = std::abs(node);
    static_cast<void>(TIN_PutTriangleNodes(tin, t, nodes));
  }
}

namespace {

/// Makes edge `k` of triangle `i`, outside the data area, and the edge across it agree on the
/// code that each stores of the other.
void fix_edge_code(TinEnvironment& tin, std::int32_t i, int k, std::array<std::int32_t, 3>& own) {
  std::int32_t& s = own[k - 1];
  // Zero holds no code to follow, and the smallest 32-bit integer has no positive counterpart, so
  // neither is decoded.
  if (s == 0 || s == std::numeric_limits<std::int32_t>::min()) return;
  // Two steps are needed: the first strips the kind from the stored value, the second splits the
  // plain code into the triangle and edge across.
  const EdgeRef across = decode_edge_code(decode_stored_edge(s).code);
  if (across.triangle == 0) return;
  std::array<std::int32_t, 3> theirs{};
  if (failed(TIN_GetTriangleEdges(tin, across.triangle, theirs))) return;
  const std::int32_t code = edge_code(i, k);
  std::int32_t wanted = 0;
  // An edge already constrained, by an earlier repair of this TIN among others, keeps its kind
  // on both sides, so that opening the TIN again changes nothing.
  if (TIN_InDataArea(tin, across.triangle)) {
    // On the border of the data area both sides end up constrained: an edge that was plain becomes
    // soft on both, and a constrained one passes its kind to the other side.
    wanted = s < 0 ? with_kind_of(s, code) : soft_form(code);
    if (s >= 0) s = soft_form(s);
  } else {
    wanted = code;
    // With both triangles outside the data area no constraint remains, so both sides store the
    // plain code.
    if (s < 0) s = decode_stored_edge(s).code;
  }
  static_cast<void>(TIN_PutTriangleEdges(tin, i, own));
  // The neighbour is written only if its code differs, which spares a write when the two sides
  // agree already.
  if (theirs[across.edge - 1] != wanted) {
    theirs[across.edge - 1] = wanted;
    static_cast<void>(TIN_PutTriangleEdges(tin, across.triangle, theirs));
  }
}

}  // namespace

void TIN_FixEdgeCodes(TinEnvironment& tin) {
  for (std::int32_t i = 1; i <= tin.triangles; ++i) {
    // Triangles in the data area are reached only as neighbours of outside ones, so an edge
    // between two data triangles is left untouched.
    if (TIN_InDataArea(tin, i)) continue;
    std::array<std::int32_t, 3> own{};
    if (failed(TIN_GetTriangleEdges(tin, i, own))) continue;
    // `own` is passed by reference, so a change to one edge is kept when the next edge writes the
    // whole record.
    for (int k = 1; k <= 3; ++k)
      fix_edge_code(tin, i, k, own);
  }
}

bool TIN_Exists(std::string_view name) {
  // Only the presence of a header file is tested, not its contents, so a damaged TIN also counts
  // as existing.
  return mexistC(ANAME(name, PathCode::tin_header)) ||
         mexistC(ANAME(name, PathCode::old_tin_header));
}

std::int32_t last_header_reserved_word() {
  // The shared buffer belongs to no single TIN: the value comes from whichever header was handled
  // last, and is 0 before the first.
  return load<std::int32_t>(header_buffer.data() + 12, big);
}

}  // namespace zor::tin
