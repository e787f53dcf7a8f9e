#include "platform/installerquery.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/desk.h"
#include "platform/text.h"

namespace platform::installer {

std::string relatedProducts(std::string_view upgradeCode, int timeoutMs) {
  const std::string target(upgradeCode);
  std::string error;
  const auto desk = loadDesk(&error);
  if (!desk) {
    reportDeskError(error);
    journal("installer", "relatedProducts", target, "failed");
    return {};
  }
  const Json empty = Json::object();
  const auto found = desk->find("installer");
  const Json& installer = (found != desk->end() && found->is_object()) ? *found : empty;

  // Fields of the wrong kind count as absent: a desk never throws through a caller.
  const auto duration = installer.find("durationMs");
  const int64_t durationMs =
      (duration != installer.end() && duration->is_number()) ? duration->get<int64_t>() : 0;
  if (durationMs > 0) {
    const double scaled = std::ceil(static_cast<double>(durationMs) * timeScale());
    const int64_t limit = timeoutMs < 0 ? static_cast<int64_t>(scaled) : timeoutMs;
    const auto wait = static_cast<int64_t>(std::min<double>(scaled, static_cast<double>(limit)));
    std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    if (timeoutMs >= 0 && scaled > static_cast<double>(timeoutMs)) {
      journal("installer", "relatedProducts", target, "timeout");
      return {};
    }
  }
  const auto fail = installer.find("fail");
  if (fail != installer.end() && fail->is_boolean() && fail->get<bool>()) {
    journal("installer", "relatedProducts", target, "failed");
    return {};
  }

  std::string output;
  Json listed = Json::array();
  const auto related = installer.find("relatedProducts");
  if (related != installer.end() && related->is_object()) {
    for (auto it = related->begin(); it != related->end(); ++it) {
      if (!equalsIgnoreCaseAscii(it.key(), upgradeCode) || !it.value().is_array()) continue;
      for (const auto& code : it.value()) {
        if (!code.is_string()) continue;
        output += code.get<std::string>() + "\r\n";
        listed.push_back(code);
      }
      break;
    }
  }
  journal("installer", "relatedProducts", target, "ok", Json{{"products", listed}});
  return output;
}

}  // namespace platform::installer
