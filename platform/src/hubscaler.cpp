// The scaler's calibration command set, kept in the hub's "calibration" on
// the desk. Writes (family 0x90) change the state, reads (0x91) answer
// "91 status function data"; a read of something never written answers
// status 1 with its data zeroed. The state keeps whatever tables and matrices
// arrive, whatever their size, so both scaler generations run against it.
#include "hubscaler_internal.h"

#include <algorithm>

#include "platform/text.h"

#include "ddcblock_internal.h"

namespace platform::hubscaler {
namespace {

using namespace deskfields;
using Bytes = std::vector<uint8_t>;

constexpr uint8_t kWrite = 0x90;
constexpr uint8_t kRead = 0x91;
constexpr size_t kMatrixBytes = 18;
constexpr size_t kPanelMatrixBytes = 10;
constexpr size_t kMaxTableBytes = 4096;  // the largest gamma table is 2182 bytes

// A panel's factory colour matrix when the desk gives none.
const Bytes& defaultPanelMatrix() {
  static const Bytes kMatrix = {0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40};
  return kMatrix;
}

std::string key(unsigned value) { return std::to_string(value); }

// A gamma write on colour 0x10 + k is kept as colour k, where reads look.
unsigned colourOf(uint8_t colour) { return colour >= 0x10 ? colour - 0x10u : colour; }

Bytes bytesOf(const Json& hex) {
  if (!hex.is_string()) return {};
  return fromHex(hex.get<std::string>()).value_or(Bytes{});
}

const Json& gammaTable(const Json& state, uint8_t type, unsigned colour) {
  return member(member(member(state, "gamma"), ddcblock::codeText(type).c_str()), key(colour).c_str());
}

Json* findHub(Json& d, const std::string& hubId) {
  auto hubsIt = d.find("usbHubs");
  if (hubsIt == d.end() || !hubsIt->is_array()) return nullptr;
  for (auto& hub : *hubsIt)
    if (hub.is_object() && getString(hub, "id") == hubId) return &hub;
  return nullptr;
}

// The object at `path` below `j` (an object), each member made where absent.
// nullptr when the desk holds something else on the way; *where then names
// that member ("gamma/0x01"), so the command can fail instead of the desk
// being overwritten or the process ending on a type error.
Json* objectAt(Json& j, std::initializer_list<std::string> path, std::string* where) {
  Json* at = &j;
  std::string walked;
  for (const std::string& name : path) {
    walked += (walked.empty() ? "" : "/") + name;
    Json& next = (*at)[name];
    if (next.is_null()) next = Json::object();
    if (!next.is_object()) {
      *where = walked;
      return nullptr;
    }
    at = &next;
  }
  return at;
}

// "91 status function" and the data; status 1 zeroes the data.
Bytes readReply(uint8_t function, bool written, Bytes data) {
  if (!written) std::fill(data.begin(), data.end(), 0);
  Bytes payload = {kRead, static_cast<uint8_t>(written ? 0x00 : 0x01), function};
  payload.insert(payload.end(), data.begin(), data.end());
  return payload;
}

// ---------------------------------------------------------------- reads

CommandAnswer read(const Json& state, const Json& hub, const Bytes& b) {
  CommandAnswer a;
  const uint8_t function = b[1];
  const size_t params = b.size() - 2;
  a.detail["function"] = ddcblock::codeText(function);
  bool written = true;
  Bytes data;
  switch (function) {
    case 0x01:  // current user colour mode
      if (params != 0) return a;
      data = {0, 0, 0, 0, static_cast<uint8_t>(getInt(state, "userColorMode", 1))};
      break;
    case 0x03: {  // a gamma chunk: type, colour, n, offset (low byte first)
      if (params != 5) return a;
      const uint8_t type = b[2];
      const unsigned colour = colourOf(b[3]);
      const size_t n = b[4];
      const size_t offset = static_cast<size_t>(b[5]) | static_cast<size_t>(b[6]) << 8;
      const Bytes table = bytesOf(gammaTable(state, type, colour));
      a.detail["gammaType"] = ddcblock::codeText(type);
      a.detail["colour"] = colour;
      a.detail["offset"] = offset;
      a.detail["n"] = n;
      written = offset + n <= table.size();
      data.assign(n, 0);
      if (written) std::copy(table.begin() + static_cast<long>(offset), table.begin() + static_cast<long>(offset + n), data.begin());
      break;
    }
    case 0x04: {  // user matrix of a mode
      if (params != 2) return a;
      const Bytes matrix = bytesOf(member(member(state, "userMatrix"), key(b[2]).c_str()));
      a.detail["mode"] = b[2];
      written = matrix.size() == b[3];
      data = written ? matrix : Bytes(b[3], 0);
      break;
    }
    case 0x20: {  // preset additional matrix
      if (params != 1) return a;
      const Bytes matrix = bytesOf(member(state, "presetMatrix"));
      written = matrix.size() == b[2];
      data = {b[2]};
      if (written) data.insert(data.end(), matrix.begin(), matrix.end());
      else data.resize(1 + b[2], 0);
      break;
    }
    case 0x21:  // preset additional matrix status: 1 off, 2 on
      if (params != 0) return a;
      data = {static_cast<uint8_t>(getInt(state, "presetMatrixStatus", 1))};
      break;
    case 0x22: {  // the panel's default matrix
      if (params != 0) return a;
      const Json& given = member(hub, "panelDefaultMatrix");
      data = given.is_string() ? bytesOf(given) : defaultPanelMatrix();
      data.resize(kPanelMatrixBytes, 0);
      break;
    }
    case 0x40: {  // calibration time of a mode
      if (params != 1) return a;
      const Json& time = member(member(state, "time"), key(b[2]).c_str());
      a.detail["mode"] = b[2];
      written = time.is_array() && time.size() == 5;
      data = {b[2]};
      for (size_t i = 0; i < 5; ++i)
        data.push_back(written && time[i].is_number_integer() ? static_cast<uint8_t>(time[i].get<int>()) : 0);
      break;
    }
    case 0x74: {  // uniformity of a mode
      if (params != 1) return a;
      const Json& value = member(member(state, "uniformity"), key(b[2]).c_str());
      a.detail["mode"] = b[2];
      written = value.is_number_integer();
      data = {static_cast<uint8_t>(written ? value.get<int>() : 0)};
      break;
    }
    default:
      return a;
  }
  a.recognised = true;
  Bytes payload = readReply(function, written, data);
  if (!written) {
    a.outcome = "notWritten";
    // The mode byte of a time read is echoed even then.
    if (function == 0x40) payload[3] = b[2];
  }
  a.payload = std::move(payload);
  return a;
}

// ---------------------------------------------------------------- writes

// Applies a write to `state`; false (and *why) when the scaler refuses it,
// false and *wrongField when a member it writes into holds something other
// than an object on the desk.
bool write(Json& state, const Bytes& b, Json& detail, std::string* why, std::string* wrongField) {
  const uint8_t function = b[1];
  const size_t params = b.size() - 2;
  detail["function"] = ddcblock::codeText(function);
  auto data = [&](size_t from) { return Bytes(b.begin() + static_cast<long>(from), b.end()); };
  switch (function) {
    case 0x01:
      if (params != 1) break;
      state["userColorMode"] = b[2];
      detail["mode"] = b[2];
      return true;
    case 0x02:
      if (params != 1) break;
      state["setup"] = b[2];
      detail["setup"] = b[2];
      return true;
    case 0x03: {  // a gamma chunk: type, colour, n, offset (low byte first), n bytes
      if (params < 5 || params != 5u + b[4]) break;
      const uint8_t type = b[2];
      const unsigned colour = colourOf(b[3]);
      const size_t n = b[4];
      const size_t offset = static_cast<size_t>(b[5]) | static_cast<size_t>(b[6]) << 8;
      detail["gammaType"] = ddcblock::codeText(type);
      detail["colour"] = colour;
      detail["offset"] = offset;
      detail["n"] = n;
      Json* colours = objectAt(state, {"gamma", ddcblock::codeText(type)}, wrongField);
      if (!colours) return false;
      Json& table = (*colours)[key(colour)];
      Bytes stored = offset == 0 ? Bytes{} : bytesOf(table);
      if (offset != stored.size()) {
        *why = "not contiguous: " + std::to_string(stored.size()) + " bytes written";
        return false;
      }
      if (offset + n > kMaxTableBytes) {
        *why = "table too long";
        return false;
      }
      const Bytes chunk = data(7);
      stored.insert(stored.end(), chunk.begin(), chunk.end());
      table = toHex(stored);
      detail["length"] = stored.size();
      return true;
    }
    case 0x04: {  // user matrix: mode, 18, the bytes
      if (params < 2 || params != 2u + b[3]) break;
      Json* matrices = objectAt(state, {"userMatrix"}, wrongField);
      if (!matrices) return false;
      (*matrices)[key(b[2])] = toHex(data(4));
      detail["mode"] = b[2];
      return true;
    }
    case 0x10:  // RGB pattern: pattern, r, g, b (low byte first)
      if (params != 7) break;
      state["rgbPattern"] = Json{{"pattern", b[2]},
                                 {"r", b[3] | b[4] << 8},
                                 {"g", b[5] | b[6] << 8},
                                 {"b", b[7] | b[8] << 8}};
      return true;
    case 0x20:  // preset additional matrix: 18, the bytes
      if (params < 1 || params != 1u + b[2]) break;
      state["presetMatrix"] = toHex(data(3));
      return true;
    case 0x21:
      if (params != 1) break;
      state["presetMatrixStatus"] = b[2];
      detail["status"] = b[2];
      return true;
    case 0x40: {  // calibration time: mode, day, month, year, hour, minute
      if (params != 6) break;
      Json* times = objectAt(state, {"time"}, wrongField);
      if (!times) return false;
      (*times)[key(b[2])] = Json::array({b[3], b[4], b[5], b[6], b[7]});
      detail["mode"] = b[2];
      return true;
    }
    case 0x70:  // clear the uniformity data of a mode
      if (params != 1) break;
      if (state.contains("uniformityData") && state["uniformityData"].is_object())
        state["uniformityData"].erase(key(b[2]));
      detail["mode"] = b[2];
      return true;
    case 0x72: {  // uniformity data: mode, 5k, packet index, 5k bytes
      if (params < 3 || params != 3u + b[3] || b[3] % 5 != 0) break;
      const uint8_t mode = b[2];
      const unsigned index = b[4];
      detail["mode"] = mode;
      detail["index"] = index;
      Json* modes = objectAt(state, {"uniformityData"}, wrongField);
      if (!modes) return false;
      Json& entry = (*modes)[key(mode)];
      const unsigned packets = index == 0 ? 0u : static_cast<unsigned>(getInt(entry, "packets", 0));
      if (index != packets) {
        *why = "not contiguous: " + std::to_string(packets) + " packets written";
        return false;
      }
      Bytes stored = index == 0 ? Bytes{} : bytesOf(member(entry, "data"));
      const Bytes chunk = data(5);
      stored.insert(stored.end(), chunk.begin(), chunk.end());
      entry = Json{{"packets", packets + 1}, {"data", toHex(stored)}};
      return true;
    }
    case 0x73:  // save the uniformity data
      if (params != 0) break;
      state["uniformityDataSaved"] = state.contains("uniformityData") ? state["uniformityData"] : Json::object();
      return true;
    case 0x74: {  // uniformity of a mode
      if (params != 2) break;
      Json* uniformity = objectAt(state, {"uniformity"}, wrongField);
      if (!uniformity) return false;
      (*uniformity)[key(b[2])] = b[3];
      detail["mode"] = b[2];
      return true;
    }
    default:
      *why = "";
      return false;
  }
  *why = "malformed";
  return false;
}

}  // namespace

CommandAnswer calibrationCommand(const std::string& hubId, const std::vector<uint8_t>& body) {
  CommandAnswer a;
  if (body.size() < 2 || (body[0] != kWrite && body[0] != kRead)) return a;
  if (body[0] == kRead) {
    const auto d = currentDesk();
    if (!d) return a;
    for (const auto& hub : arrayOf(*d, "usbHubs"))
      if (getString(hub, "id") == hubId) return read(member(hub, "calibration"), hub, body);
    return a;
  }
  std::string why = "unknown";
  std::string wrongField;
  bool applied = false;
  Json detail = Json::object();
  std::string error;
  editDesk(
      [&](Json& d) {
        Json* hub = findHub(d, hubId);
        if (!hub) return false;
        Json changed = *hub;
        detail = Json::object();
        wrongField.clear();
        std::string where;
        Json* state = objectAt(changed, {"calibration"}, &wrongField);
        applied = state && write(*state, body, detail, &why, &where);
        if (!where.empty()) wrongField = "calibration/" + where;
        if (!applied) return false;
        *hub = std::move(changed);  // a refused write changes nothing
        return true;
      },
      &error);
  if (!error.empty()) {
    reportDeskError(error);
    return a;
  }
  if (!wrongField.empty()) {
    reportDeskError("desk " + deskPath() + ": usbHubs " + hubId + ": " + wrongField + " is not an object");
    a.recognised = true;
    a.failed = true;
    a.outcome = "deskError";
    a.detail = detail;
    a.detail["field"] = wrongField;
    return a;
  }
  if (!applied && why.empty()) return a;  // not a command of the set: no answer, as any unknown request
  a.recognised = true;
  a.detail = detail;
  if (!applied) {
    a.outcome = "rejected";
    a.detail["why"] = why;
  }
  return a;
}

}  // namespace platform::hubscaler
