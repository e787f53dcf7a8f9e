// A client process for the service's process tests: one Ostrelink object
// lists the hubs, prints "result <r> count <n>", reads VCP 0x10 of the first
// one and prints "get <r>", and ends, releasing the service. Exit code 0 when
// the list and the read came back.
#include <cstdio>
#include <vector>

#include "ostrelink/Ostrelink.h"

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Ostrelink link;
  std::vector<Ostrelink::DisplayEDIDInfo> hubs;
  const int result = link.GetAllDisplayEDID(hubs);
  std::printf("result %d count %zu\n", result, hubs.size());
  if (result != 0 || hubs.empty()) return 1;
  Ostrelink::JobData job;
  job.vcpCode = 0x10;
  const int got = link.ProcessVCP(hubs[0], job);
  std::printf("get %d\n", got);
  return got == 0 ? 0 : 1;
}
