#include "raster/nitf/subheaders.h"

#include <bit>

#include "raster/nitf/fields.h"
#include "support/bytes.h"

namespace zor::raster {

namespace {

using nitf::FieldReader;
using nitf::FieldWriter;
using nitf::NumberField;
using nitf::TextField;
using Image = NitfImageSubheader;
using Des = NitfDesSubheader;

constexpr std::string_view downgrade_on_event = "999998";

constexpr std::array<TextField<Image>, 12> image_identity = {{{2, &Image::im},
                                                              {10, &Image::iid},
                                                              {14, &Image::idatim},
                                                              {17, &Image::tgtid},
                                                              {80, &Image::ititle},
                                                              {1, &Image::isclas},
                                                              {40, &Image::iscode},
                                                              {40, &Image::isctlh},
                                                              {40, &Image::isrel},
                                                              {20, &Image::iscaut},
                                                              {20, &Image::isctln},
                                                              {6, &Image::isdwng}}};
constexpr std::array<TextField<Image>, 2> image_source = {
    {{1, &Image::encryp}, {42, &Image::isorce}}};
constexpr std::array<NumberField<Image>, 2> image_size = {{{8, &Image::nrows}, {8, &Image::ncols}}};
constexpr std::array<TextField<Image>, 3> image_kind = {
    {{3, &Image::pvtype}, {8, &Image::irep}, {8, &Image::icat}}};
constexpr std::array<NumberField<Image>, 1> image_depth = {{{2, &Image::abpp}}};
constexpr std::array<TextField<Image>, 2> image_place = {{{1, &Image::pjust}, {1, &Image::icords}}};
constexpr std::array<TextField<NitfBand>, 4> band_texts = {{{2, &NitfBand::irepband},
                                                            {6, &NitfBand::isubcat},
                                                            {1, &NitfBand::ifc},
                                                            {3, &NitfBand::imflt}}};
constexpr std::array<NumberField<Image>, 1> image_sync = {{{1, &Image::isync}}};
constexpr std::array<TextField<Image>, 1> image_mode = {{{1, &Image::imode}}};
constexpr std::array<NumberField<Image>, 7> image_blocking = {{{4, &Image::nbpr},
                                                               {4, &Image::nbpc},
                                                               {4, &Image::nppbh},
                                                               {4, &Image::nppbv},
                                                               {2, &Image::nbpp},
                                                               {3, &Image::idlvl},
                                                               {3, &Image::ialvl}}};
constexpr std::array<TextField<Image>, 2> image_location = {
    {{10, &Image::iloc}, {4, &Image::imag}}};

constexpr std::int64_t lookup_entry_limit = 65536;
constexpr std::int64_t lookup_table_limit = 4;

bool has_event(std::string_view downgrade) {
  return nitf::same_letters(downgrade, downgrade_on_event);
}
bool has_geolocation(std::string_view icords) { return icords != "N" && icords != "n"; }
bool has_rate(std::string_view ic) {
  for (const std::string_view code : {"C0", "C1", "C2", "C3", "C4", "M0", "M3", "M4"}) {
    if (nitf::same_letters(ic, code)) return true;
  }
  return false;
}

template <class Record>
void blanks_of(std::span<const TextField<Record>> fields, Record& record) {
  for (const auto& field : fields)
    record.*field.member = std::string(field.width, ' ');
}

bool read_band(FieldReader& in, NitfBand& band) {
  if (!nitf::read_texts<NitfBand>(in, band, band_texts)) return false;
  const auto luts = in.number(1);
  if (!luts || *luts < 0 || *luts > lookup_table_limit) return false;
  band.nluts = *luts;
  if (band.nluts == 0) return true;
  const auto entries = in.number(5);
  if (!entries || *entries < 1 || *entries > lookup_entry_limit) return false;
  band.nelut = *entries;
  auto tables = in.bytes(static_cast<std::uint64_t>(band.nluts * band.nelut));
  if (!tables) return false;
  band.lutd = std::move(*tables);
  return true;
}

bool read_image(FieldReader& in, Image& image) {
  if (!nitf::read_texts<Image>(in, image, image_identity)) return false;
  image.isdevt.clear();
  if (has_event(image.isdwng)) {
    auto event = in.text(40);
    if (!event) return false;
    image.isdevt = std::move(*event);
  }
  if (!nitf::read_texts<Image>(in, image, image_source) ||
      !nitf::read_numbers<Image>(in, image, image_size) ||
      !nitf::read_texts<Image>(in, image, image_kind) ||
      !nitf::read_numbers<Image>(in, image, image_depth) ||
      !nitf::read_texts<Image>(in, image, image_place)) {
    return false;
  }
  image.igeolo.clear();
  if (has_geolocation(image.icords)) {
    auto place = in.text(60);
    if (!place) return false;
    image.igeolo = std::move(*place);
  }
  const auto comments = in.number(1);
  if (!comments || *comments < 0 || *comments > 9) return false;
  image.nicom = *comments;
  for (std::int64_t at = 0; at < image.nicom; ++at) {
    auto comment = in.text(80);
    if (!comment) return false;
    image.icom.push_back(std::move(*comment));
  }
  auto ic = in.text(2);
  if (!ic) return false;
  image.ic = std::move(*ic);
  if (has_rate(image.ic)) {
    auto rate = in.text(4);
    if (!rate) return false;
    image.comrat = std::move(*rate);
  }
  const auto bands = in.number(1);
  if (!bands || *bands < 1 || *bands > std::int64_t(nitf_band_limit)) return false;
  image.nbands = *bands;
  image.bands.assign(static_cast<std::size_t>(image.nbands), NitfBand{});
  for (auto& band : image.bands) {
    if (!read_band(in, band)) return false;
  }
  return nitf::read_numbers<Image>(in, image, image_sync) &&
         nitf::read_texts<Image>(in, image, image_mode) &&
         nitf::read_numbers<Image>(in, image, image_blocking) &&
         nitf::read_texts<Image>(in, image, image_location) &&
         nitf::read_extension(in, image.udidl, &image.udofl, image.udid) &&
         nitf::read_extension(in, image.ixshdl, &image.ixsofl, image.ixshd);
}

constexpr std::array<TextField<Des>, 2> des_identity = {{{2, &Des::de}, {25, &Des::destag}}};
constexpr std::array<NumberField<Des>, 1> des_version = {{{2, &Des::desver}}};
constexpr std::array<TextField<Des>, 7> des_security = {{{1, &Des::desclas},
                                                         {40, &Des::descode},
                                                         {40, &Des::desctlh},
                                                         {40, &Des::desrel},
                                                         {20, &Des::descaut},
                                                         {20, &Des::desctln},
                                                         {6, &Des::desdwng}}};
constexpr std::array<TextField<Des>, 1> des_overflow = {{{6, &Des::desoflw}}};
constexpr std::array<NumberField<Des>, 2> des_lengths = {{{3, &Des::desitem}, {4, &Des::desshl}}};

}  // namespace

NitfImageSubheader nitf_reset_image_subheader() {
  Image image;
  blanks_of<Image>(image_identity, image);
  blanks_of<Image>(image_source, image);
  blanks_of<Image>(image_kind, image);
  blanks_of<Image>(image_place, image);
  blanks_of<Image>(image_mode, image);
  blanks_of<Image>(image_location, image);
  image.ic = "  ";
  image.comrat = "    ";
  return image;
}

std::optional<std::uint64_t> nitf_image_data_offset(const NitfFile& nitf, std::int64_t index) {
  const auto& images = nitf.header.group(NitfSegment::image);
  if (index < 0 || std::size_t(index) >= images.count()) return std::nullopt;
  const auto offset = nitfSegmentOffset(NitfSegment::image, index, nitf);
  if (!offset) return std::nullopt;
  return *offset + static_cast<std::uint64_t>(images.subheader_lengths[std::size_t(index)]);
}

Status nitfReadImageSubheader(std::int64_t index, NitfFile& nitf, Image& image) {
  image = nitf_reset_image_subheader();
  const auto& images = nitf.header.group(NitfSegment::image);
  if (!nitf.file || index < 0 || std::size_t(index) >= images.count()) return Status::failed;
  const auto offset = nitfSegmentOffset(NitfSegment::image, index, nitf);
  if (!offset) return Status::failed;
  FieldReader in(*nitf.file, *offset);
  Image read = nitf_reset_image_subheader();
  if (!read_image(in, read)) return Status::failed;
  image = std::move(read);
  return Status::ok;
}

std::optional<std::string> nitf_image_subheader_bytes(const Image& image) {
  FieldWriter out;
  bool ok = image.nicom >= 0 && image.nicom <= 9 &&
            std::int64_t(image.icom.size()) == image.nicom && image.nbands >= 0 &&
            image.nbands <= 9 && std::int64_t(image.bands.size()) == image.nbands;
  nitf::write_texts<Image>(out, image, image_identity);
  if (image.isdwng == downgrade_on_event) out.text(image.isdevt, 40);
  nitf::write_texts<Image>(out, image, image_source);
  nitf::write_numbers<Image>(out, image, image_size);
  nitf::write_texts<Image>(out, image, image_kind);
  nitf::write_numbers<Image>(out, image, image_depth);
  nitf::write_texts<Image>(out, image, image_place);
  // The fields that depend on a code are written where the reader looks for them.
  if (has_geolocation(image.icords)) out.text(image.igeolo, 60);
  out.number(image.nicom, 1);
  for (const auto& comment : image.icom)
    out.text(comment, 80);
  out.text(image.ic, 2);
  if (has_rate(image.ic)) out.text(image.comrat, 4);
  out.number(image.nbands, 1);
  for (const auto& band : image.bands) {
    nitf::write_texts<NitfBand>(out, band, band_texts);
    out.number(band.nluts, 1);
    if (band.nluts < 0 || band.nluts > lookup_table_limit) ok = false;
    if (band.nluts > 0) {
      if (band.nelut < 1 || band.nelut > lookup_entry_limit ||
          std::int64_t(band.lutd.size()) != band.nluts * band.nelut) {
        ok = false;
      }
      out.number(band.nelut, 5);
      out.bytes(band.lutd);
    }
  }
  nitf::write_numbers<Image>(out, image, image_sync);
  nitf::write_texts<Image>(out, image, image_mode);
  nitf::write_numbers<Image>(out, image, image_blocking);
  nitf::write_texts<Image>(out, image, image_location);
  nitf::write_extension(out, image.udidl, &image.udofl, image.udid, ok);
  nitf::write_extension(out, image.ixshdl, &image.ixsofl, image.ixshd, ok);
  if (!ok || !out.ok()) return std::nullopt;
  return out.written();
}

Status nitfWriteImageSubheader(std::int64_t index, NitfFile& nitf, const Image& image) {
  if (!nitf.file) return Status::failed;
  const auto offset = nitfSegmentOffset(NitfSegment::image, index, nitf);
  const auto bytes = nitf_image_subheader_bytes(image);
  if (!offset || !bytes) return Status::failed;
  return nitf.file->write_at(*offset, *bytes);
}

bool nitfHasMaskTable(const Image& image) {
  for (const std::string_view code : {"NM", "M0", "M3", "M4"}) {
    if (nitf::same_letters(image.ic, code)) return true;
  }
  return false;
}

Status nitfReadDesSubheader(std::int64_t index, NitfFile& nitf, Des& extension) {
  extension = Des{};
  const auto& group = nitf.header.group(NitfSegment::data_extension);
  if (!nitf.file || index < 0 || std::size_t(index) >= group.count()) return Status::failed;
  const auto offset = nitfSegmentOffset(NitfSegment::data_extension, index, nitf);
  if (!offset) return Status::failed;
  FieldReader in(*nitf.file, *offset);
  Des read;
  if (!nitf::read_texts<Des>(in, read, des_identity) ||
      !nitf::read_numbers<Des>(in, read, des_version) ||
      !nitf::read_texts<Des>(in, read, des_security)) {
    return Status::failed;
  }
  if (has_event(read.desdwng)) {
    auto event = in.text(40);
    if (!event) return Status::failed;
    read.desdevt = std::move(*event);
  }
  if (!nitf::read_texts<Des>(in, read, des_overflow) ||
      !nitf::read_numbers<Des>(in, read, des_lengths) || read.desshl < 0) {
    return Status::failed;
  }
  if (read.desshl > 0) {
    auto user = in.bytes(static_cast<std::uint64_t>(read.desshl));
    auto data = user ? in.bytes(static_cast<std::uint64_t>(group.data_lengths[std::size_t(index)]))
                     : std::nullopt;
    if (!data) return Status::failed;
    read.user_subheader = std::move(*user);
    read.data = std::move(*data);
  }
  extension = std::move(read);
  return Status::ok;
}

Status nitfReadMaskTable(std::int64_t index, NitfFile& nitf, const Image& image,
                         NitfMaskTable& mask) {
  mask = NitfMaskTable{};
  const auto start = nitf_image_data_offset(nitf, index);
  if (!nitf.file || !start) return Status::failed;
  if (!nitfHasMaskTable(image)) return Status::ok;
  const auto blocks = image.nbpr * image.nbpc * image.nbands;
  if (image.nbpr < 0 || image.nbpc < 0 || blocks < 0) return Status::failed;
  FieldReader in(*nitf.file, *start);
  const auto fixed = in.bytes(10);
  if (!fixed) return Status::failed;
  ByteReader numbers(*fixed, std::endian::big);
  NitfMaskTable read;
  read.imdatoff = numbers.read<std::uint32_t>();
  read.bmrlnth = numbers.read<std::uint16_t>();
  read.tmrlnth = numbers.read<std::uint16_t>();
  read.tpxcdlnth = numbers.read<std::uint16_t>();
  auto code = in.bytes((read.tpxcdlnth + 7u) / 8u);
  if (!code) return Status::failed;
  read.tpxcd = std::move(*code);
  const auto read_offsets = [&](std::vector<std::uint32_t>& offsets) {
    const auto bytes = in.bytes(static_cast<std::uint64_t>(blocks) * 4);
    if (!bytes) return false;
    ByteReader values(*bytes, std::endian::big);
    offsets.resize(static_cast<std::size_t>(blocks));
    for (auto& offset : offsets)
      offset = values.read<std::uint32_t>();
    return true;
  };
  if (read.bmrlnth != 0 && !read_offsets(read.block_mask)) return Status::failed;
  if (read.tmrlnth != 0 && !read_offsets(read.pad_mask)) return Status::failed;
  mask = std::move(read);
  return Status::ok;
}

}  // namespace zor::raster
