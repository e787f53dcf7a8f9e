// libFuzzer target: any bytes given to SetRaw, on a new decoder and on one
// that already holds a full block, never read outside the block (checked by
// AddressSanitizer) and leave every getter answering.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "panoptel/edidparser.h"

namespace {

void readAll(const EDIDParser& p) {
  volatile size_t sink = 0;
  sink += p.GetRaw().size() + p.GetSN().size() + p.GetModelName().size() + p.GetEDIDVersion().size() +
          p.GetEDIDRevision().size() + p.GetProductCode().size() + p.GetVenderCode().size() +
          p.GetWeekOfManufacture().size() + p.GetYearOfManufacture().size();
  sink += static_cast<size_t>(static_cast<int64_t>(p.GetRawProductCode()) + p.GetRawVenderCode() +
                              static_cast<int64_t>(p.GetIDSerialNumber()));
  sink += static_cast<size_t>(p.GetGamma() + p.GetRed_x() + p.GetRed_y() + p.GetGreen_x() + p.GetGreen_y() +
                              p.GetBlue_x() + p.GetBlue_y() + p.GetWhite_x() + p.GetWhite_y() + p.GetPixelClock());
  sink += p.GetHorizentalScreenSize() + p.GetVerticalScreenSize() + p.GetHorizentalAddressableVideo() +
          p.GetVerticalAddressableVideo() + p.GetHorizentalFrontPorch() + p.GetHorizentalSyncPulseWidth() +
          p.GetVerticalFrontPorch() + p.GetVerticalSyncPulseWidth() + p.GetHorizentalAddressableImageSize() +
          p.GetHorizentalBorderSize() + p.GetVerticalBorderSize();
  sink += p.GetResolutionX() + p.GetResolutionY() + p.GetIsInterlacedTimingVideo() + p.GetIsStereoVideo() +
          static_cast<size_t>(p.GetSyncSignal().digital);
  (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Exactly the input, so that a read past its end is a heap overflow.
  std::vector<uint8_t> block(data, data + size);
  EDIDParser fresh;
  fresh.SetRaw(block);
  readAll(fresh);

  EDIDParser reused;
  std::vector<uint8_t> full(128, 0x41);
  full[57] = 0xFF;
  full[75] = 0xFC;
  reused.SetRaw(full);
  reused.SetRaw(std::move(block));
  readAll(reused);
  EDIDParser copy = reused;
  readAll(copy);
  return 0;
}
