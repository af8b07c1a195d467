#include "platform/vkfeat/features/record_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "support/bytes.h"
#include "support/interrupt.h"

namespace zor {
namespace {

constexpr auto order = std::endian::little;
constexpr auto max_records = std::numeric_limits<std::int32_t>::max() - 1;

/// The checksum of a record's bytes, which are mixed in one after the other, a word at a time.
class Checksum {
 public:
  static constexpr std::size_t word_size = sizeof(std::uint64_t);

  Checksum(std::uint64_t seed, std::size_t size) : sum_(mix(mix(1, seed), size)) {}

  void add_word(const char* word) { sum_ = mix(sum_, load<std::uint64_t>(word, order)); }
  /// Mixes in the words of `bytes` from `first` on, then the bytes behind the last whole word.
  [[nodiscard]] std::uint32_t finish(std::string_view bytes, std::size_t first) {
    const char* word = bytes.data() + first;
    const std::size_t words = (bytes.size() - first) / word_size;
    // Two at a time, for a loop's steps cost as much as the mixing.
    for (const char* const pairs_end = word + words / 2 * 2 * word_size; word != pairs_end;
         word += 2 * word_size) {
      add_word(word);
      add_word(word + word_size);
    }
    if (words % 2 != 0) {
      add_word(word);
      word += word_size;
    }
    for (const char* const end = bytes.data() + bytes.size(); word != end; ++word)
      sum_ = mix(sum_, static_cast<unsigned char>(*word));
    return static_cast<std::uint32_t>(sum_ ^ (sum_ >> 32));
  }

 private:
  static std::uint64_t mix(std::uint64_t sum, std::uint64_t word) {
    constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15;
    return std::rotl((sum ^ word) * multiplier, 29);
  }

  std::uint64_t sum_;
};

std::uint32_t checksum(std::string_view bytes, std::uint64_t seed) {
  return Checksum(seed, bytes.size()).finish(bytes, 0);
}

/// The checksums of two records, taken side by side: each word waits for the one before it in its
/// own record only.
std::pair<std::uint32_t, std::uint32_t> checksums(std::string_view one, std::uint64_t one_seed,
                                                  std::string_view other,
                                                  std::uint64_t other_seed) {
  Checksum first(one_seed, one.size());
  Checksum second(other_seed, other.size());
  const std::size_t shared = std::min(one.size(), other.size()) / Checksum::word_size;
  for (std::size_t at = 0; at < shared * Checksum::word_size; at += Checksum::word_size) {
    first.add_word(one.data() + at);
    second.add_word(other.data() + at);
  }
  const std::size_t done = shared * Checksum::word_size;
  return {first.finish(one, done), second.finish(other, done)};
}

class PlainStore final : public RecordStore {
 public:
  PlainStore(File file, StoreLayout layout) : RecordStore(std::move(file), layout) {}

  [[nodiscard]] std::int32_t count() const override {
    return static_cast<std::int32_t>(file().size() / layout().record_size);
  }

 private:
  Status load() override {
    return status_of(file().size() % layout().record_size == 0 &&
                     file().size() / layout().record_size <= max_records);
  }

  FeatureRead read_record(std::int32_t number, std::string& bytes) override {
    bytes.resize(layout().record_size);
    return file().read_at(offset_of(number), bytes) == File::Read::ok ? FeatureRead::ok
                                                                      : FeatureRead::failed;
  }

  Status write_record(std::int32_t number, std::size_t length, const RecordFill& fill) override {
    if (length != layout().record_size) return Status::failed;
    const std::uint64_t offset = offset_of(number);
    if (const std::span<char> room = file().room_at(offset, length); !room.empty()) {
      fill(room);
      return Status::ok;
    }
    staged_.resize(length);
    fill(staged_);
    return file().write_at(offset, staged_);
  }

  [[nodiscard]] std::uint64_t offset_of(std::int32_t number) const {
    return static_cast<std::uint64_t>(number - 1) * layout().record_size;
  }

  std::string staged_;  ///< A record whose room the file's buffer could not give
};

/// The bytes of a file that is only read, from some offset on, read in one go for a reader that
/// goes through the file in order: the frames and records that follow one another are then taken
/// from memory, without a read of the file for each. Other reads go by the file's own pages.
class ReadWindow {
 public:
  /// The bytes from `offset` on, when the window holds them all.
  [[nodiscard]] std::optional<std::string_view> held(std::uint64_t offset,
                                                     std::size_t length) const {
    if (!holds(offset, length)) return std::nullopt;
    return std::string_view(held_).substr(offset - start_, length);
  }
  /// Tells apart the windows that one reader has held one after the other.
  [[nodiscard]] std::uint64_t generation() const { return generation_; }

  /// The `length` bytes from `offset` on, in the window, which moves to them when they follow the
  /// last read; nothing when they are to be read from the file itself.
  [[gnu::always_inline]] std::optional<std::string_view> view_at(File& file, std::uint64_t offset,
                                                                 std::size_t length) {
    const bool follows = offset == end_;
    end_ = offset + length;
    if (holds(offset, length) || (follows && move_to(file, offset, length))) {
      return std::string_view(held_).substr(offset - start_, length);
    }
    return std::nullopt;
  }

  /// Fills `bytes` from `offset` as `File::read_at` does.
  File::Read read_at(File& file, std::uint64_t offset, std::span<char> bytes) {
    if (const auto held = view_at(file, offset, bytes.size())) {
      std::copy_n(held->data(), bytes.size(), bytes.data());
      return File::Read::ok;
    }
    return file.read_at(offset, bytes);
  }

 private:
  static constexpr std::size_t size = std::size_t{64} * 1024;

  [[nodiscard]] bool holds(std::uint64_t offset, std::size_t length) const {
    return offset >= start_ && offset - start_ <= held_.size() &&
           length <= held_.size() - (offset - start_);
  }

  /// Reads the window from `offset` on, when the file holds `length` bytes there and they fit.
  bool move_to(File& file, std::uint64_t offset, std::size_t length) {
    if (length > size || offset >= file.size() || length > file.size() - offset) return false;
    held_.resize(std::min<std::uint64_t>(size, file.size() - offset));
    start_ = offset;
    ++generation_;
    if (file.read_at(offset, held_) == File::Read::ok) return true;
    held_.clear();
    return false;
  }

  std::string held_;
  std::uint64_t start_ = 0;
  std::uint64_t end_ = 0;  // where the last read ended
  std::uint64_t generation_ = 0;
};

/// A header, the records, and an index of their offsets. New records and a new index go behind the
/// old index and the header is written last, so an interrupted update leaves the file as it was.
class IndexedStore final : public RecordStore {
 public:
  IndexedStore(File file, StoreLayout layout) : RecordStore(std::move(file), layout) {}
  ~IndexedStore() override { static_cast<void>(IndexedStore::flush()); }

  [[nodiscard]] std::int32_t count() const override {
    return static_cast<std::int32_t>(offsets_.size());
  }

  Status flush() override {
    const InterruptShield shield;
    if (index_changed_ && write_index() != Status::ok) return Status::failed;
    index_changed_ = false;
    return file().flush();
  }

 private:
  static constexpr std::string_view magic = "ZORFEAT1";
  static constexpr std::size_t header_size = 28;
  static constexpr std::uint64_t no_record = 0;

  /// What stands before the bytes of each record.
  struct Frame {
    static constexpr std::size_t size = 8;
    std::uint32_t length;
    std::uint32_t checksum;
  };

  Status start() override {
    index_changed_ = true;
    return file().append(std::string(header_size, '\0'));
  }

  Status load() override {
    std::array<char, header_size> bytes;
    if (file().read_at(0, bytes) != File::Read::ok) return Status::failed;
    ByteReader header({bytes.data(), bytes.size()}, order);
    if (header.bytes(magic.size()) != magic || header.bytes(4) != layout().tag) {
      return Status::failed;
    }
    const std::uint64_t records = header.read<std::uint32_t>();
    const auto index_offset = header.read<std::uint64_t>();
    const auto index_checksum = header.read<std::uint32_t>();
    if (records > max_records || !holds(index_offset, records * sizeof(std::uint64_t))) {
      return Status::failed;
    }

    std::string index(records * sizeof(std::uint64_t), '\0');
    if (file().read_at(index_offset, index) != File::Read::ok ||
        checksum(index, index_offset) != index_checksum) {
      return Status::failed;
    }
    offsets_.resize(records);
    ByteReader entries(index, order);
    for (std::uint64_t& offset : offsets_)
      offset = entries.read<std::uint64_t>();
    return Status::ok;
  }

  Status write_index() {
    const std::uint64_t index_offset = file().size();
    std::string index;
    index.reserve(offsets_.size() * sizeof(std::uint64_t));
    ByteWriter entries(index, order);
    for (const std::uint64_t offset : offsets_)
      entries.write(offset);
    if (file().append(index) != Status::ok || file().flush() != Status::ok) return Status::failed;

    std::string bytes;
    ByteWriter header(bytes, order);
    header.bytes(magic);
    header.bytes(layout().tag);
    header.write(static_cast<std::uint32_t>(offsets_.size()));
    header.write(index_offset);
    header.write(checksum(index, index_offset));
    return file().write_at(0, bytes);
  }

  [[nodiscard]] bool holds(std::uint64_t offset, std::uint64_t length) const {
    const std::uint64_t size = file().size();
    return offset >= header_size && offset <= size && length <= size - offset;
  }

  /// Through the window while the file is only read; a writable one goes by its own pages. Inline,
  /// so that a frame's few bytes are copied in place.
  [[gnu::always_inline]] File::Read read_at(std::uint64_t offset, std::span<char> bytes) {
    return file().writable() ? file().read_at(offset, bytes)
                             : window_.read_at(file(), offset, bytes);
  }

  std::optional<Frame> frame_at(std::uint64_t offset) {
    std::array<char, Frame::size> bytes;
    if (read_at(offset, bytes) != File::Read::ok) return std::nullopt;
    ByteReader in({bytes.data(), bytes.size()}, order);
    const Frame frame{in.read<std::uint32_t>(), in.read<std::uint32_t>()};
    return holds(offset + Frame::size, frame.length) ? std::optional(frame) : std::nullopt;
  }

  FeatureRead read_record(std::int32_t number, std::string& bytes) override {
    std::string_view held;
    const FeatureRead outcome = view_record(number, bytes, held);
    if (outcome == FeatureRead::ok && held.data() != bytes.data()) bytes.assign(held);
    return outcome;
  }

  /// A record that the window, or the page cache of a file being written, holds is checked where
  /// it stands, and shown there.
  FeatureRead view_record(std::int32_t number, std::string& buffer,
                          std::string_view& bytes) override {
    const std::uint64_t offset = offsets_[number - 1];
    if (offset == no_record) return FeatureRead::gap;
    const auto frame = frame_at(offset);
    if (!frame) return FeatureRead::failed;
    const std::uint64_t start = offset + Frame::size;
    if (const auto held = file().writable() ? file().held_at(start, frame->length)
                                            : window_.view_at(file(), start, frame->length)) {
      bytes = *held;
    } else {
      buffer.resize(frame->length);
      if (file().read_at(start, buffer) != File::Read::ok) return FeatureRead::failed;
      bytes = buffer;
    }
    return checksum_of(number, offset, bytes) == frame->checksum ? FeatureRead::ok
                                                                 : FeatureRead::failed;
  }

  /// The checksum of the record `number` at `offset`, whose bytes are `bytes`. A reader in order
  /// has that of the next record taken alongside while the window holds it, and finds it here
  /// when it reads that record from the same window.
  std::uint32_t checksum_of(std::int32_t number, std::uint64_t offset, std::string_view bytes) {
    if (ahead_ && ahead_->number == number && ahead_->offset == offset &&
        ahead_->generation == window_.generation()) {
      return ahead_->checksum;
    }
    ahead_.reset();
    const std::optional<std::string_view> next = next_record_held(number);
    if (!next) return checksum(bytes, number);
    const auto [own, following] = checksums(bytes, number, *next, number + 1);
    ahead_ = Ahead{number + 1, offsets_[number], window_.generation(), following};
    return own;
  }

  /// The bytes of the record behind `number`, when the window of a file that is only read holds
  /// them and their frame.
  [[nodiscard]] std::optional<std::string_view> next_record_held(std::int32_t number) const {
    if (file().writable() || number >= count() || offsets_[number] == no_record) {
      return std::nullopt;
    }
    const std::uint64_t offset = offsets_[number];
    const std::optional<std::string_view> frame = window_.held(offset, Frame::size);
    if (!frame) return std::nullopt;
    return window_.held(offset + Frame::size, zor::load<std::uint32_t>(frame->data(), order));
  }

  Status write_record(std::int32_t number, std::size_t length, const RecordFill& fill) override {
    if (length > std::numeric_limits<std::uint32_t>::max()) return Status::failed;
    const std::uint64_t offset = place_for(number, length);
    // The frame and the record are laid out where they are to stand in the file's buffer, or else
    // behind each other here and written in one go.
    std::span<char> room = file().room_at(offset, Frame::size + length);
    const bool in_place = !room.empty();
    if (!in_place) {
      framed_.resize(Frame::size + length);
      room = framed_;
    }
    const std::span<char> bytes = room.subspan(Frame::size);
    fill(bytes);
    store(room.data(), static_cast<std::uint32_t>(length), order);
    store(room.data() + sizeof Frame::length, checksum({bytes.data(), length}, number), order);
    if (!in_place && file().write_at(offset, framed_) != Status::ok) return Status::failed;
    if (number == count() + 1) {
      offsets_.push_back(offset);  // the usual record, added at the end
      index_changed_ = true;
      return Status::ok;
    }
    if (number > count()) offsets_.resize(number, no_record);
    index_changed_ |= std::exchange(offsets_[number - 1], offset) != offset;
    return Status::ok;
  }

  /// A record keeps its place when it keeps its length.
  std::uint64_t place_for(std::int32_t number, std::size_t length) {
    if (number <= count() && offsets_[number - 1] != no_record) {
      const auto old = frame_at(offsets_[number - 1]);
      if (old && old->length == length) return offsets_[number - 1];
    }
    return file().size();
  }

  /// The checksum of a record that a reader in order is about to read.
  struct Ahead {
    std::int32_t number;
    std::uint64_t offset;
    std::uint64_t generation;  ///< of the window that held its bytes
    std::uint32_t checksum;
  };

  std::vector<std::uint64_t> offsets_;
  bool index_changed_ = false;
  std::string framed_;  ///< A record behind its frame, as it is written
  ReadWindow window_;
  std::optional<Ahead> ahead_;
};

std::shared_ptr<RecordStore> make_store(File file, StoreLayout layout) {
  if (layout.tag.empty()) return std::make_shared<PlainStore>(std::move(file), layout);
  return std::make_shared<IndexedStore>(std::move(file), layout);
}

/// Stores are found by the file itself, whatever it is called by now.
using FileIdentity = std::pair<dev_t, ino_t>;
std::map<FileIdentity, std::weak_ptr<RecordStore>> open_stores;

std::optional<FileIdentity> identity_of(const std::string& path) {
  struct stat about {};
  if (::stat(path.c_str(), &about) != 0) return std::nullopt;
  return FileIdentity{about.st_dev, about.st_ino};
}

std::shared_ptr<RecordStore> find_open(const std::string& path) {
  std::erase_if(open_stores, [](const auto& entry) { return entry.second.expired(); });
  const auto identity = identity_of(path);
  const auto found = identity ? open_stores.find(*identity) : open_stores.end();
  return found == open_stores.end() ? nullptr : found->second.lock();
}

std::shared_ptr<RecordStore> remember(std::shared_ptr<RecordStore> store) {
  const auto identity = identity_of(store->path());
  if (!identity) return nullptr;
  open_stores[*identity] = store;
  return store;
}

}  // namespace

std::shared_ptr<RecordStore> RecordStore::open(const std::string& path, StoreLayout layout,
                                               FeatureAccess access) {
  const bool writing = access == FeatureAccess::update;
  auto store = find_open(path);
  if (store && store->layout_ != layout) return nullptr;
  if (store && (store->file_.writable() || !writing)) return store;

  auto file = File::open(path, writing ? File::Mode::update : File::Mode::read);
  if (!file) return nullptr;
  if (store) {
    store->file_ = std::move(*file);
    return store;
  }
  store = make_store(std::move(*file), layout);
  return store->load() == Status::ok ? remember(std::move(store)) : nullptr;
}

std::shared_ptr<RecordStore> RecordStore::create(const std::string& path, StoreLayout layout) {
  // Removed and not emptied, so that whoever still reads the old file can go on.
  ::unlink(path.c_str());
  auto file = File::open(path, File::Mode::create);
  if (!file) return nullptr;
  auto store = make_store(std::move(*file), layout);
  return store->start() == Status::ok ? remember(std::move(store)) : nullptr;
}

Status RecordStore::flush_all() {
  bool flushed = true;
  for (const auto& [identity, held] : open_stores) {
    if (const auto store = held.lock()) flushed &= store->flush() == Status::ok;
  }
  return status_of(flushed);
}

FeatureRead RecordStore::read(std::int32_t number, std::string& bytes) {
  return number < 1 || number > count() ? FeatureRead::end : read_record(number, bytes);
}

FeatureRead RecordStore::read(std::int32_t number, std::string& buffer, std::string_view& bytes) {
  return number < 1 || number > count() ? FeatureRead::end : view_record(number, buffer, bytes);
}

Status RecordStore::write(std::int32_t number, std::string_view bytes) {
  struct Copy final : RecordFill {
    explicit Copy(std::string_view bytes) : bytes(bytes) {}
    void operator()(std::span<char> room) const override { bytes.copy(room.data(), room.size()); }
    std::string_view bytes;
  };
  return write(number, bytes.size(), Copy(bytes));
}

Status RecordStore::write(std::int32_t number, std::size_t length, const RecordFill& fill) {
  // No number up to `max_gap` passes over more than that, whatever the count.
  if (number < 1 || number > max_records || (number > max_gap && number - count() > max_gap)) {
    return Status::failed;
  }
  return write_record(number, length, fill);
}

}  // namespace zor
