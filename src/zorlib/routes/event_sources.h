// What a session has declared about route events. The table of event sources is an optional block
// of the argument file; its fields belong to the parent and travel back to it unchanged.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zor {

struct EventSource {
  std::array<std::string, 9> fields;

  [[nodiscard]] bool in_use() const;
};

using EventSources = std::array<EventSource, 100>;

[[nodiscard]] EventSources& evsrc();

/// Empties the table.
void EVSBD();

/// Writes the entries in use to the argument stream.
void EVSSND();

/// Replaces the table; the entries received come first. A damaged block is FATAL.
void EVSRCV();

/// The event tables that are open for drawing, and the items read from them.
struct EventEnvironment {
  struct OpenTable {
    std::array<std::int32_t, 2> numbers{};
    std::array<std::string, 3> names;
    double value = 0;
  };
  struct ItemSlot {
    std::string name;
    std::array<std::int32_t, 4> descriptor{};
    double value = 0;
  };

  std::array<OpenTable, 6> tables;
  std::array<ItemSlot, 32> items;
  std::int32_t count = 0;
};

inline EventEnvironment evtenv;
inline std::int32_t evtcov = 0;  ///< The open event coverage; 0 for none.

inline void EVTBD() { evtenv = {}; }
inline void ECVBD() { evtcov = 0; }

}  // namespace zor
