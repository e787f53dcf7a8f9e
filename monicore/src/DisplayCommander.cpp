/*
 * Packs one VCP read or write into a job record and hands it, with the monitor's record, to the
 * client library of one command path. Two templates build the jobs for both commanders, which
 * works because the two JobData types share their field names. The client's reply comes back
 * inside the same job, from where the reads copy it out.
 */
#include "DisplayCommander.h"

namespace {

constexpr int kRetryDelayMs = 10;
constexpr int kRetryCount = 5;
constexpr uint8_t kNoVerify = 0xFF;

template <class JobData>
JobData ReadJob(uint8_t code, bool verify) {
  JobData job{};
  job.operation = 0;
  job.value = 0;
  job.maximum = 0;
  job.retryDelayMs = kRetryDelayMs;
  job.retryCount = kRetryCount;
  job.vcpCode = code;
  job.verifyCode = 0;
  // Video-port reads pass true here and USB-hub reads false; verifyCode stays 0 for both.
  job.verify = verify;
  return job;
}

template <class JobData>
JobData WriteJob(uint8_t code, int value, uint8_t verifyCode) {
  JobData job{};
  job.operation = 1;
  job.value = value;
  job.maximum = 0;
  job.retryDelayMs = kRetryDelayMs;
  job.retryCount = kRetryCount;
  job.vcpCode = code;
  job.verifyCode = verifyCode;
  // A verifyCode of 0x10 gives verify true; 0xFF gives false, though 0xFF is still stored in
  // job.verifyCode.
  job.verify = verifyCode != kNoVerify;
  return job;
}

}  // namespace

DisplayCommander::DisplayCommander() = default;
DisplayCommander::~DisplayCommander() = default;

int DisplayVideoPortCommander::ReadVCP(uint8_t code, int& current, int& maximum) {
  auto job = ReadJob<Pirrelink::JobData>(code, true);
  const int result = videoPortClient ? videoPortClient->ProcessVCP(videoPortRecord, job) : -1;
  // Copied whatever the result: without a client the caller gets -1 and both outputs become 0, the
  // job's starting values.
  current = job.value;
  maximum = job.maximum;
  return result;
}

int DisplayVideoPortCommander::WriteVCP(uint8_t code, int value, uint8_t verifyCode) {
  auto job = WriteJob<Pirrelink::JobData>(code, value, verifyCode);
  return videoPortClient ? videoPortClient->ProcessVCP(videoPortRecord, job) : -1;
}

int DisplayVideoPortCommander::ReadCapabilityString(std::string& capabilities) {
  // Unlike the -1 of reads and writes, a missing client gives 0 here and leaves capabilities as
  // passed in.
  if (!videoPortClient) return 0;
  return videoPortClient->GetCapabilityString(videoPortRecord, capabilities);
}

bool DisplayVideoPortCommander::HasClient() { return videoPortClient != nullptr; }

int DisplayUSBHubCommander::ReadVCP(uint8_t code, int& current, int& maximum) {
  auto job = ReadJob<Ostrelink::JobData>(code, false);
  const int result = usbHubClient ? usbHubClient->ProcessVCP(usbHubRecord, job) : -1;
  current = job.value;
  maximum = job.maximum;
  return result;
}

int DisplayUSBHubCommander::WriteVCP(uint8_t code, int value, uint8_t verifyCode) {
  auto job = WriteJob<Ostrelink::JobData>(code, value, verifyCode);
  return usbHubClient ? usbHubClient->ProcessVCP(usbHubRecord, job) : -1;
}

int DisplayUSBHubCommander::ReadCapabilityString(std::string& capabilities) {
  if (!usbHubClient) return 0;
  return usbHubClient->GetCapabilityString(usbHubRecord, capabilities);
}

bool DisplayUSBHubCommander::HasClient() { return usbHubClient != nullptr; }
