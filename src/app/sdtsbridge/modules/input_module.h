// Reading a module: its records one after the other, and what is in a record by tag and label.
//
//   auto module = InputModule::open(path, {"imp_tvp_arc"});
//   if (!module) return Status::failed;
//   while (const iso8211::Record* record = module->next())
//     use(integer_of(*record, "LINE", "RCID"));
//   if (module->failed()) return Status::failed;
//
// A label may be given with or without the "!" of a repeating field.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/sdtsbridge/modules/values.h"
#include "platform/iso8211/description.h"
#include "platform/iso8211/reader.h"
#include "platform/iso8211/record.h"
#include "platform/vkfeat/features/geometry.h"
#include "support/result.h"
#include "support/status.h"

namespace zor::sdts {

/// A reader's own words, which must be literals. In the templates %1% is the module's path: as
/// asked for in `cannot_open`, as found on disk in `bad_ddr`. They are issued as NONFTL, and an
/// empty one says nothing.
struct ReadTexts {
  std::string_view routine;
  std::string_view cannot_open = " Error Opening SDTS module %1%.";
  std::string_view bad_ddr = " Error Reading DDR. ";
  std::string_view close_failed = " %1%: Error on end123file.";  ///< A warning; %1% is the routine.
};

enum class OpenStatus { ok = 0, cannot_open = -1, bad_ddr = -2 };

/// A subfield that a reader takes from every record and cannot do without. A record may still
/// lack it, but a DDR that does not describe it makes every record lack it: damage of the module.
struct NeededSubfield {
  std::string_view tag;
  std::string_view label;
  /// The module may leave out the whole field, as it may an optional reference; when it describes
  /// the field, the label must be there.
  bool optional_field = false;
};

/// How a reader reports a damaged record that is not cut short: %1% is the routine, %2% the record,
/// %3% the status.
struct DamageTexts {
  std::string_view unreadable = " %1%: Error Reading Data Record Subfield (rec %2%, stat %3%).";
  /// A value that its subfield's format does not allow.
  std::string_view refused = " %1%: Error Reading Data Record Subfield (rec %2%, stat %3%).";
};

class InputModule {
 public:
  /// Opens the file, whose name is taken literally but for its case, and reads the DDR, which must
  /// describe every subfield of `needed`: for the first it lacks, `bad_ddr` after a message that
  /// names the module, the field and the subfield.
  static Result<InputModule, OpenStatus> open(std::string_view path, const ReadTexts& texts,
                                              std::span<const NeededSubfield> needed = {});

  InputModule(InputModule&&) noexcept = default;
  InputModule& operator=(InputModule&&) noexcept = default;
  ~InputModule();

  [[nodiscard]] const std::string& path() const { return reader_->file_name(); }
  [[nodiscard]] const iso8211::Ddr& ddr() const { return reader_->ddr(); }
  [[nodiscard]] iso8211::Reader& reader() { return *reader_; }
  /// A subfield to be found in each of the module's records.
  [[nodiscard]] iso8211::SubfieldKey key(std::string_view tag, std::string_view label) const {
    return {ddr(), tag, label};
  }

  /// The next record, good until the one after it is read. Null at the end and at a damaged record,
  /// which is reported once, in the name of `routine` (by default the one that opened the module).
  [[nodiscard]] const iso8211::Record* next(std::string_view routine = {},
                                            const DamageTexts& damage = {});
  [[nodiscard]] bool at_end() const { return reader_->at_end(); }
  /// Whether `next` stopped at damage, or at an end that came before the promised records.
  [[nodiscard]] bool failed() const { return reader_->failed() || ended_short_; }
  [[nodiscard]] std::int64_t records_read() const { return reader_->position().records_before; }

  /// Notes, for the run's outcome, what is wrong with the module where its reading failed.
  void note_damage() const;

  /// Back to before the first record.
  void rewind() { reader_->restore(first_record_); }

  /// Makes an end of the module before `count` records a read error; a count of 0 or less promises
  /// nothing. More records than promised are read as they come.
  void expect_records(std::int64_t count) { promised_records_ = count; }

 private:
  InputModule(std::unique_ptr<iso8211::Reader> reader, const ReadTexts& texts);

  std::unique_ptr<iso8211::Reader> reader_;
  ReadTexts texts_;
  iso8211::Reader::Position first_record_;
  std::int64_t promised_records_ = 0;
  bool ended_short_ = false;
};

// ---- One subfield of a record: the first of that label in the first field of that tag ----

/// Nothing when the record lacks the subfield. The record identifier counts as an integer.
[[nodiscard]] std::optional<SubfieldValue> f123_get_sfld(const iso8211::Record& record,
                                                         std::string_view tag,
                                                         std::string_view label);
/// The same as `f123_sfld_text` shows it.
[[nodiscard]] std::optional<std::string> f123_get_sfld_s(const iso8211::Record& record,
                                                         std::string_view tag,
                                                         std::string_view label);

/// As `f123_get_sfld_s`, and empty for a missing subfield.
[[nodiscard]] std::string text_of(const iso8211::Record& record, std::string_view tag,
                                  std::string_view label);
/// Nothing when the subfield is missing or holds no number, whatever its format.
[[nodiscard]] std::optional<std::int64_t> integer_of(const iso8211::Record& record,
                                                     std::string_view tag, std::string_view label);
[[nodiscard]] std::optional<double> number_of(const iso8211::Record& record, std::string_view tag,
                                              std::string_view label);
/// The number of that subfield; nothing for one that the record lacks or leaves blank. One that
/// holds no finite number is damage: `routine` says so, and `damaged` is set.
[[nodiscard]] std::optional<double> stated_number(const iso8211::Record& record,
                                                  std::string_view tag, std::string_view label,
                                                  std::string_view routine, bool& damaged);
/// As `integer_of` above, by a key of the record's module. Inline, for the reason `Found` gives.
[[nodiscard]] inline std::optional<std::int64_t> integer_of(const iso8211::Record& record,
                                                            const iso8211::SubfieldKey& key) {
  const std::optional<iso8211::Subfield> found = record.find(key);
  return found ? integer_of(*found) : std::nullopt;
}

// ---- Repeating data, from every field of that tag. `out` is emptied first. ----

/// A record of another module, as in ATID, FRID and CPID.
struct Reference {
  std::string_view module;  ///< Without blanks; a view of the record.
  std::int64_t record = 0;
};

/// The first two subfields of each round of labels. Those without a module name are left out.
void read_references(const iso8211::Record& record, std::string_view tag,
                     std::vector<Reference>& out);
/// Their modules alone, for a pass that counts references and needs no record ids.
void read_reference_modules(const iso8211::Record& record, std::string_view tag,
                            std::vector<std::string_view>& out);

/// The first two subfields of each round, as stored. False when one is missing or no number.
[[nodiscard]] bool read_addresses(const iso8211::Record& record, std::string_view tag,
                                  std::vector<Point>& out);

// ---- Questions to the DDR ----

struct DdrSummary {
  std::string tag;      ///< Of the first data field, which tells the module's kind: "LINE", "ATPR".
  std::string name;     ///< That field's name.
  int label_width = 0;  ///< Of the longest label, held to 8 to 18.
  int subfield_count = 0;  ///< The record identifier included.
};

[[nodiscard]] DdrSummary f123_ginfo(const iso8211::Ddr& ddr);

/// Among the field descriptions, the control fields counted, and among the field's labels; from 1.
struct DdrPosition {
  int field = 0;
  int label = 0;  ///< 0 when no label was asked for.
};

[[nodiscard]] std::optional<DdrPosition> f123_seek_fld_pos(const iso8211::Ddr& ddr,
                                                           std::string_view tag,
                                                           std::string_view label = {});
/// Whether the DDR describes the field and, when one is given, the label in it.
[[nodiscard]] inline bool f123_seek_fld(const iso8211::Ddr& ddr, std::string_view tag,
                                        std::string_view label = {}) {
  return f123_seek_fld_pos(ddr, tag, label).has_value();
}

// ---- Modules left open ----

/// Informs of every module that is still open.
void f123_list_close();
/// Lists them and closes them, the most recently opened first, up to the first that fails.
Status f123_force_close();

}  // namespace zor::sdts
