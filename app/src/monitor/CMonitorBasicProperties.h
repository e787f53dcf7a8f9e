#pragma once
// One discovered monitor as the program shows it; copied by value.

#include <QString>

struct CMonitorBasicProperties {
  QString modelName;          // EDID model name after the model-name converter
  QString serialNumber;       // EDID serial text
  int resolutionX = 0;        // desktop area width, pixels
  int resolutionY = 0;        // desktop area height, pixels
  QString verticalFrequency;  // refresh rate as text, or " - "
  QString firmwareVersion;    // text from the firmware-version converter
  int positionX = 0;          // left edge of the desktop area
  int positionY = 0;          // top edge
};
