// Purgent: the sibling uninstaller delivered beside Tavimo.
//
//   Purgent <product code>
//
// Removes the uninstall entry that the product code names in the machine's
// 32-bit uninstall list ("<code>_is1", "InstallShield_<code>" or
// "<code>.msq") together with the install folder that entry gives
// ("InstallLocation", else "InstallPath"). Exit codes: 0 removed, 1 no entry
// for the code, 2 bad command line or refused code, 3 the desk could not be
// changed. The desk can make it fail: "purgent": {"exitCode": N} ends it with
// N before it touches anything. Every run adds one journal line (facility
// "uninstaller", call "Purgent", the code, the outcome).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/desk.h"
#include "platform/registry.h"

namespace fs = std::filesystem;
using platform::Json;
namespace registry = platform::registry;

namespace {

const char kUninstallList[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// A code that could address another key (a separator, nothing at all) or
// carry control characters is refused.
bool acceptableCode(const std::string& code) {
  if (code.empty() || code.size() > 256) return false;
  for (const unsigned char c : code) {
    if (c < 0x20 || c == 0x7f || c == '\\' || c == '/') return false;
  }
  return true;
}

std::optional<std::string> textValue(const registry::Key& key, const char* name) {
  const auto value = registry::queryValue(key, name);
  if (!value || value->type != registry::Value::Type::Text || value->text.empty())
    return std::nullopt;
  return value->text;
}

// Removes an install folder, but never one whose removal would take more than
// an application with it: only an existing directory given as an absolute
// path, at least two levels below the root, neither the home folder nor one
// that holds it. A symlink is removed as a link, never followed.
std::string removeInstallFolder(const std::string& folder) {
  if (folder.empty()) return "none";
  const fs::path given(folder);
  if (!given.is_absolute()) return "refused";
  std::error_code ec;
  const fs::path target = given.lexically_normal();
  const fs::path trimmed = target.has_filename() ? target : target.parent_path();
  const auto status = fs::symlink_status(trimmed, ec);
  if (ec || !fs::exists(status)) return "missing";
  if (fs::is_symlink(status)) {
    fs::remove(trimmed, ec);
    return ec ? "failed" : "removed";
  }
  if (!fs::is_directory(status)) return "refused";
  const fs::path real = fs::canonical(trimmed, ec);
  if (ec) return "failed";
  size_t depth = 0;
  for (const auto& part : real.relative_path()) {
    if (!part.empty()) ++depth;
  }
  if (depth < 2) return "refused";
  if (const char* home = std::getenv("HOME")) {
    std::error_code homeError;
    const fs::path homeReal = fs::canonical(home, homeError);
    if (!homeError) {
      // The home folder itself or a folder that holds it.
      auto r = real.begin();
      auto h = homeReal.begin();
      for (; r != real.end() && h != homeReal.end() && *r == *h; ++r, ++h) {
      }
      if (r == real.end()) return "refused";
    }
  }
  fs::remove_all(real, ec);
  return ec ? "failed" : "removed";
}

int finish(const std::string& code, const std::string& outcome, int exitCode,
           const Json& detail = Json()) {
  platform::journal("uninstaller", "Purgent", code, outcome, detail);
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: Purgent <product code>\n");
    return finish("", "usage", 2);
  }
  const std::string code = argv[1];
  if (!acceptableCode(code)) {
    std::fprintf(stderr, "Purgent: refused product code\n");
    return finish(code, "refused", 2);
  }

  std::string error;
  const auto desk = platform::loadDesk(&error);
  if (!desk) {
    std::fprintf(stderr, "Purgent: %s\n", error.c_str());
    return finish(code, "desk", 3);
  }
  const auto faults = desk->find("purgent");
  if (faults != desk->end() && faults->is_object() && faults->contains("exitCode") &&
      (*faults)["exitCode"].is_number_integer()) {
    return finish(code, "injected", (*faults)["exitCode"].get<int>());
  }

  const std::vector<std::string> entries = {code + "_is1", "InstallShield_" + code, code + ".msq"};
  for (const auto& entry : entries) {
    const std::string path = std::string(kUninstallList) + "\\" + entry;
    const auto key = registry::openKey(path, registry::Query, registry::View::Bits32);
    if (!key) continue;
    std::string folder = textValue(*key, "InstallLocation").value_or("");
    if (folder.empty()) folder = textValue(*key, "InstallPath").value_or("");
    const std::string folderOutcome = removeInstallFolder(folder);
    if (!registry::deleteKey(path, registry::View::Bits32)) {
      std::fprintf(stderr, "Purgent: cannot remove the entry %s\n", entry.c_str());
      return finish(code, "failed", 3, Json{{"entry", entry}, {"folder", folderOutcome}});
    }
    return finish(code, "removed", 0, Json{{"entry", entry}, {"folder", folderOutcome}});
  }
  std::fprintf(stderr, "Purgent: no uninstall entry for %s\n", code.c_str());
  return finish(code, "missing", 1);
}
