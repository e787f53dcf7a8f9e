#pragma once
// The layout object of Panoptel: completes the display records with the
// current display configuration (position, size, refresh rate, rotation,
// scaling, output technology, DPI step) and yields the desktop topology.

#include <cstdint>
#include <memory>
#include <vector>

#include "panoptel/displayinfo.h"
#include "platform/displays.h"

class DisplayLayoutImp {
 public:
  virtual ~DisplayLayoutImp() = default;
  virtual void Reset() = 0;
  // Remembers `displays` (not owned); the caller keeps it alive until the
  // next QueryLayout has returned.
  virtual void AttachDisplays(std::vector<DisplayInfoWin>* displays) = 0;
  // 0 on success, -1 when the buffer sizes cannot be obtained, -2 when the
  // configuration cannot be queried; on failure the records keep their values.
  virtual int32_t QueryLayout() = 0;
};

class DisplayLayoutImpWin final : public DisplayLayoutImp {
 public:
  void Reset() override;
  void AttachDisplays(std::vector<DisplayInfoWin>* displays) override;
  int32_t QueryLayout() override;

  // Topology identifier of the last successful query, -1 before any.
  int32_t topologyId() const { return topologyId_; }

 private:
  int32_t topologyId_ = -1;
  std::vector<platform::displays::PathInfo> paths_;
  int32_t pathCount_ = -1;
  std::vector<platform::displays::ModeInfo> modes_;
  int32_t modeCount_ = -1;
  std::vector<DisplayInfoWin>* displays_ = nullptr;
};
