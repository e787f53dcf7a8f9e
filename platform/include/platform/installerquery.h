#pragma once
// The installer query: the Windows Installer products related to an upgrade
// code, as the installer automation object's RelatedProducts lists them when
// PowerShell prints them: each product code followed by "\r\n", in stored
// order ("" when there is none).
//
// Desk: "installer": {"relatedProducts": {"<upgrade code>": ["<product code>", ...]},
//                     "fail": false, "durationMs": 0}
// Upgrade codes compare without regard to ASCII case. "fail" makes the query
// print nothing; "durationMs" is how long the query takes (scaled by
// TAVIMO_TIME_SCALE): when it exceeds the caller's time limit the query is
// ended after the limit and prints nothing. Each query adds one journal line
// (facility "installer", call "relatedProducts").
//
// The code is data: it is only looked up, never part of any command text.
// Thread-safe; blocks for at most the time limit.

#include <string>
#include <string_view>

namespace platform::installer {

std::string relatedProducts(std::string_view upgradeCode, int timeoutMs);

}  // namespace platform::installer
