/*
 * Ties each field kind to one intake call per direction: ARGSCH with ARGRCH, ARGSIN with ARGRIN,
 * ARGSDB with ARGRDB, ARGSRE with ARGRRE. Changing a call on one side means changing its partner.
 */
#include "zorlib/protocols/argument_fields.h"

#include "platform/vkbase/messages.h"
#include "zorlib/arguments/sub_program.h"

namespace zor {

void ArgumentWriter::text(std::string_view text, std::size_t room) {
  // A text of exactly `room` characters still passes.
  if (text.size() > room) ERROR("%1% is longer than %2% characters.", text, room);
  ARGSCH(text);
}

void ArgumentWriter::flag(bool set) { field(set ? 1 : 0); }
void ArgumentWriter::real_flag(bool set) { field(set ? 1.0 : 0.0); }
void ArgumentWriter::reserved_text() { ARGSCH(""); }
void ArgumentWriter::relates() { ARGSRE(); }
void ArgumentWriter::field(std::int32_t value) { ARGSIN(value); }
void ArgumentWriter::field(double value) { ARGSDB(value); }

void ArgumentReader::text(std::string& text, std::size_t room) { text = ARGRCH(room); }
void ArgumentReader::flag(bool& set) { set = ARGRIN() != 0; }
void ArgumentReader::real_flag(bool& set) { set = ARGRDB() != 0; }
// The text is read and dropped so that the next read starts at the following field.
void ArgumentReader::reserved_text() { static_cast<void>(ARGRCH()); }
void ArgumentReader::relates() { ARGRRE(); }
void ArgumentReader::field(std::int32_t& value) { value = ARGRIN(); }
void ArgumentReader::field(double& value) { value = ARGRDB(); }

}  // namespace zor
