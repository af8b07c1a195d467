// Requests of a database client to a server channel, answered over a fresh database with one
// table. The input is a run of steps: a request code and a table channel (less one, so that -1
// and channels past the last occur), then an offset of two bytes (least significant first) into
// that channel's record, a length of one byte and that many bytes, written there before the
// request is answered. The session ends with the end request.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "database/channels/layout.h"
#include "host/dbserver/server.h"
#include "sandbox.h"
#include "support/bytes.h"

namespace {

namespace layout = zor::database::layout;

constexpr int channel = 0;

/// Runs a statement on table channel 0 as the client asks for one.
void execute(zor::dbserver::RequestAnswerer& server, const zor::database::SharedView& memory,
             std::string_view statement) {
  const std::size_t at = layout::table_record(0) + layout::cursor_statement;
  std::fill_n(memory.bytes().begin() + static_cast<std::ptrdiff_t>(at), layout::statement_size, 0);
  std::copy(statement.begin(), statement.end(),
            memory.bytes().begin() + static_cast<std::ptrdiff_t>(at));
  memory.set_word(layout::request_code, 2);
  memory.set_word(layout::request_table, 0);
  static_cast<void>(server.answer_request());
}

void connect(zor::dbserver::RequestAnswerer& server, const zor::database::SharedView& memory) {
  constexpr std::string_view connect_text = "db.sqlite\n";
  const std::size_t at =
      layout::server_record(channel) + layout::server_description + layout::description_connect;
  std::copy(connect_text.begin(), connect_text.end(),
            memory.bytes().begin() + static_cast<std::ptrdiff_t>(at));
  memory.set_word(layout::request_code, 0);
  static_cast<void>(server.answer_request());
  for (const std::string_view statement :
       {"[create table t (id integer, name varchar(12), amount double, picture blob)]",
        "[insert into t values (1, 'one', 1.5, x'0102'), (2, 'two', null, null), "
        "(3, 'three', -7, x'')]"})
    execute(server, memory, statement);
}

void run_steps(zor::dbserver::RequestAnswerer& server, const zor::database::SharedView& memory,
               std::string_view steps) {
  for (zor::ByteReader in(steps, std::endian::little); in.holds(1, 5);) {
    const std::int32_t request = in.read<std::uint8_t>() % 10;
    const std::int32_t table = std::int32_t{in.read<std::uint8_t>()} - 1;
    const std::size_t offset = in.read<std::uint16_t>() % layout::table_record_size;
    const std::size_t length = in.read<std::uint8_t>();
    if (!in.holds(static_cast<std::int64_t>(length), 1)) return;
    const std::string_view bytes = in.bytes(length);
    if (table >= 0 && table < layout::table_channel_count) {
      const auto record = memory.part(layout::table_record(table), layout::table_record_size);
      const std::size_t room = std::min(length, layout::table_record_size - offset);
      std::copy_n(bytes.begin(), room,
                  record.bytes().begin() + static_cast<std::ptrdiff_t>(offset));
    }
    memory.set_word(layout::request_code, request);
    memory.set_word(layout::request_table, table);
    if (request == 1) return;
    static_cast<void>(server.answer_request());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::vector<char> shared(layout::memory_size);
  zor::fuzz::run_in_sandbox([&] {
    std::fill(shared.begin(), shared.end(), 0);
    const zor::database::SharedView memory{std::span<char>(shared)};
    zor::dbserver::RequestAnswerer server(channel, memory);
    connect(server, memory);
    run_steps(server, memory, zor::fuzz::as_text(data, size));
    memory.set_word(layout::request_code, 1);
    static_cast<void>(server.answer_request());
  });
  return 0;
}
