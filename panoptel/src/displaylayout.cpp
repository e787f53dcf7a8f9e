/*
 * Copies the current display configuration into records that the caller has already filled with
 * device names. QueryLayout fetches the path and mode arrays, follows each path to its source mode
 * and finds the record by adapter device name. AttachDisplays must come first for records to be
 * filled; without it a query only refreshes the topology and the arrays.
 */
#include "displaylayout.h"

namespace pd = platform::displays;

// Nothing to do here, because QueryLayout clears the arrays and counts itself on entry.
void DisplayLayoutImpWin::Reset() {}

// Keeps only the pointer; null makes QueryLayout stop after storing the topology.
void DisplayLayoutImpWin::AttachDisplays(std::vector<DisplayInfoWin>* displays) { displays_ = displays; }

int32_t DisplayLayoutImpWin::QueryLayout() {
  paths_.clear();
  modes_.clear();
  pathCount_ = -1;
  modeCount_ = -1;

  uint32_t numPaths = 0, numModes = 0;
  if (pd::getDisplayConfigBufferSizes(pd::kQdcDatabaseCurrent, &numPaths, &numModes) != pd::kErrorSuccess)
    return -1;
  paths_.assign(numPaths, pd::PathInfo{});
  modes_.assign(numModes, pd::ModeInfo{});
  int32_t topology = 0;
  if (pd::queryDisplayConfig(pd::kQdcDatabaseCurrent, paths_, modes_, &topology) != pd::kErrorSuccess) {
    paths_.clear();
    modes_.clear();
    return -2;
  }
  // Stored only once both calls have succeeded, so a failed query keeps the topology of the last
  // good one.
  topologyId_ = topology;
  pathCount_ = static_cast<int32_t>(paths_.size());
  modeCount_ = static_cast<int32_t>(modes_.size());
  if (!displays_) return 0;

  for (const pd::PathInfo& path : paths_) {
    const uint32_t sourceIndex = path.sourceInfo.modeInfoIdx;
    // The index may be out of range when a path has no source mode, and the array mixes source and
    // target modes, so both are checked before sourceMode is read.
    if (sourceIndex >= modes_.size() || modes_[sourceIndex].infoType != pd::kModeInfoTypeSource) continue;
    const pd::SourceMode& source = modes_[sourceIndex].sourceMode;

    std::wstring sourceName;
    if (pd::getSourceName(path.sourceInfo.adapterId, path.sourceInfo.id, &sourceName) != pd::kErrorSuccess)
      sourceName.clear();  // an empty name matches no record
    DisplayInfoWin* record = nullptr;
    for (DisplayInfoWin& candidate : *displays_) {
      // Several monitors can share one adapter output; only the first active one receives the
      // layout.
      if (candidate.adapterDeviceName == sourceName && (candidate.stateFlags & pd::kMonitorActive)) {
        record = &candidate;
        break;
      }
    }
    if (!record || sourceName.empty()) continue;

    pd::DpiScale dpi;
    record->dpiStep = pd::getDpiScale(path.sourceInfo.adapterId, path.sourceInfo.id, &dpi) == pd::kErrorSuccess
                          ? dpi.current
                          : 0;
    const float numerator = static_cast<float>(path.targetInfo.refreshRate.numerator);
    const float denominator = static_cast<float>(path.targetInfo.refreshRate.denominator);
    // The rate is a fraction, for example 60000/1000 gives 60.0; the division is done in single
    // precision and then widened.
    record->refreshRate = static_cast<double>(numerator / denominator);
    record->posX = source.positionX;
    record->posY = source.positionY;
    record->width = static_cast<int32_t>(source.width);
    record->height = static_cast<int32_t>(source.height);
    record->outputTechnology = path.targetInfo.outputTechnology;
    record->scaling = path.targetInfo.scaling;
    record->rotation = static_cast<DisplayRotationType>(path.targetInfo.rotation);
  }
  return 0;
}
