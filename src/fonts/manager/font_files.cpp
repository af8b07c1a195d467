/*
 * Keeps the open fonts of the back ends in a ring, most recently selected first, and finds which
 * of them has a character. The font list, from the caller or a library file, is parsed into
 * entries_ and names_, which later steps index. fm_bind_spec fixes the wanted font and
 * fm_open_font_file brings its context to the front, opening it when needed. The first selection
 * after a new binding may also build the plug-in chain that fm_char_lookup walks. Memory and file
 * descriptors are both limited, and both are won back from the far end of the ring.
 */
#include "fonts/manager/font_files.h"

#include <algorithm>

#include "support/bytes.h"

namespace zor::fonts {

namespace {

// A library file above this size is refused before a buffer is set up for it.
constexpr std::size_t library_file_limit = 65535;
constexpr std::string_view fallback_library = "hq3.fnt";
// A binding keeps just these bits of a specification's flags, and file_key reads the technology
// and spec_kept_as_given from the kept bits, not from the specification.
constexpr std::uint32_t masked_flags = 0x3c00;

/// The font numbers of the fifteen plug-in fonts, by plug-in index.
constexpr std::array<std::int32_t, 15> plugin_numbers{
    6305, 6309, 6307, 6311, 6306, 6310, 6308, 6312, 5720, 5721, 5723, 5724, 5717, 5718, 5719};

/// The plug-in set a library must hold for each count it may have.
struct PluginSet {
  int count;
  // Bit p stands for plugin_numbers[p]. 0x4300 has bits 8, 9 and 14 set, so a library with three
  // plug-in fonts must hold 5720, 5721 and 5719.
  std::uint16_t mask;
};
constexpr std::array<PluginSet, 4> plugin_sets{
    {{3, 0x4300}, {5, 0x4f00}, {7, 0x7f00}, {15, 0x7fff}}};

Technology technology_of(std::uint32_t flags) {
  return static_cast<Technology>(flags & spec_technology_mask);
}

}  // namespace

std::string fm_join_path(std::string_view directory, std::string_view name) {
  if (name.find('/') != std::string_view::npos || directory.empty()) return std::string(name);
  std::string path(directory);
  // The directory is not empty here, so back() is valid. "fonts" and "fonts/" both join with
  // "a.fnt" to "fonts/a.fnt".
  if (path.back() != '/') path += '/';
  return path += name;
}

// The evicting pool gets a callback that drops one context and tells whether it could. False means
// that the ring is empty or that each context left is in use or pinned.
FontFiles::FontFiles(Pool& pool, FileSettings& settings)
    : pool_(pool), settings_(settings), allocator_(pool, [this] {
        // The least recently used context that nothing holds makes room.
        const auto free = std::find_if(ring_.rbegin(), ring_.rend(), [](const fm_file_context& c) {
          return !c.in_use && c.pins == 0;
        });
        if (free == ring_.rend()) return false;
        // The base() of a reverse iterator lies one place past the element it refers to, so the
        // step back is needed to drop the context that was found and not its neighbour.
        fm_file_drop(std::prev(free.base()));
        return true;
      }) {}

// The block is a 4-byte count, of which the low 16 bits are used, then entries of 16 bytes, then
// the name area that name offsets are relative to. With 2 entries the names start at byte 4 + 2 *
// 16 = 36.
FontStatus FontFiles::parse_library(std::string_view block, std::vector<Entry>& entries,
                                    std::vector<char>& names_out) {
  // The count and every name offset must lie within the block before anything is read by them.
  ByteReader in(block, std::endian::little);
  const std::uint16_t count = static_cast<std::uint16_t>(in.read<std::uint32_t>());
  if (!in.ok() || !in.holds(count, 16)) return FontStatus::library_unreadable;
  entries.clear();
  for (std::uint16_t i = 0; i < count; ++i) {
    Entry entry;
    entry.number = in.read<std::int32_t>();
    entry.name_offset = in.read<std::uint16_t>();
    in.skip(2);
    entry.offset = in.read<std::uint32_t>();
    entry.size = in.read<std::uint16_t>();
    entry.flags = in.read<std::uint16_t>();
    entries.push_back(entry);
  }
  const std::string_view names = block.substr(in.position());
  for (const Entry& entry : entries) {
    // Each name must start inside the name area and end in a zero byte there, because
    // entry_file_name and fm_fallback_font read it as a C string without a length.
    if (entry.name_offset >= names.size() ||
        names.find('\0', entry.name_offset) == std::string_view::npos) {
      entries.clear();
      return FontStatus::library_unreadable;
    }
  }
  names_out.assign(names.begin(), names.end());
  return FontStatus::ok;
}

// Reads and parses the fallback library anew on each call. The font returned belongs to the caller
// and has no context in the ring; a failure at any step gives null, not a status.
std::unique_ptr<library::LibraryFont> FontFiles::fm_fallback_font(std::uint32_t number) {
  // Only the library read from its directory has a fallback: the caller's list ends at its first
  // negative number, where the fallback's entry would stand.
  if (!library_block_) return nullptr;
  auto file =
      File::open(fm_join_path(settings_.library_directory, fallback_library), File::Mode::read);
  if (!file || file->size() > library_file_limit) return nullptr;
  std::string block(static_cast<std::size_t>(file->size()), '\0');
  if (file->read_at(0, block) != File::Read::ok) return nullptr;
  std::vector<Entry> entries;
  std::vector<char> names;
  if (parse_library(block, entries, names) != FontStatus::ok) return nullptr;
  // The negation is done in 64 bits. Font 5720 looks for entry -5720, while 0xffffffff, which
  // would wrap to 1 in 32 bits, matches no entry.
  const auto wanted = -static_cast<std::int64_t>(number);
  const auto entry =
      std::ranges::find_if(entries, [&](const Entry& e) { return e.number == wanted; });
  if (entry == entries.end()) return nullptr;
  const std::string name(names.data() + entry->name_offset);
  auto [status, font] = library::LibraryFont::ifx_open(
      fm_join_path(settings_.font_directory, name),
      {static_cast<std::uint32_t>(entry->number), entry->offset, entry->size, entry->flags},
      allocator_);
  return status == FontStatus::ok ? std::move(font) : nullptr;
}

// Both sources go through the same parser, but only the file branch takes library_block_, which
// fm_fallback_font tests later. The block itself is local; entries_ and names_ hold what is kept
// of it.
FontStatus FontFiles::fm_library_read(std::span<const std::uint8_t> list) {
  std::string block;
  if (!list.empty()) {
    block.assign(list.begin(), list.end());
  } else {
    const auto path = fm_join_path(settings_.library_directory, "if.fnt");
    auto file = File::open(path, File::Mode::read);
    // A file that cannot be opened has a status of its own, which fm_library_load accepts. One
    // that opens but is too large or unreadable keeps the layer from opening.
    if (!file) return FontStatus::no_library;
    if (file->size() > library_file_limit) return FontStatus::library_unreadable;
    block.assign(static_cast<std::size_t>(file->size()), '\0');
    if (file->read_at(0, block) != File::Read::ok) return FontStatus::library_unreadable;
    library_block_ = PoolCharge::take(allocator_, block.size());
    if (!library_block_) return FontStatus::library_unreadable;
  }
  if (const auto status = parse_library(block, entries_, names_); status != FontStatus::ok) {
    return status;
  }
  // A binding holds an index into the list just replaced, so it must not outlive that list.
  bound_ = {};
  return FontStatus::ok;
}

// Without a library file the entries stay empty, no_library_ keeps its value and the load still
// ends in ok with plug-in kind 0, so the layer can open for fonts of other technologies.
FontStatus FontFiles::fm_library_load(std::span<const std::uint8_t> list) {
  entries_.clear();
  if (const auto status = fm_library_read(list); status == FontStatus::ok) {
    no_library_ = false;
  } else if (status != FontStatus::no_library) {
    return status;
  }
  plugin_entries_ = {};
  std::uint16_t mask = 0;
  int count = 0;
  bool last_plugin_library = true, other_technology = false;
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
    const Entry& entry = entries_[i];
    // These two numbers are passed over whole: they count neither as plug-in fonts nor as entries
    // of another technology.
    if (entry.number == 5500 || entry.number == 5501) continue;
    const bool library = technology_of(entry.flags) == Technology::library;
    for (std::size_t p = 0; p < plugin_numbers.size(); ++p) {
      if (entry.number != plugin_numbers[p]) {
        // An entry equals at most one of the fifteen numbers, so any non-library entry sets this
        // flag, plug-in or not. last_plugin_library, by contrast, tells of the last plug-in font
        // in list order.
        other_technology |= !library;
        continue;
      }
      plugin_entries_[p] = i;
      // A number listed twice raises count but sets one bit, so it is refused below: 5720, 5720
      // and 5721 give count 3 with mask 0x0300, not 0x4300.
      mask = static_cast<std::uint16_t>(mask | 1u << p);
      ++count;
      last_plugin_library = library;
    }
  }
  // A library without plug-in fonts has nothing to chain; it still serves its own fonts.
  if (count == 0) {
    plugin_kind_ = 0;
    return FontStatus::ok;
  }
  if (last_plugin_library && other_technology) return FontStatus::plugin_count_refused;
  const auto set = std::ranges::find(plugin_sets, count, &PluginSet::count);
  if (set == plugin_sets.end()) return FontStatus::plugin_count_refused;
  if (set->mask != mask) return FontStatus::wrong_plugin_set;
  plugin_kind_ = mask;
  return FontStatus::ok;
}

// Takes the charges, loads the list and sets open_ last, so a failure on the way leaves the layer
// closed with its charges given back.
FontStatus FontFiles::fm_library_open(std::span<const std::uint8_t> list) {
  if (open_) return FontStatus::layer_open;
  open_descriptors_ = 0;
  ring_head_ = PoolCharge::take(pool_, 8);
  if (!ring_head_) return FontStatus::no_ring;
  work_buffer_ = PoolCharge::take(allocator_, work_buffer_bytes);
  FontStatus status = work_buffer_ ? fm_library_load(list) : FontStatus::no_work_buffer;
  if (status != FontStatus::ok) {
    work_buffer_ = {};
    library_block_ = {};
    entries_.clear();
    // fm_library_load may have cleared this flag before it refused the plug-in set, so it is set
    // again here.
    no_library_ = true;
    fm_files_close();
    return status;
  }
  symbol_set_ = 0;
  open_ = true;
  return FontStatus::ok;
}

void FontFiles::fm_files_close() {
  // Going through fm_file_drop, where a plain clear() would empty the ring too, keeps the
  // descriptor count right and reports each serial to the listener.
  while (!ring_.empty())
    fm_file_drop(std::prev(ring_.end()));
  ring_head_ = {};
}

void FontFiles::fm_library_close() {
  if (!open_) return;
  work_buffer_ = {};
  fm_files_close();
  library_block_ = {};
  entries_.clear();
  names_.clear();
  no_library_ = true;
  bound_ = {};
  open_ = false;
}

void FontFiles::fm_file_drop(Ring::iterator context) {
  if (current_ == &*context) current_ = nullptr;
  // Erasing the context would close its file as well but leave open_descriptors_ too high, and
  // later opens would hit the limit too early.
  fm_file_close_fd(*context);
  // The serial is copied because the erase destroys the context. The listener runs last, when the
  // ring no longer holds the font.
  const std::uint64_t serial = context->serial;
  ring_.erase(context);  // the back end closes with it
  if (dropped_) dropped_(serial);
}

// The first entry wins when a number is listed twice. Negative entries compare by their unsigned
// form, so -5 matches 0xfffffffb.
std::optional<std::uint32_t> FontFiles::entry_of_number(std::uint32_t number) const {
  for (std::uint32_t i = 0; i < entries_.size(); ++i)
    if (static_cast<std::uint32_t>(entries_[i].number) == number) return i;
  return std::nullopt;
}

std::string FontFiles::entry_file_name(std::uint32_t entry) const {
  return std::string(names_.data() + entries_[entry].name_offset);
}

// Binding the same font again returns early and leaves chain_count_ alone, so a chain already
// built is kept. A new binding resets the count to 1, the font by itself, which makes the next
// selection build the chain afresh.
FontStatus FontFiles::fm_bind_spec(const FontSpec& spec) {
  const bool by_name =
      (spec.flags & (spec_kept_as_given | spec_foreign)) == 0 && spec.font_number == 0;
  const std::uint32_t flags = spec.flags & masked_flags;
  if (bound_.valid && bound_.by_name == by_name && bound_.symbol_set == spec.symbol_set &&
      bound_.name == spec.name &&
      (by_name || (bound_.flags == flags && bound_.number == spec.font_number))) {
    return FontStatus::ok;
  }
  std::optional<std::uint32_t> entry;
  if (spec.technology() == Technology::library && (spec.flags & spec_kept_as_given) == 0) {
    entry = entry_of_number(spec.font_number);
    if (!entry) {
      // The old binding is made invalid so that a later call cannot match it and skip the search
      // of the list.
      bound_.valid = false;
      return FontStatus::number_not_listed;
    }
  }
  bound_ = {true, by_name, spec.name, flags, spec.font_number, spec.symbol_set, entry};
  chain_count_ = 1;
  return FontStatus::ok;
}

// Place 0 is the bound font; place n takes the list index in chain_[n - 1]. A plug-in key leaves
// name and flags at their defaults, so different bound fonts share one context for the same
// plug-in.
FontStatus FontFiles::file_key(int plugin, fm_file_context& key) const {
  if (plugin == 0) {
    key.font_number = bound_.number;
    key.symbol_set = bound_.symbol_set;
    key.flags = bound_.flags;
    key.by_name = bound_.by_name;
    key.name = bound_.name;
    key.technology = technology_of(bound_.flags);
    key.library_entry = bound_.entry;
    key.kept_as_given = (bound_.flags & spec_kept_as_given) != 0;
    if (key.technology == Technology::truetype && bound_.symbol_set >= 0) {
      key.cmap_platform = 3, key.cmap_encoding = 1;
    }
  } else {
    if (!plugins_on_) return FontStatus::not_in_font;
    const std::int32_t slot = chain_[static_cast<std::size_t>(plugin - 1)];
    if (slot < 0) return FontStatus::plugin_unopened;
    key.library_entry = static_cast<std::uint32_t>(slot);
    key.font_number = static_cast<std::uint32_t>(entries_[key.library_entry.value()].number);
    key.symbol_set = 0;
    key.technology = Technology::library;
  }
  key.uses_symbol_set = key.symbol_set >= 0;
  return FontStatus::ok;
}

bool FontFiles::same_font(const fm_file_context& context, const fm_file_context& key) {
  if (key.technology == Technology::truetype &&
      (context.cmap_platform != key.cmap_platform || context.cmap_encoding != key.cmap_encoding)) {
    return false;
  }
  // The symbol set is not compared for a font bound by name, so one context serves several sets;
  // find_context writes the set now asked for into it.
  if (key.by_name) return context.by_name && context.name == key.name;
  return !context.by_name && context.font_number == key.font_number &&
         context.symbol_set == key.symbol_set && context.name == key.name &&
         context.flags == key.flags;
}

FontFiles::Ring::iterator FontFiles::find_context(const fm_file_context& key) {
  for (auto context = ring_.begin(); context != ring_.end(); ++context) {
    if (same_font(*context, key)) {
      if (key.by_name) context->symbol_set = key.symbol_set;
      return context;
    }
    // When the front is passed over it gives up in_use, so making room for the next font may evict
    // it. A pinned context is still kept.
    if (context == ring_.begin()) context->in_use = false;
  }
  return ring_.end();
}

// The charge comes first, since taking it may evict other contexts, and it moves into the ring
// with the context, so erasing the context gives it back.
FontStatus FontFiles::open_context(fm_file_context key) {
  key.charge = PoolCharge::take(allocator_, file_context_bytes);
  if (!key.charge) return FontStatus::no_file_context;
  key.serial = next_serial_++;
  OpenRequest request;
  request.font_number = key.font_number;
  std::string file_name = key.name;
  if (key.library_entry) {
    const Entry& entry = entries_[*key.library_entry];
    request.library_entry = {key.font_number, entry.offset, entry.size, entry.flags};
    file_name = entry_file_name(*key.library_entry);
    // The gate finds its context by serial, not by reference, because the context may be gone when
    // the back end calls. It reopens a file that the descriptor limit has closed.
    request.file_gate = [this, serial = key.serial, file_name](File*& file) {
      const auto context = std::ranges::find(ring_, serial, &fm_file_context::serial);
      if (context == ring_.end()) return FontStatus::file_unopened;
      const FontStatus status = fm_file_open_fd(*context, file_name);
      // This pointer lasts until the descriptor is closed, which opening another font's file can
      // cause, so it must not be kept between uses.
      file = status == FontStatus::ok ? &*context->descriptor : nullptr;
      return status;
    };
  }
  request.path = fm_join_path(settings_.font_directory, file_name);
  request.context = {&allocator_, (key.flags & (spec_foreign | spec_kept_as_given)) != 0,
                     key.cmap_platform, key.cmap_encoding, fixed_one};
  // The context stands in the ring while its font opens, pinned against eviction, so that its
  // descriptor is counted against the limit of open files from the first read.
  ring_.push_front(std::move(key));
  const auto opening_at = ring_.begin();
  fm_file_context& opening = *opening_at;
  ++opening.pins;
  auto opened = open_back_end(opening.technology, request);
  --opening.pins;
  // The context is erased directly, not through fm_file_drop, so the listener hears nothing of a
  // font that never finished opening.
  if (opened.status != FontStatus::ok) {
    fm_file_close_fd(opening);
    ring_.erase(opening_at);
    return opened.status;
  }
  opening.back_end = std::move(opened.back_end);
  opening.library_flags = opening.back_end ? opening.back_end->library_flags() : 0;
  // The flags of the list entry replace those of the back end; fm_open_font_file passes them on to
  // choose the plug-in fonts.
  if (opening.technology == Technology::library && opening.library_entry) {
    opening.library_flags = entries_[*opening.library_entry].flags;
  }
  return FontStatus::ok;
}

FontStatus FontFiles::fm_open_font_file(int plugin, bool close, fm_file_context*& context) {
  fm_file_context key;
  if (const auto status = file_key(plugin, key); status != FontStatus::ok) return status;
  const auto match = find_context(key);
  // Closing a font that is not open is still ok, and the context argument is left untouched.
  if (close) {
    if (match != ring_.end()) fm_file_drop(match);
    return FontStatus::ok;
  }
  if (match == ring_.end()) {
    if (const auto status = open_context(std::move(key)); status != FontStatus::ok) return status;
  } else if (match != ring_.begin()) {
    // Splicing relinks the list node without moving the context, so pointers such as current_ stay
    // valid.
    ring_.splice(ring_.begin(), ring_, match);
  }
  fm_file_context& front = ring_.front();
  // A font that uses a symbol set chains its plug-in fonts, when it is a library font.
  if (chain_count_ <= 1 && front.uses_symbol_set) {
    plugins_on_ = front.technology == Technology::library && plugin_kind_ != 0;
    if (plugins_on_) fm_plugin_chain(front.library_flags);
  }
  front.in_use = true;
  current_ = context = &front;
  return FontStatus::ok;
}

// The low bits of the flags choose the plug-in fonts. With kind 0x7fff and class bits 5 the places
// are 5, 9, 13 and 14, fonts 6310, 5721, 5718 and 5719, and chain_count_ goes from 1 to 5. The
// count is added to, so it must be 1 on entry.
void FontFiles::fm_plugin_chain(std::uint16_t class_bits) {
  if (no_library_) return;
  chain_.fill(-1);
  std::size_t slot = 0;
  const auto add = [&](std::size_t plugin) {
    const auto entry = plugin_entries_[plugin];
    // A plug-in the library lacks still takes its place as -1, for which file_key answers
    // plugin_unopened.
    chain_[slot++] = entry ? static_cast<std::int32_t>(*entry) : -1;
  };
  if (plugin_kind_ == 0x7fff) {
    add(class_bits & 7u);
    ++chain_count_;
  }
  add(8 + (class_bits & 3u));
  if (plugin_kind_ == 0x7fff || plugin_kind_ == 0x7f00) {
    add(12 + (class_bits & 1u));
    ++chain_count_;
  }
  add(14);
  chain_count_ += 2;
}

// The pin keeps the current font open while opening the other one clears its in_use mark and may
// evict contexts. Place 0 is the bound font itself, and the font returned stays owned by its
// context.
library::LibraryFont* FontFiles::fm_chain_font(int index) {
  fm_file_context* const current = current_;
  if (current == nullptr || index < 0 || index >= chain_count_) return nullptr;
  ++current->pins;
  fm_file_context* context = nullptr;
  const FontStatus status = fm_open_font_file(index, false, context);
  --current->pins;
  // The current font is selected again, and stays so.
  const auto at = std::find_if(ring_.begin(), ring_.end(),
                               [current](const fm_file_context& c) { return &c == current; });
  if (at != ring_.end()) ring_.splice(ring_.begin(), ring_, at);
  current->in_use = true;
  current_ = current;
  if (status != FontStatus::ok || !context->back_end) return nullptr;
  return context->back_end->library_font();
}

Lookup FontFiles::fm_char_lookup(std::uint32_t code) {
  // chain_count_ must be read again on each pass, because selecting place 0 may build the chain
  // and raise it from 1 to as much as 5.
  for (int i = 0; i < chain_count_; ++i) {
    fm_file_context* context = nullptr;
    if (const auto status = fm_open_font_file(i, false, context); status != FontStatus::ok) {
      return {status};
    }
    // A compound character may take parts from the fonts later in the chain.
    if (auto* font = context->back_end ? context->back_end->library_font() : nullptr) {
      font->set_chain(i, chain_count_, [this](int index) { return fm_chain_font(index); });
      font->set_fallback([this](std::uint32_t number) { return fm_fallback_font(number); });
    }
    // Library fonts look characters up in their own back end, which this build lacks.
    const FontStatus status =
        context->back_end ? context->back_end->char_lookup(code) : FontStatus::not_in_font;
    if (status == FontStatus::ok) return {FontStatus::ok, context};
    // A broken compound entry is the font's own failure, not a character to seek elsewhere.
    if (!context->uses_symbol_set || status == FontStatus::plugin_unopened ||
        status == FontStatus::too_many_parts) {
      return {status};
    }
  }
  if (technology_of(bound_.flags) == Technology::truetype || code == 0)
    return {FontStatus::not_in_font};
  return fm_space_lookup(code);
}

Lookup FontFiles::fm_space_lookup(std::uint32_t code) {
  // Space codes take their escapement from the first library font of the chain.
  fm_file_context* context = nullptr;
  // For a type1 font the search starts at place 1 of the chain, and failing to open that place
  // means not_a_space.
  const int first = technology_of(bound_.flags) == Technology::type1 ? 1 : 0;
  if (const auto status = fm_open_font_file(first, false, context); status != FontStatus::ok) {
    return {first == 1 ? FontStatus::not_a_space : status};
  }
  library::LibraryFont* font = context->back_end ? context->back_end->library_font() : nullptr;
  const auto space = font ? font->space_escapement(code) : std::nullopt;
  if (!space) return {FontStatus::not_a_space};
  return {FontStatus::no_contours, context, space->value, space->x_unit, space->y_unit};
}

// The escapement is read from the back end right after its char_lookup. When the result is 0 for
// want of a character, x_unit is left as the caller set it.
std::int16_t FontFiles::fm_char_escapement(std::uint32_t code, std::int16_t& x_unit) {
  const Lookup found = fm_char_lookup(code);
  if (found.status == FontStatus::no_contours) {
    x_unit = found.x_unit;
    return found.escapement;
  }
  if (found.status != FontStatus::ok || !found.context->back_end) return 0;
  const auto escapement = found.context->back_end->escapement();
  x_unit = escapement.x_unit;
  return escapement.value;
}

FontStatus FontFiles::fm_file_open_fd(fm_file_context& context, const std::string& file_name) {
  if (context.descriptor) return FontStatus::ok;
  // Descriptors are closed from the least recently used end, even those of fonts in use, since the
  // file gate can reopen them. This context has none yet, so it cannot lose its own. A limit of 0
  // ends in all_files_in_use.
  while (open_descriptors_ >= settings_.max_open_files) {
    auto open = std::find_if(ring_.rbegin(), ring_.rend(),
                             [](const fm_file_context& c) { return c.descriptor.has_value(); });
    if (open == ring_.rend()) return FontStatus::all_files_in_use;
    fm_file_close_fd(*open);
  }
  auto file = File::open(fm_join_path(settings_.font_directory, file_name), File::Mode::read);
  if (!file) return FontStatus::file_unopened;
  context.descriptor = std::move(*file);
  ++open_descriptors_;
  return FontStatus::ok;
}

void FontFiles::fm_file_close_fd(fm_file_context& context) {
  if (!context.descriptor) return;
  context.descriptor.reset();
  --open_descriptors_;
}

int FontFiles::fm_symset_select(std::int16_t set) {
  // The symbol-set directories are never read, so only the set current from the start exists.
  return set == symbol_set_ ? 1 : 0;
}

std::pair<std::uint32_t, std::uint32_t> FontFiles::symset_range(Technology) const { return {0, 0}; }

}  // namespace zor::fonts
