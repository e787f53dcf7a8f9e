// libFuzzer target: the checks the service applies to what a peer sends (and
// to what a scaler replies) must never crash, read out of bounds or accept
// something outside their bounds. The first byte picks the check.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "HubPackets.h"
#include "RequestChecks.h"
#include "platform/rpc/wire.h"

namespace {

// Aborts by hand rather than through assert, so the check also holds in a build with NDEBUG, and
// libFuzzer keeps the input that broke it.
void require(bool condition) {
  if (!condition) std::abort();
}

// Reads up to four bytes, lowest first, and takes missing ones as 0: a lone FF gives 255, FF FF FF
// FF gives -1.
int32_t int32At(std::string_view data) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4 && i < data.size(); ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(data[i])) << (8 * i);
  return static_cast<int32_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size == 0) return 0;
  const std::string_view data(reinterpret_cast<const char*>(bytes + 1), size - 1);
  std::string error;
  switch (bytes[0] % 6) {
    case 0: {  // two identities, split where the second byte says
      // The modulo keeps split below data.size(), hence within rest, which is one byte shorter.
      // The bytes 02 'a' 'b' 'c' 'd' give split 2, model "ab" and serial "cd".
      const size_t split = data.empty() ? 0 : static_cast<uint8_t>(data[0]) % data.size();
      const std::string_view rest = data.empty() ? data : data.substr(1);
      const std::string_view model = rest.substr(0, std::min(split, rest.size()));
      const std::string_view serial = rest.substr(model.size());
      const auto id = platform::rpc::decodeIdentity(model, serial, &error);
      if (id) {
        // Decoding may drop bytes at the end of the model name but must not alter any: what is
        // encoded again has to be a prefix of what came in.
        const std::string back = platform::rpc::toWideWire(id->modelName);
        require(back.size() <= model.size() && model.substr(0, back.size()) == back);
      }
      break;
    }
    case 1: {
      const auto job = ostrel::CheckVcpJob(data, &error);
      // An equality, not an implication: refusing a record of the right size fails as well as
      // accepting a wrong one.
      require(job.has_value() == (data.size() == platform::rpc::kJobRecordSize));
      break;
    }
    case 2: {
      const auto path = ostrel::CheckFirmwarePath(data, &error);
      require(path.has_value() == (!data.empty() && data.back() == '\0'));
      if (path && path->usable) require(!path->path.empty() && path->path[0] == '/' &&
                                        path->path.find('\0') == std::string::npos);
      break;
    }
    case 3: {
      const int32_t a = int32At(data);
      // Takes bytes 4 to 7; with four bytes or fewer, b is 0.
      const int32_t b = int32At(data.size() > 4 ? data.substr(4) : std::string_view());
      if (ostrel::CheckBank(a, &error)) require(a >= INT16_MIN && a <= INT16_MAX);
      if (ostrel::ReplyLengthAllowed(b)) require(b >= 2 && b <= 256);
      require(ostrel::CommandSizeAllowed(data.size()) == (data.size() >= 1 && data.size() <= 128));
      const int delay = ostrel::BoundedCommandDelayMs(a);
      require(delay >= 0 && delay <= 10000);
      require(ostrel::BoundedRetryCount(b) <= 100);
      break;
    }
    case 4: {
      const std::vector<uint8_t> reply(data.begin(), data.end());
      const uint8_t code = reply.empty() ? 0 : reply[0];
      if (const auto v = ostrel::ParseVcpReply(reply, code)) require(v->current <= 0xFFFF && v->maximum <= 0xFFFF);
      break;
    }
    case 5: {  // a run of capability pages
      std::string text;
      uint16_t offset = 0;
      // Only whole pages are fed; a shorter rest is ignored. Text and offset carry over from page
      // to page.
      for (size_t at = 0; at + ostrel::kCapabilityReplySize <= data.size(); at += ostrel::kCapabilityReplySize) {
        const std::vector<uint8_t> page(data.begin() + at, data.begin() + at + ostrel::kCapabilityReplySize);
        const size_t before = text.size();
        const auto more = ostrel::TakeCapabilityPage(page, offset, &text);
        require(text.size() - before <= ostrel::kCapabilityPageData);
        // Ends on a refused page (no value) as well as on a last one (false).
        if (!more || !*more) break;
        offset = static_cast<uint16_t>(offset + ostrel::kCapabilityPageData);
      }
      ostrel::JobProgress progress;
      ostrel::StoreProgress(static_cast<uint32_t>(int32At(data)), static_cast<uint32_t>(data.size()), &progress);
      const float f = progress.fraction.load();
      // Written so that NaN fails too, since it compares false with both bounds.
      require(f >= 0.0f && f <= 1.0f);
      break;
    }
  }
  return 0;
}
