// Test helper: enumerates the displays of the desk in TAVIMO_DESK in a
// process of its own and writes them to the file named by its argument, one
// JSON object per display.
#include <fstream>

#include "panoptel/panoptel.h"
#include "platform/desk.h"
#include "platform/text.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  Panoptel panoptel;
  std::vector<DisplayInfoWin> displays;
  if (!panoptel.ObtainDisplayInfo(displays)) return 1;
  std::ofstream out(argv[1]);
  for (const auto& d : displays) {
    out << platform::Json{{"model", platform::toUtf8(d.modelName)},
                          {"x", d.posX}, {"y", d.posY}, {"width", d.width}, {"height", d.height},
                          {"rate", d.refreshRate}, {"rotation", static_cast<int>(d.rotation)}}
               .dump()
        << "\n";
  }
  return out ? 0 : 1;
}
