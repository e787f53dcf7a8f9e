#pragma once
// The desk: the simulated computer behind every stand-in facility. One JSON
// file named by TAVIMO_DESK, shared by all processes of a run. Reads take a
// shared flock on "<desk>.lock"; edits take it exclusively, re-read, change,
// write "<desk>.tmp" and rename it over the desk, so no reader sees a torn
// file and no concurrent edit is lost. Only facilities and tools use this
// header; the system's own code reaches the desk through the facilities.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

using Json = nlohmann::json;

// The desk file (TAVIMO_DESK), or "" when none is set: an empty machine.
std::string deskPath();

// A parsed snapshot of the desk, reused while the file's inode, size and
// modification time stay the same. With no desk set: an empty object. When the
// file cannot be read or parsed: nullptr, and *error (if given) names the file
// and the position of the fault. Thread-safe.
std::shared_ptr<const Json> loadDesk(std::string* error = nullptr);

// Changes the desk under the exclusive lock. `change` gets the current content
// and returns false to leave the file untouched. Returns false (with *error)
// when no desk is set or the file cannot be parsed or written; the previous
// content is then kept whole. Thread-safe and safe across processes.
bool editDesk(const std::function<bool(Json& desk)>& change, std::string* error = nullptr);

// Replaces the whole desk (same locking and atomic replace). Creates the file.
bool writeDesk(const Json& desk, std::string* error = nullptr);

// Appends one line to "<desk>.journal": what reached simulated hardware or the
// registry. No-op without a desk. `detail` is added as "detail" when not null.
void journal(std::string_view facility, std::string_view call, std::string_view target,
             std::string_view outcome, const Json& detail = Json());

// Every journal line so far (unparsable lines are skipped).
std::vector<Json> readJournal();
void clearJournal();

// Deliberate waits the system specifies (retry sleeps, settle waits, pacing):
// sleeps ms * TAVIMO_TIME_SCALE (default 1, e.g. 0.01 in tests).
void sleepFor(int64_t ms);
double timeScale();

// The counter that an edit of the display part of the desk raises, so that
// the program can announce a display change.
uint64_t displayChangeCounter();
// Call inside editDesk when a change touches displays.
void markDisplayChanged(Json& desk);

// Logs a desk fault once per distinct message to stderr (facilities use it
// when loadDesk fails, then answer as the failing platform call would).
void reportDeskError(const std::string& message);

}  // namespace platform
