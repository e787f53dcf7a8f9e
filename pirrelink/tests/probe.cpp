// A client process for the service's tests: one Pirrelink object lists the
// monitors, prints "result <r> count <n>", reads VCP 0x10 of the first one and
// prints "get <r>", and ends, releasing the service. Exit code 0 when the list
// and the read came back.
#include <cstdio>
#include <vector>

#include "pirrelink/Pirrelink.h"

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Pirrelink link;
  std::vector<Pirrelink::DisplayEDIDInfo> monitors;
  const int result = link.GetAllDisplayEDID(monitors);
  std::printf("result %d count %zu\n", result, monitors.size());
  if (result != 0 || monitors.empty()) return 1;
  Pirrelink::JobData job;
  job.vcpCode = 0x10;
  const int got = link.ProcessVCP(monitors[0], job);
  std::printf("get %d\n", got);
  return got == 0 ? 0 : 1;
}
