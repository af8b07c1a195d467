/*
 * Keeps the links of a coverage as a channel: states, symbols, side words and boxes are held in
 * memory, while the end points are read from the link file on demand. LNTCRE fills the record in
 * one pass over the file and writes the channel state; LNTCLS and LNTOPN suspend and resume only
 * the file. LNTGTR joins the stored state with a fresh file read, whereas LNTHIS answers from
 * memory alone. The functions share the one channel class behind link_class.
 */
#include "display/channels/links/link_channels.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "display/channels/aliases/alias_tables.h"
#include "display/channels/manager/channel_states.h"
#include "display/channels/manager/feature_states.h"
#include "display/channels/manager/progress_text.h"
#include "display/channels/manager/table_unit.h"
#include "display/channels/points/box_table.h"
#include "display/channels/points/cell_grid.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/feature_files.h"

namespace zor::channels {
namespace {

using namespace channel_status;

constexpr std::int32_t link_record_words = 8;

/// One link of the channel: its state, its replacement mark, its symbol and its three words.
struct LinkState {
  std::int32_t state = 1;
  std::int32_t mark = 0;
  std::int32_t symbol = 1;
  LinkWords words{};
};

struct LinkChannelRecord {
  OpenWord open_word = OpenWord::free;
  std::string coverage;
  FeatureUnit<Link> links;  ///< none when the coverage has no links
  BoxTable boxes;
  std::vector<LinkState> states;  ///< by link number from 1
  // Counts the records read, while states runs to the highest link number: links 1 and 4 give a
  // count of 2 but four states, those of 2 and 3 keeping their defaults.
  std::int32_t link_count = 0;
  std::int32_t state_value = 1;
  std::int32_t open_count = 0;

  [[nodiscard]] std::int32_t highest() const { return static_cast<std::int32_t>(states.size()); }
  // Null for a number outside 1 to highest, which callers test for; the pointer holds only as long
  // as states is not resized.
  [[nodiscard]] const LinkState* state_of(std::int32_t number) const {
    return number >= 1 && number <= highest() ? &states[number - 1] : nullptr;
  }
};

ChannelClass<LinkChannelRecord>& link_class() {
  static ChannelClass<LinkChannelRecord> channels("LNT channel %1% not valid");
  return channels;
}

// The ends may come in either order: a link from (5, 1) to (2, 4) gives 2, 1, 5, 4.
Box box_of(const Link& link) {
  return {std::min(link.from.x, link.to.x), std::min(link.from.y, link.to.y),
          std::max(link.from.x, link.to.x), std::max(link.from.y, link.to.y)};
}

/// Reads the link file to its end into the channel. False at a damaged record: a cut file is no
/// channel of the links before the cut.
bool read_link_file(LinkChannelRecord& record, std::int32_t symbol,
                    std::span<const LinkWords> side_words) {
  const ProgressText waiting;
  std::int32_t number = 0;
  Link link;
  FeatureRead outcome = FeatureRead::ok;
  while ((outcome = LNKRD(*record.links.file, number, link)) == FeatureRead::ok) {
    // A coordinate that is not finite counts as a damaged record, caught before the link reaches
    // the states or the boxes.
    if (!finite_points(std::array{link.from, link.to})) {
      outcome = FeatureRead::failed;
      break;
    }
    if (static_cast<std::size_t>(number) > record.states.size()) record.states.resize(number);
    // The side words are indexed by link number less one and may stop short of the highest number;
    // links past their end get value-initialised words.
    const auto side = static_cast<std::size_t>(number) <= side_words.size()
                          ? side_words[static_cast<std::size_t>(number) - 1]
                          : LinkWords{};
    record.states[number - 1] = LinkState{1, 0, option_symbol(symbol, number), side};
    BCTADD(record.boxes, box_of(link), number);
    ++record.link_count;
  }
  return outcome == FeatureRead::end;
}

void OOPLNT(const LinkChannelRecord& record) {
  ChannelState state{.coverage = record.coverage, .kind = StateKind::link};
  state.word(3) = record.highest();
  state.word(4) = record.link_count;
  state.word(5) = record.highest();
  state.word(9) = -1;
  write_channel_state(state);
}

}  // namespace

ChannelAnswer LNTCRE(std::string_view cover, std::int32_t symbol,
                     std::span<const LinkWords> side_words) {
  auto& channels = link_class();
  const auto slot = channels.take_slot();
  const auto number = channels.number_of(slot);
  auto& record = channels.current();
  // The slot is taken before anything can fail, so each failure must reset it; the channel number
  // was worked out earlier and is still answered, with the failed status.
  const auto fail = [&](std::string_view form) {
    NONFTL(form, "LINK", cover);
    LNTMGR(slot, ManagerOp::reset);
    return ChannelAnswer{number, failed};
  };
  const auto path = channel_path(cover);
  if (!path) return fail("Cannot open the %1% file for %2%");
  record.coverage = *path;
  record.boxes = BCTCRE(*path);
  // A coverage without links still gets an open channel, with no file, no states and a count of 0.
  if (LNKEXI(*path)) {
    record.links.file = LNKOPN(*path);
    if (!record.links.file) return fail("Cannot open the %1% file for %2%");
    if (!read_link_file(record, symbol, side_words)) {
      return fail("Cannot read the %1% file for %2%");
    }
  }
  record.open_word = OpenWord::open;
  record.open_count = 1;
  OOPLNT(record);
  return {number, ok};
}

ChannelAnswer LNTOPN(std::string_view cover) {
  const auto path = channel_path(cover);
  return open_channel(
      link_class(),
      [&](const LinkChannelRecord& record) { return path && record.coverage == *path; },
      [&](LinkChannelRecord& record) {
        // Only the file is opened again; the states and boxes read by LNTCRE are used as they
        // stand.
        if (record.links.resume([&] { return LNKOPN(record.coverage); })) return true;
        NONFTL("Cannot re-open the %1% file for %2%", "LINK", cover);
        return false;
      },
      [](std::int32_t slot) { LNTMGR(slot, ManagerOp::reset); });
}

void LNTCLS(std::int32_t channel) {
  close_channel(link_class(), channel, [](LinkChannelRecord& record) { record.links.suspend(); });
}

LinkRead LNTGTR(std::int32_t channel, std::int32_t number) {
  auto& record = link_class().select(channel);
  LinkRead read;
  const auto* state = record.state_of(number);
  // The order matters: the state test keeps numbers out of range from the file read, and the file
  // test must come before the dereference.
  if (state == nullptr || !record.links.file ||
      LNKRDR(*record.links.file, number, read.link) != FeatureRead::ok) {
    read.status = failed;
    return read;
  }
  read.length = link_record_words;
  read.words = state->words;
  read.symbol = state->symbol;
  read.state = read_state(*state);
  // A link with a negative state still carries its end points, words and symbol; the status alone
  // sets it apart.
  if (read.state < 0) read.status = inactive;
  return read;
}

LinkHistory LNTHIS(std::int32_t channel, std::int32_t number) {
  const auto& record = link_class().select(channel);
  // The sign does not change which link is looked up: -3 finds the state of link 3, but history_of
  // still receives -3.
  const auto* state = record.state_of(number < 0 ? -number : number);
  if (state == nullptr) return {unreadable_history, {}};
  return {history_of(number, state->state, state->mark, state->symbol), state->words};
}

std::int32_t VALLNT(std::int32_t channel, std::int32_t item) {
  auto& channels = link_class();
  if (const auto answer = unselected_item(channels, channel, item)) return *answer;
  auto& record = channels.select(channel);
  switch (item) {
    case 1: return record.link_count;
    case 2:
    case 3: return record.highest();
    case 64: return file_size_item(record.links);
    case 30: return record.links.file ? (*record.links.file).number : 0;
    case 70: return record.state_value;
    default: return 0;
  }
}

std::int32_t LNTMGR(std::int32_t channel, ManagerOp op) { return link_class().manage(channel, op); }

}  // namespace zor::channels
