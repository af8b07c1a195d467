/*
 * Reads the text blocks that follow the features and turns them into up to two tables beside the
 * coverage. The miscellaneous texts come first, and the surface roughness types are read from the
 * block after them, for one theme only. Both readers consume the stream strictly in order, so each
 * must leave it where the next expects it. Records may run from one block into the next, which
 * `has_further_text` and the `_continued` reads deal with.
 */
#include "app/slfbridge/import/text_tables.h"

#include <optional>

#include "app/slfbridge/import/table_writer.h"

namespace zor::slf {
namespace {

constexpr std::string_view text_feature_code = "9D010";
constexpr std::size_t text_record_length =
    width::feature_code + width::id + width::text_description;

ItemDefinition project_item() { return text_item("PROJECT", width::project_name); }

/// A block that is used to its last column goes on in the next, and no other does.
bool has_further_text(Stream& in) {
  // The next block is fetched only once a full block has been read to its last column. If that
  // block is not text, the stream stays there for whoever reads next.
  if (in.used_length == block_length && in.columns_left() == 0) {
    slf_next_block(in);
    if (in.tag != text_tag) return false;
    read_used_length(in);
  }
  // In a full block a record may continue into the next one, so no room for it is asked. In a
  // shorter block a whole record must still fit, or the columns left are not taken for one.
  return in.used_length == block_length ||
         (in.columns_read < in.used_length && text_record_length <= in.columns_left());
}

void slf_read_misc_text(Stream& in, const TableName& name) {
  read_used_length(in);
  // The project name stands once, before the records, and is repeated in each row, so it is kept
  // as a string of its own while the stream moves on.
  const std::string project(slf_read_chars(in, width::project_name));
  if (!has_further_text(in)) return;
  // The rows end at the first record without a code; the records after it are still read, so
  // that the part ends where the file says.
  std::optional<TableWriter> table;
  bool rows_go_on = true;
  do {
    const std::string code(slf_read_text_continued(in, width::feature_code));
    const std::int32_t feature = slf_read_int_continued(in, width::id);
    // Another code is reported, but its row is still stored unless the code is blank.
    if (code != text_feature_code) NONFTL("Invalid miscellaneous text feature code (%1%)", code);
    const std::string description(slf_read_text_continued(in, width::text_description));
    rows_go_on = rows_go_on && code.find_first_not_of(' ') != std::string::npos;
    // In a do-while loop `continue` goes to the condition, so `has_further_text` still runs and
    // the stream still advances.
    if (!rows_go_on) continue;
    check_feature_id(feature);
    // The table waits for the first row, so texts without a coded record create no table.
    if (!table) {
      table = create_dabl_file(
          name, {feature_id_definition(), text_item(feature_code_item, width::feature_code + 1),
                 project_item(), text_item(description_item, width::text_description)});
    }
    table->append(feature, code, project, description);
  } while (has_further_text(in));
  if (table) table->close();
}

void slf_read_srq(Stream& in, const TableName& name) {
  // A block already empty means that nothing is left to read, and then no table is made.
  if (!in.block().empty()) slf_next_block(in);
  if (in.block().empty()) return;
  if (in.tag != text_tag) {
    NONFTL("Invalid SRQ text record (%1%)", in.tag);
    throw UnreadableFile{};
  }
  read_used_length(in);
  if (const auto title = slf_read_chars(in, roughness_title.size()); title != roughness_title) {
    NONFTL("Invalid SRQ text record (%1%)", title);
  }
  const std::string project(slf_read_chars(in, width::project_name));
  const std::size_t count = checked_count(slf_read_int(in, width::roughness_count));
  if (count > most_roughness_types) INFORM("Too many SRQ Types <%1%>, using first 99 only", count);

  auto table = create_dabl_file(name, {project_item(), digits_item("SRQ", width::roughness_id),
                                       text_item(description_item, width::roughness_description)});
  // The loop stops at the limit even if the file claims more types, and the records beyond it are
  // left unread.
  for (std::size_t left = std::min(count, most_roughness_types); left > 0; --left) {
    // The number is read in its own statement because it precedes the description in the stream,
    // and the order in which arguments are evaluated is not fixed.
    const std::int32_t type = slf_read_int_continued(in, width::roughness_id);
    table.append(project, type, slf_read_text_continued(in, width::roughness_description));
  }
  table.close();
}

}  // namespace

void read_texts(Stream& in, Theme theme, std::string_view cover) {
  if (in.tag != text_tag) return;
  const TableName place = DABZOR(cover);
  slf_read_misc_text(in, place.with_extension("TXT1"));
  if (theme == Theme::surface_materials) slf_read_srq(in, place.with_extension("TXT2"));
}

}  // namespace zor::slf
