// The menus read from their files, kept so that a menu started again from an unchanged file is not
// read again, several menus of one kind live beside one working block, and a child program gets
// them all. One registry per kind; a menu's id is its record number plus the kind's base.
//
//   MenuRegistry& pulldowns = menu_registry(MenuKind::pulldown);
//   const int record = pulldowns.MNSTOR(file, owner);   // the working block as a new menu
//   if (const int found = pulldowns.MNQLOA(file)) pulldowns.MNLOAD(found);
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zor::ksl {

enum class MenuKind { pulldown, matrix, key, form };

/// Words of a record that hold handles of the string pool, which belong to that record alone.
struct WordRange {
  std::size_t first = 0;
  std::size_t count = 0;
};

/// A record: the file's time stamp (word 0), the owner (words 1 to 4, 16 characters), the menu file
/// (words 5 to 36, 128 characters), then the kind's working block up to the record length. The
/// title, of the kinds that have one, is a handle of the string pool in a word of its own.
struct MenuLayout {
  std::int32_t record_length = 0;
  std::int32_t id_base = 0;
  std::size_t title_word = 0;  ///< 0 for a kind without a title.
  /// Every handle word, the title's included. Two words may share a handle.
  std::span<const WordRange> text_handles;
};

inline constexpr std::size_t menu_owner_width = 16;
inline constexpr std::size_t menu_file_width = 128;
/// The first word of every kind's working block.
inline constexpr std::size_t menu_block_start = 37;

/// The working block of a key menu: the help length, the texts of the keys by their codes 1 to
/// 127, and the help text packed four characters to a word.
namespace key_block {
inline constexpr std::size_t help_length = menu_block_start;
inline constexpr std::size_t first_key = help_length + 1;
inline constexpr std::size_t key_count = 127;
inline constexpr std::size_t help_text = first_key + key_count;
inline constexpr std::size_t help_width = 2048;
[[nodiscard]] constexpr std::size_t key_word(int code) {
  return first_key + static_cast<std::size_t>(code) - 1;
}
}  // namespace key_block

/// The working block of a pulldown or sidebar menu: for each of 20 headers its label, value and
/// reference handles, label length, enabled flag, choice count, first choice and width; for each of
/// 400 choices its label handle, length, value (a handle, or a code at most 0), reference handle
/// and enabled flag; the two counts; and in the record's last word the menu type.
namespace pulldown_block {
inline constexpr std::size_t most_headers = 20;
inline constexpr std::size_t most_choices = 400;
inline constexpr std::size_t header_label = menu_block_start;
inline constexpr std::size_t header_value = header_label + most_headers;
inline constexpr std::size_t header_reference = header_value + most_headers;
inline constexpr std::size_t header_length = header_reference + most_headers;
inline constexpr std::size_t header_enabled = header_length + most_headers;
inline constexpr std::size_t header_choices = header_enabled + most_headers;
inline constexpr std::size_t header_first = header_choices + most_headers;
inline constexpr std::size_t header_width = header_first + most_headers;
inline constexpr std::size_t choice_label = header_width + most_headers;
inline constexpr std::size_t choice_length = choice_label + most_choices;
inline constexpr std::size_t choice_value = choice_length + most_choices;
inline constexpr std::size_t choice_reference = choice_value + most_choices;
inline constexpr std::size_t choice_enabled = choice_reference + most_choices;
inline constexpr std::size_t header_count = choice_enabled + most_choices;
inline constexpr std::size_t choice_count = header_count + 1;
inline constexpr std::size_t menu_type = 2227;
}  // namespace pulldown_block

/// The working block of a form: per field four names of 32 characters, three doubles (two words
/// each), nine handles and thirteen integers; the choice entries; the form's own words; and the
/// form's menu bar, laid out as a pulldown menu's from its header labels to its counts.
namespace form_block {
inline constexpr std::size_t most_fields = 100;
inline constexpr std::size_t name_words = 8;
inline constexpr std::size_t names = menu_block_start;
inline constexpr std::size_t message_variable = names + 4 * most_fields * name_words;
inline constexpr std::size_t reals = message_variable + name_words;
inline constexpr std::size_t handles = reals + 3 * 2 * most_fields;
inline constexpr std::size_t handle_fields = 9;
inline constexpr std::size_t integers = handles + handle_fields * most_fields;
inline constexpr std::size_t integer_fields = 13;
inline constexpr std::size_t choices = integers + integer_fields * most_fields;
inline constexpr std::size_t form_words = choices + 4 * most_fields;
inline constexpr std::size_t form_word_count = 16;
inline constexpr std::size_t menu_bar = form_words + form_word_count;
inline constexpr std::size_t menu_bar_words =
    pulldown_block::choice_count + 1 - pulldown_block::header_label;
}  // namespace form_block

/// The working block of a matrix menu: 100 labels of 32 characters packed four to a word, the
/// handles of their values, then the count, side, label width, layout and title length.
namespace matrix_block {
inline constexpr std::size_t most_choices = 100;
inline constexpr std::size_t label_width = 32;
inline constexpr std::size_t labels = menu_block_start;
inline constexpr std::size_t values = labels + most_choices * label_width / 4;
inline constexpr std::size_t count = values + most_choices;
inline constexpr std::size_t side = count + 1;
inline constexpr std::size_t widest_label = side + 1;
inline constexpr std::size_t layout = widest_label + 1;
inline constexpr std::size_t title_length = layout + 1;
}  // namespace matrix_block

[[nodiscard]] const MenuLayout& layout_of(MenuKind kind);

enum class InUse { clear = -1, ask = 0, mark = 1 };

class MenuRegistry {
 public:
  explicit MenuRegistry(const MenuLayout& layout);  // MNINI
  ~MenuRegistry();                                  // MNQIT

  MenuRegistry(const MenuRegistry&) = delete;
  MenuRegistry& operator=(const MenuRegistry&) = delete;

  /// The working block, one record long.
  [[nodiscard]] std::span<std::int32_t> image() { return image_; }
  /// The title of the working block; blank without one.
  [[nodiscard]] std::string title() const;
  /// Gives the working block a title of its own. The one it had is released unless a stored
  /// record holds it.
  void set_title(std::string_view title);
  [[nodiscard]] std::string owner() const;
  [[nodiscard]] std::string file() const;

  /// Stores the working block under a new record, the lowest free one, and makes it current.
  [[nodiscard]] int MNSTOR(std::string_view file, std::string_view owner);
  /// Makes `record` the working block; a record that holds no menu is FATAL.
  void MNLOAD(int record);
  /// Writes the working block back into `record`.
  void MNSAVE(int record);
  /// Stores a copy of `record` under a new record with a fresh header, with texts of its own.
  [[nodiscard]] int MNCOPY(std::string_view file, std::string_view owner, int record);
  /// Marks, clears or asks (1 in use, -1 not) whether the menu of `record` is in use.
  int MNUSED(InUse code, int record);
  /// The record of the unchanged menu read from `file` (any case), 0 when there is none; copies
  /// of a changed file that are not in use are freed on the way.
  [[nodiscard]] int MNQLOA(std::string_view file);
  /// Frees a record and the texts its menu holds.
  void free_record(int record);

  [[nodiscard]] int current() const { return current_; }
  /// The working block is then no record's.
  void forget_current() { current_ = 0; }
  [[nodiscard]] int high_water_mark() const { return high_water_; }
  [[nodiscard]] bool is_occupied(int record) const;
  [[nodiscard]] int id_of(int record) const { return layout_->id_base + record; }

  /// Writes the records and both sets to the environment stream.
  void MNSND() const;
  /// Replaces the records, the high-water mark and both sets by those of the environment stream.
  void MNRCV();

 private:
  [[nodiscard]] std::span<std::int32_t> record(int number);
  [[nodiscard]] std::string header_text(std::size_t first, std::size_t width) const;
  void duplicate_texts();
  [[nodiscard]] bool is_stored(std::int32_t handle);

  const MenuLayout* layout_;
  std::vector<std::int32_t> records_;
  std::vector<bool> occupied_;
  std::vector<bool> in_use_;
  std::vector<std::int32_t> image_;
  int high_water_ = 0;
  int current_ = 0;
};

/// The kind whose range holds a menu id; nothing for an id outside the four ranges.
[[nodiscard]] std::optional<MenuKind> kind_of_menu(int id);

/// The routines of each kind, which speak in menu ids: store the working block as a new menu
/// (its id), load a menu into the working block, save the working block into its record, copy a
/// menu to a new id, mark, clear or ask its use, and find the unchanged menu of a file (0 when
/// there is none). An id of another kind is FATAL. The forms' copy and use, `FMCOPY` and `FMUSED`,
/// add the form's own marks (form_records.h).
[[nodiscard]] int PDSTOR(std::string_view file, std::string_view owner);
[[nodiscard]] int MXSTOR(std::string_view file, std::string_view owner);
[[nodiscard]] int KYSTOR(std::string_view file, std::string_view owner);
[[nodiscard]] int FMSTOR(std::string_view file, std::string_view owner);
void PDLOAD(int id);
void MXLOAD(int id);
void KYLOAD(int id);
void FMLOAD(int id);
void PDSAVE(int id);
void MXSAVE(int id);
void KYSAVE(int id);
void FMSAVE(int id);
[[nodiscard]] int PDCOPY(std::string_view file, std::string_view owner, int id);
[[nodiscard]] int MXCOPY(std::string_view file, std::string_view owner, int id);
[[nodiscard]] int KYCOPY(std::string_view file, std::string_view owner, int id);
int PDUSED(InUse code, int id);
int MXUSED(InUse code, int id);
int KYUSED(InUse code, int id);
[[nodiscard]] int PDQLOA(std::string_view file);
[[nodiscard]] int MXQLOA(std::string_view file);
[[nodiscard]] int KYQLOA(std::string_view file);
[[nodiscard]] int FMQLOA(std::string_view file);
/// The type of a pulldown menu (1, 2, 8 or 9), from its record.
[[nodiscard]] int PDQTYP(int id);

/// For a menu of any kind, the routine of its kind above.
[[nodiscard]] int store_menu(MenuKind kind, std::string_view file, std::string_view owner);
void load_menu(int id);
void save_menu(int id);
[[nodiscard]] int copy_menu(std::string_view file, std::string_view owner, int id);
int mark_menu(InUse code, int id);
[[nodiscard]] int find_menu(MenuKind kind, std::string_view file);

/// The registry of a kind; it is FATAL before `SMGINI` and after `SMGEND`.
[[nodiscard]] MenuRegistry& menu_registry(MenuKind kind);
/// Creates the registry of a kind when it does not exist yet; removes it.
void MNINI(MenuKind kind);
void MNQIT(MenuKind kind);
/// Each kind's registry written to and read from the environment stream; reading creates the
/// registry first when it does not exist yet.
void PDSND();
void MXSND();
void KYSND();
void FMSND();
void PDRCV();
void MXRCV();
void KYRCV();
void FMRCV();

}  // namespace zor::ksl
