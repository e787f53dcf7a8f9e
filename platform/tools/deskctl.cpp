// deskctl: shows and edits the desk under its lock.
//
//   deskctl show                           the whole desk
//   deskctl get <json-pointer>             one part of it
//   deskctl set <json-pointer> <json>      replace or add a part
//   deskctl remove <json-pointer>          remove a part
//   deskctl plug|unplug <monitor-id>       connect or disconnect a monitor
//   deskctl reg get <key> <name>           a registry value
//   deskctl reg set <key> <name> <value>   a text value (a JSON number or {"binary":hex} as typed)
//   deskctl reg delete <key> [<name>]      a value, or the key with its sub-keys
//   deskctl journal                        the journal, one JSON line per call
//   deskctl note <facility> <call> <target> <outcome> [detail-json]   adds a journal line
//   deskctl edid [field=value ...]         prints the hex of a built EDID block
//   deskctl hub ...                        USB hubs: plug, unplug, faults, updates (deskctl_hub.cpp)
//
// A change under "/adapters" raises the display change counter, so a running
// program sees a display change.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/desk.h"
#include "platform/edidbuilder.h"
#include "platform/registry.h"
#include "platform/text.h"

#include "deskctl_commands.h"

using platform::Json;

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: deskctl show | get <ptr> | set <ptr> <json> | remove <ptr> | plug <id> | unplug <id>\n"
               "       | reg get <key> <name> | reg set <key> <name> <value> | reg delete <key> [<name>]\n"
               "       | journal | note <facility> <call> <target> <outcome> [detail] | edid [field=value ...]\n"
               "       | %s\n"
               "       | %s\n"
               "The desk is the file named by TAVIMO_DESK.\n",
               deskctl::extraUsage(), deskctl::hubUsage());
  return 2;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "deskctl: %s\n", message.c_str());
  return 1;
}

bool touchesDisplays(const std::string& pointer) {
  return pointer.rfind("/adapters", 0) == 0 || pointer.rfind("/displayConfig", 0) == 0 || pointer.empty() ||
         pointer == "/";
}

Json parseValue(const std::string& text) {
  try {
    return Json::parse(text);
  } catch (const Json::exception&) {
    return Json(text);  // a bare word is a string
  }
}

int edid(const std::vector<std::string>& args) {
  platform::EdidFields f;
  for (const auto& a : args) {
    const auto eq = a.find('=');
    if (eq == std::string::npos) return fail("edid: expected field=value, got " + a);
    const std::string k = a.substr(0, eq), v = a.substr(eq + 1);
    const unsigned long n = std::strtoul(v.c_str(), nullptr, 0);
    if (k == "manufacturer") f.manufacturer = v;
    else if (k == "product") f.productCode = static_cast<uint16_t>(n);
    else if (k == "serialNumber") f.serialNumber = static_cast<uint32_t>(n);
    else if (k == "serial") f.serialText = v;
    else if (k == "model") f.modelName = v;
    else if (k == "week") f.week = static_cast<uint8_t>(n);
    else if (k == "year") f.year = static_cast<int>(n);
    else if (k == "width" && f.timing) f.timing->hActive = static_cast<uint16_t>(n);
    else if (k == "height" && f.timing) f.timing->vActive = static_cast<uint16_t>(n);
    else if (k == "clock" && f.timing) f.timing->pixelClockKHz = static_cast<uint32_t>(n);
    else return fail("edid: unknown field " + k);
  }
  std::cout << platform::toHex(platform::buildEdid(f)) << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage();
  const std::string cmd = args[0];
  std::string error;

  if (cmd == "edid") return edid({args.begin() + 1, args.end()});

  if (cmd == "journal") {
    for (const auto& line : platform::readJournal()) std::cout << line.dump() << "\n";
    return 0;
  }
  if (cmd == "note" && (args.size() == 5 || args.size() == 6)) {
    // A journal line of a program that has no facility of its own (the
    // sample installers and what they install).
    Json detail;
    if (args.size() == 6) {
      detail = Json::parse(args[5], nullptr, false);
      if (detail.is_discarded()) return fail("note: detail is not JSON");
    }
    platform::journal(args[1], args[2], args[3], args[4], detail);
    return 0;
  }
  if (platform::deskPath().empty()) return fail("TAVIMO_DESK is not set");

  if (cmd == "show" || cmd == "get") {
    auto desk = platform::loadDesk(&error);
    if (!desk) return fail(error);
    const std::string pointer = (cmd == "get" && args.size() > 1) ? args[1] : "";
    try {
      std::cout << desk->at(Json::json_pointer(pointer)).dump(2) << "\n";
    } catch (const Json::exception& e) {
      return fail("no " + pointer + " on the desk (" + e.what() + ")");
    }
    return 0;
  }
  if ((cmd == "set" && args.size() == 3) || (cmd == "remove" && args.size() == 2)) {
    const std::string pointer = args[1];
    std::string why;
    const bool ok = platform::editDesk(
        [&](Json& desk) {
          try {
            Json::json_pointer p(pointer);
            if (cmd == "set") {
              desk[p] = parseValue(args[2]);
            } else {
              if (p.empty()) return false;
              Json& parent = desk.at(p.parent_pointer());
              if (parent.is_array())
                parent.erase(static_cast<size_t>(std::stoul(p.back())));
              else
                parent.erase(p.back());
            }
          } catch (const std::exception& e) {
            why = e.what();
            return false;
          }
          if (touchesDisplays(pointer)) platform::markDisplayChanged(desk);
          return true;
        },
        &error);
    if (!ok) return fail(error);
    if (!why.empty()) return fail(pointer + ": " + why);
    return 0;
  }
  if (cmd == "reg" && args.size() >= 3) {
    const std::string sub = args[1], key = args[2];
    if (sub == "get" && args.size() == 4) {
      auto k = platform::registry::openKey(key);
      if (!k) return fail("no key " + key);
      auto v = platform::registry::queryValue(*k, args[3]);
      if (!v) return fail("no value " + args[3]);
      if (v->type == platform::registry::Value::Type::Text) std::cout << v->text << "\n";
      else if (v->type == platform::registry::Value::Type::Number) std::cout << v->number << "\n";
      else std::cout << platform::toHex(v->bytes) << "\n";
      return 0;
    }
    if (sub == "set" && args.size() == 5) {
      const Json j = parseValue(args[4]);
      platform::registry::Value v;
      if (j.is_number_integer()) v = platform::registry::Value::fromNumber(j.get<uint64_t>());
      else if (j.is_object() && j.contains("binary"))
        v = platform::registry::Value::fromBytes(platform::fromHex(j["binary"].get<std::string>()).value_or(std::vector<uint8_t>{}));
      else v = platform::registry::Value::fromText(j.is_string() ? j.get<std::string>() : args[4]);
      return platform::registry::setValue(key, args[3], v) ? 0 : fail("cannot set " + key);
    }
    if (sub == "delete") {
      const bool ok = args.size() == 4 ? platform::registry::deleteValue(key, args[3])
                                       : platform::registry::deleteKey(key);
      return ok ? 0 : fail("nothing to delete at " + key);
    }
    return usage();
  }
  if (const int hub = deskctl::runHub(args); hub >= 0) return hub;
  const int handled = deskctl::runExtra(args);
  if (handled >= 0) return handled;
  return usage();
}
