// A client process for the service's tests: one Pirrelink object lists the
// monitors, prints "result <r> count <n>" and ends, releasing the service.
// Exit code 0 when the list came back.
#include <cstdio>
#include <vector>

#include "pirrelink/Pirrelink.h"

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Pirrelink link;
  std::vector<Pirrelink::DisplayEDIDInfo> monitors;
  const int result = link.GetAllDisplayEDID(monitors);
  std::printf("result %d count %zu\n", result, monitors.size());
  return result == 0 ? 0 : 1;
}
