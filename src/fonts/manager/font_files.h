// The font-file layer of the font manager: the open fonts of the back ends (font-file contexts)
// in pool 1, most recently selected first; the font library of library fonts with its plug-in
// fonts; the symbol sets; and the lookup of a character across the current font's chain.
//
//   files.fm_library_open(list);             // ring, work buffer, library, symbol sets
//   files.fm_bind_spec(spec);                 // before every selection of a font file
//   auto found = files.fm_char_lookup(code);  // the file context that has the character
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fonts/manager/back_ends.h"
#include "fonts/manager/font_spec.h"
#include "fonts/manager/pools.h"
#include "support/file.h"

namespace zor::fonts {

inline constexpr std::size_t file_context_bytes = 712;

/// One open font of a back end.
struct fm_file_context {
  std::uint64_t serial = 0;  // never reused, so a set-up can tell a reopened font
  bool in_use = false;
  int pins = 0;  // a context pinned stays open while another is opened on its behalf
  std::uint16_t library_flags = 0;
  std::uint32_t font_number = 0;
  std::optional<File> descriptor;  // library fonts: their library file, while open
  std::int16_t symbol_set = -1;
  bool uses_symbol_set = false;
  std::uint32_t flags = 0;  // the specification's flags AND 0x3c00
  bool kept_as_given = false;
  Technology technology = Technology::library;
  std::string name;
  bool by_name = false;
  std::uint16_t cmap_platform = 0, cmap_encoding = 0;
  std::optional<std::uint32_t> library_entry;
  std::unique_ptr<fm_backend_ops> back_end;
  PoolCharge charge;
};

/// The manager's directories and limits, as `fm_config` sets them.
struct FileSettings {
  std::string library_directory;
  std::string font_directory;
  std::uint16_t max_open_files = 0;
};

/// The result of a character lookup: 0 found (in `context`), 607 a space, else a failure.
struct Lookup {
  FontStatus status = FontStatus::ok;
  fm_file_context* context = nullptr;
  std::int16_t escapement = 0;  // of a space
  std::int16_t x_unit = 0, y_unit = 0;
};

class FontFiles {
 public:
  FontFiles(Pool& pool, FileSettings& settings);
  FontFiles(const FontFiles&) = delete;
  FontFiles& operator=(const FontFiles&) = delete;

  /// Opens the layer over the shared font-file list `list` (or the library file when there is
  /// none): 33 open already, 0x5c, 602, or the library's status.
  FontStatus fm_library_open(std::span<const std::uint8_t> list);
  void fm_library_close();
  [[nodiscard]] bool is_open() const { return open_; }
  [[nodiscard]] bool library_loaded() const { return !no_library_; }

  /// Pool 1 for font-file contexts and the back ends' data: a full pool drops font-file contexts
  /// from the least recently used end, never the one in use.
  [[nodiscard]] MemoryPool& allocator() { return allocator_; }

  /// Binds `spec` to the font-file list; 0x41 for a library font the list lacks.
  FontStatus fm_bind_spec(const FontSpec& spec);
  /// Selects (opening when needed) the file context of the bound font, or of plug-in `plugin`
  /// of its chain; with `close` it drops that context instead.
  FontStatus fm_open_font_file(int plugin, bool close, fm_file_context*& context);
  /// Finds `code` in the bound font or its plug-ins.
  [[nodiscard]] Lookup fm_char_lookup(std::uint32_t code);
  /// The escapement of `code`: a space's, the found character's, or 0.
  /// A space code's escapement from the first library font of the chain: 607, else 0x45.
  [[nodiscard]] Lookup fm_space_lookup(std::uint32_t code);
  [[nodiscard]] std::int16_t fm_char_escapement(std::uint32_t code, std::int16_t& x_unit);
  /// Opens the library file of a library font's context, keeping within the open-file limit:
  /// 0x323 when no other descriptor can be closed, 0x42 when the file cannot be opened.
  FontStatus fm_file_open_fd(fm_file_context& context, const std::string& file_name);
  void fm_file_close_fd(fm_file_context& context);

  /// 1 selected or current, 0 not found.
  [[nodiscard]] int fm_symset_select(std::int16_t set);
  /// The code range of the current symbol set of `technology`.
  [[nodiscard]] std::pair<std::uint32_t, std::uint32_t> symset_range(Technology technology) const;

  [[nodiscard]] fm_file_context* current() const { return current_; }
  [[nodiscard]] std::size_t open_contexts() const { return ring_.size(); }
  [[nodiscard]] std::uint16_t plugin_kind() const { return plugin_kind_; }
  [[nodiscard]] int open_descriptors() const { return open_descriptors_; }
  /// Called with the serial of every context dropped.
  void on_drop(std::function<void(std::uint64_t)> dropped) { dropped_ = std::move(dropped); }

  /// Reads the library file's block (when no shared list is given): 3 cannot open, 4 cannot read
  /// or inconsistent.
  FontStatus fm_library_read(std::span<const std::uint8_t> list);
  /// Reads the library and indexes its plug-in fonts: 0, 5, 8 or the read's failure.
  FontStatus fm_library_load(std::span<const std::uint8_t> list);

 private:
  using Ring = std::list<fm_file_context>;
  struct Entry {
    std::int32_t number = 0;
    std::uint16_t name_offset = 0;
    std::uint32_t offset = 0;
    std::uint16_t size = 0;
    std::uint16_t flags = 0;
  };
  struct Bound {
    bool valid = false;
    bool by_name = false;
    std::string name;
    std::uint32_t flags = 0;
    std::uint32_t number = 0;
    std::int16_t symbol_set = -1;
    std::optional<std::uint32_t> entry;
  };

  /// The library font of chain index `index`, opened beside the current font for a part of one
  /// of its compound characters: the current font stays current and open meanwhile. None when
  /// the chain has no such font or it cannot be opened.
  library::LibraryFont* fm_chain_font(int index);
  /// The fallback font of font `number` (font -number of "hq3.fnt" in the library directory),
  /// opened for one character; none without it.
  std::unique_ptr<library::LibraryFont> fm_fallback_font(std::uint32_t number);
  /// The entries and the name area of a font library block: 0, or 0x41 when broken.
  static FontStatus parse_library(std::string_view block, std::vector<Entry>& entries,
                                  std::vector<char>& names);
  void fm_files_close();
  FontStatus file_key(int plugin, fm_file_context& key) const;
  [[nodiscard]] static bool same_font(const fm_file_context& context, const fm_file_context& key);
  Ring::iterator find_context(const fm_file_context& key);
  FontStatus open_context(fm_file_context key);
  void fm_file_drop(Ring::iterator context);
  void fm_plugin_chain(std::uint16_t class_bits);
  [[nodiscard]] std::string entry_file_name(std::uint32_t entry) const;
  [[nodiscard]] std::optional<std::uint32_t> entry_of_number(std::uint32_t number) const;

  Pool& pool_;
  FileSettings& settings_;
  EvictingPool allocator_;
  bool open_ = false;
  bool no_library_ = true;
  PoolCharge ring_head_, work_buffer_, library_block_;
  Ring ring_;
  fm_file_context* current_ = nullptr;
  int open_descriptors_ = 0;
  std::uint64_t next_serial_ = 1;
  std::function<void(std::uint64_t)> dropped_;

  std::vector<Entry> entries_;
  std::vector<char> names_;
  std::uint16_t plugin_kind_ = 0;
  std::array<std::optional<std::uint32_t>, 15> plugin_entries_{};
  std::array<std::int32_t, 5> chain_{-1, -1, -1, -1, -1};
  int chain_count_ = 1;
  bool plugins_on_ = true;
  Bound bound_;
  std::int16_t symbol_set_ = 0;
};

/// `name` inside `directory`, unless the name has a directory of its own or `directory` is empty.
[[nodiscard]] std::string fm_join_path(std::string_view directory, std::string_view name);

}  // namespace zor::fonts
