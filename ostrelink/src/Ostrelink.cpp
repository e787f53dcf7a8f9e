#include "ostrelink/Ostrelink.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <memory>
#include <mutex>

#include <grpcpp/client_context.h>

#include "CalibrationCodec.h"
#include "hubcalls.h"
#include "ostrelink.grpc.pb.h"
#include "ostrelink/hubwire.h"
#include "platform/process.h"
#include "platform/rpc/client.h"
#include "platform/rpc/servicestart.h"
#include "platform/rpc/wire.h"

namespace rpc = platform::rpc;
namespace pb = tavimo::ostrelink;
namespace codec = ostrelink::codec;

struct OstrelinkImpl {
  OstrelinkImpl();
  bool bound = false;
  std::atomic<int> m_n_id{-1};  // read by every operation, replaced by a re-registration
  int processId = 0;
  std::string stringBinding;
  std::string version;
  platform::rpc::ServiceStarter starter;  // one start-and-register at a time
};

namespace {

void print(const char* format, int value) {
  std::printf(format, value);
  std::fflush(stdout);
}

void printException(const char* method, int code) {
  std::printf("%s RPC Exception %d\n", method, code);
  std::fflush(stdout);
}

// The process-wide binding: the stub over the process's one channel. The
// endpoint is checked at every use, so a socket that another user has put
// in place is refused at the next call.
std::unique_ptr<pb::HubListener::Stub> binding(int* code) {
  int status = 0;
  auto ch = rpc::channel(ostrelink::kEndpoint, &status);
  if (!ch) {
    *code = status;
    return nullptr;
  }
  *code = 0;
  return pb::HubListener::NewStub(ch);
}

// Runs one call inside the exception guard: `body` returns the exception
// code (0 when the call returned) and sets the result.
template <class Body>
int guarded(const char* method, Body&& body) {
  int result = -1;
  int code = 0;
  try {
    code = body(result);
  } catch (...) {
    code = rpc::kCallFailed;
  }
  if (code != 0) {
    printException(method, code);
    return -1;
  }
  return result;
}

bool getId(OstrelinkImpl& impl, platform::rpc::ServiceStarter::Clock::time_point deadline) {
  int code = 0;
  auto stub = binding(&code);
  if (stub) {
    pb::GetIDRequest request;
    request.set_process_id(impl.processId);
    pb::GetIDReply reply;
    grpc::ClientContext context;
    const auto left = deadline - std::chrono::steady_clock::now();
    context.set_deadline(std::chrono::system_clock::now() +
                         std::max<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(50)));
    const grpc::Status status = stub->GetID(&context, request, &reply);
    if (status.ok()) {
      impl.m_n_id = reply.client_id();
      return true;
    }
    code = rpc::exceptionCode(status);
  }
  printException("GetID", code);
  return false;
}

// Run first by every operation that makes a call: registers anew when the
// service it registered with has gone.
void ensureListener(OstrelinkImpl& impl) { impl.starter.ensure(rpc::kLaterStartBound); }

template <class Request>
void setMonitor(Request& request, int clientId, const Ostrelink::DisplayEDIDInfo& info) {
  request.set_client_id(clientId);
  request.set_model_name(rpc::toWideWire(info.modelName));
  request.set_serial_number(rpc::toWideWire(info.serialNumber));
}

// Procedures 4, 6 and 7: the counted text, all its bytes, on result 0.
template <class Call>
int textCall(OstrelinkImpl& impl, const char* method, Ostrelink::DisplayEDIDInfo& info, std::string& out,
             Call&& call) {
  ensureListener(impl);
  return guarded(method, [&](int& result) {
    int code = 0;
    auto stub = binding(&code);
    if (!stub) return code;
    pb::MonitorRequest request;
    setMonitor(request, impl.m_n_id, info);
    pb::TextReply reply;
    grpc::ClientContext context;
    const grpc::Status status = call(*stub, &context, request, &reply);
    if (!status.ok()) return rpc::exceptionCode(status);
    if (reply.result() == 0) {
      if (!reply.has_text()) return static_cast<int>(rpc::kBadStubData);
      out = reply.text();
    }
    result = reply.result();
    return 0;
  });
}

// The file is looked up and named from the caller's working directory, since
// the service's is another.
bool resolveFirmwarePath(const std::string& path, std::string* absolute) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return false;
  *absolute = real;
  ::free(real);
  return true;
}

template <class Request>
int firmwareCall(OstrelinkImpl& impl, const char* method, Request& request,
                 std::unique_ptr<grpc::ClientReader<pb::FirmwareEvent>> (pb::HubListener::Stub::*call)(
                     grpc::ClientContext*, const Request&),
                 const std::function<void(float)>& progress) {
  ensureListener(impl);
  return guarded(method, [&](int& result) {
    int code = 0;
    auto stub = binding(&code);
    if (!stub) return code;
    request.set_client_id(impl.m_n_id);
    grpc::ClientContext context;
    auto reader = ((*stub).*call)(&context, request);
    pb::FirmwareEvent event;
    bool haveResult = false;
    int answer = -1;
    bool badEvent = false;
    while (reader->Read(&event)) {
      if (event.event_case() == pb::FirmwareEvent::kProgress) {
        if (haveResult) badEvent = true;
        else if (progress) progress(event.progress());
      } else if (event.event_case() == pb::FirmwareEvent::kResult) {
        haveResult = true;
        answer = event.result();
      }
    }
    const grpc::Status status = reader->Finish();
    if (!status.ok()) return rpc::exceptionCode(status);
    if (!haveResult || badEvent) return static_cast<int>(rpc::kBadStubData);
    result = answer;
    return 0;
  });
}

}  // namespace

namespace ostrelink::detail {

int sendHubCommand(int clientId, const Ostrelink::DisplayEDIDInfo& info, int delayMs,
                   const std::vector<unsigned char>& data, int* result) {
  int code = 0;
  auto stub = binding(&code);
  if (!stub) return code;
  pb::SendHubCommandRequest request;
  setMonitor(request, clientId, info);
  request.set_delay_ms(delayMs);
  request.set_data(std::string(data.begin(), data.end()));
  pb::ResultReply reply;
  grpc::ClientContext context;
  const grpc::Status status = stub->SendHubCommand(&context, request, &reply);
  if (!status.ok()) return rpc::exceptionCode(status);
  *result = reply.result();
  return 0;
}

int queryHubCommand(int clientId, const Ostrelink::DisplayEDIDInfo& info, int delayMs,
                    const std::vector<unsigned char>& data, int replyLength, std::vector<unsigned char>* replyOut,
                    int* result) {
  int code = 0;
  auto stub = binding(&code);
  if (!stub) return code;
  pb::QueryHubCommandRequest request;
  setMonitor(request, clientId, info);
  request.set_delay_ms(delayMs);
  request.set_data(std::string(data.begin(), data.end()));
  request.set_reply_length(replyLength);
  pb::TextReply reply;
  grpc::ClientContext context;
  const grpc::Status status = stub->QueryHubCommand(&context, request, &reply);
  if (!status.ok()) return rpc::exceptionCode(status);
  if (reply.result() == 0) {
    if (!reply.has_text()) return rpc::kBadStubData;
    replyOut->assign(reply.text().begin(), reply.text().end());
  }
  *result = reply.result();
  return 0;
}

}  // namespace ostrelink::detail

namespace {

platform::rpc::ServiceStarter::Hooks startHooks(OstrelinkImpl& impl) {
  platform::rpc::ServiceStarter::Hooks h;
  h.registerOnce = [&impl](platform::rpc::ServiceStarter::Clock::time_point deadline) { return getId(impl, deadline); };
  h.onRetry = [](int counter) { print("Ostrelink Init try count = %d\r\n", counter); };
  h.onGiveUp = [&impl](int, std::chrono::milliseconds bound) {
    print("Ostrelink Init gave up after %d ms\r\n", static_cast<int>(bound.count()));
    impl.m_n_id = -1;
  };
  h.onRegistered = [&impl] { print("Ostrelink Init finish, this->m_n_id = %d\r\n", impl.m_n_id.load()); };
  return h;
}

}  // namespace

OstrelinkImpl::OstrelinkImpl()
    : starter({{ostrelink::kServiceImage64, ostrelink::kServiceImage}, ostrelink::kServiceImage, ostrelink::kEndpoint},
              startHooks(*this)) {}

// Init: binds, then starts the service when missing and registers.
Ostrelink::Ostrelink() : impl(new OstrelinkImpl) {
  impl->version = "1.0.0.7";
  impl->stringBinding = std::string("ncalrpc:[") + ostrelink::kEndpoint + "]";
  int status = 0;
  if (!rpc::channel(ostrelink::kEndpoint, &status))
    print("RpcBindingFromStringBinding() failed with status code %d\n", status);
  impl->processId = platform::process::currentProcessId();
  impl->starter.startAndRegister(rpc::kFirstStartBound);
  impl->bound = true;
}

Ostrelink::~Ostrelink() {
  guarded("Release", [&](int& result) {
    int code = 0;
    auto stub = binding(&code);
    if (!stub) return code;
    pb::ReleaseRequest request;
    request.set_process_id(impl->processId != 0 ? impl->processId : platform::process::currentProcessId());
    pb::Empty reply;
    grpc::ClientContext context;
    const grpc::Status status = stub->Release(&context, request, &reply);
    if (!status.ok()) return rpc::exceptionCode(status);
    result = 0;
    return 0;
  });
  impl->stringBinding.clear();  // the channel itself stays with the process
  impl->bound = false;
  delete impl;
}

void Ostrelink::UpdateDisplay() {
  ensureListener(*impl);
  guarded("UpdateDisplay", [&](int& result) {
    int code = 0;
    auto stub = binding(&code);
    if (!stub) return code;
    pb::Empty request;
    pb::ResultReply reply;
    grpc::ClientContext context;
    const grpc::Status status = stub->UpdateDisplay(&context, request, &reply);
    if (!status.ok()) return rpc::exceptionCode(status);
    result = reply.result();
    return 0;
  });
}

int Ostrelink::GetAllDisplayEDID(std::vector<DisplayEDIDInfo>& out) {
  out.clear();
  ensureListener(*impl);
  return guarded("GetAllDisplayEDID", [&](int& result) {
    int code = 0;
    auto stub = binding(&code);
    if (!stub) return code;
    pb::ClientRequest request;
    request.set_client_id(impl->m_n_id);
    pb::AllDisplayEDIDReply reply;
    grpc::ClientContext context;
    const grpc::Status status = stub->GetAllDisplayEDID(&context, request, &reply);
    if (!status.ok()) return rpc::exceptionCode(status);
    if (reply.result() == 0) {
      const int count = reply.count();
      if (count < 0 || reply.edid_size() != count || reply.model_name_size() != count ||
          reply.serial_number_size() != count)
        return static_cast<int>(rpc::kBadStubData);
      std::vector<DisplayEDIDInfo> list(static_cast<size_t>(count));
      for (int i = 0; i < count; ++i) {
        const std::string& edid = reply.edid(i);
        list[i].edid.assign(edid.begin(), edid.end());
        auto model = rpc::fromWideWire(reply.model_name(i));
        auto serial = rpc::fromWideWire(reply.serial_number(i));
        if (!model || !serial) return static_cast<int>(rpc::kBadStubData);
        list[i].modelName = std::move(*model);
        list[i].serialNumber = std::move(*serial);
      }
      out = std::move(list);
    }
    result = reply.result();
    return 0;
  });
}

int Ostrelink::GetCapabilityString(DisplayEDIDInfo& info, std::string& out) {
  return textCall(*impl, "GetCapabilityString", info, out, [](auto& stub, auto* context, auto& request, auto* reply) {
    return stub.GetCapabilityString(context, request, reply);
  });
}

int Ostrelink::GetScalerVersion(DisplayEDIDInfo& info, std::string& out) {
  return textCall(*impl, "GetScalerVersion", info, out, [](auto& stub, auto* context, auto& request, auto* reply) {
    return stub.GetScalerVersion(context, request, reply);
  });
}

int Ostrelink::GetHubVersion(DisplayEDIDInfo& info, std::string& out) {
  return textCall(*impl, "GetHubVersion", info, out, [](auto& stub, auto* context, auto& request, auto* reply) {
    return stub.GetHubVersion(context, request, reply);
  });
}

int Ostrelink::ProcessVCP(DisplayEDIDInfo& info, JobData& job) {
  ensureListener(*impl);
  return guarded("ProcessVCP", [&](int& result) {
    int code = 0;
    auto stub = binding(&code);
    if (!stub) return code;
    const rpc::JobRecord wire = rpc::toJobRecord(job);
    pb::ProcessVCPRequest request;
    setMonitor(request, impl->m_n_id, info);
    request.set_job(rpc::encodeJob(wire));
    pb::ProcessVCPReply reply;
    grpc::ClientContext context;
    const grpc::Status status = stub->ProcessVCP(&context, request, &reply);
    if (!status.ok()) return rpc::exceptionCode(status);
    const auto back = rpc::decodeJob(reply.job());
    if (!back) return static_cast<int>(rpc::kBadStubData);
    rpc::fromJobRecord(*back, job);
    result = reply.result();
    return 0;
  });
}

int Ostrelink::UpdateScalerFirmware(DisplayEDIDInfo& info, std::string& path, ScalerUpdateParam& param,
                                    std::function<void(float)> progress) {
  std::string absolute;
  if (!resolveFirmwarePath(path, &absolute)) return -7;
  pb::UpdateScalerFirmwareRequest request;
  setMonitor(request, 0, info);
  request.set_file_path(rpc::toNarrowWire(absolute));
  request.set_dw_wp_addr(ostrelink::addressToWire(param.dw_wp_addr));
  request.set_dw_pp_addr(ostrelink::addressToWire(param.dw_pp_addr));
  request.set_w_start_bank(ostrelink::bankToWire(param.w_start_bank));
  request.set_w_bank_num(ostrelink::bankToWire(param.w_bank_num));
  return firmwareCall(*impl, "UpdateScalerFirmware", request, &pb::HubListener::Stub::UpdateScalerFirmware, progress);
}

int Ostrelink::UpdateHubFirmware(DisplayEDIDInfo& info, std::string& path, std::function<void(float)> progress) {
  std::string absolute;
  if (!resolveFirmwarePath(path, &absolute)) return -7;
  pb::UpdateHubFirmwareRequest request;
  setMonitor(request, 0, info);
  request.set_file_path(rpc::toNarrowWire(absolute));
  return firmwareCall(*impl, "UpdateHubFirmware", request, &pb::HubListener::Stub::UpdateHubFirmware, progress);
}

const std::string Ostrelink::Version() { return impl->version; }

// ---- user colour calibration ----------------------------------------------

namespace {

uint8_t lowByte(int value) { return static_cast<uint8_t>(value & 0xFF); }

// Procedure 10 for every packet, whatever the result of the one before; the
// result is the first nonzero one, so a failed middle chunk is not hidden by
// the chunks after it. An exception ends the operation with -1.
int sendPackets(OstrelinkImpl& impl, const char* method, const Ostrelink::DisplayEDIDInfo& info,
                const std::vector<codec::Packet>& packets) {
  ensureListener(impl);
  return guarded(method, [&](int& result) {
    result = 0;
    for (const codec::Packet& packet : packets) {
      int answer = -1;
      const int code = ostrelink::detail::sendHubCommand(impl.m_n_id, info, packet.delayMs, packet.bytes, &answer);
      if (code != 0) return code;
      if (result == 0) result = answer;
    }
    return 0;
  });
}

int sendPacket(OstrelinkImpl& impl, const char* method, const Ostrelink::DisplayEDIDInfo& info,
               const codec::Packet& packet) {
  return sendPackets(impl, method, info, {packet});
}

// Procedure 11 for one packet: the service's result when it is not 0, else
// what `parse` makes of the reply.
template <class Parse>
int readPacket(OstrelinkImpl& impl, const char* method, const Ostrelink::DisplayEDIDInfo& info,
               const codec::Packet& packet, Parse&& parse) {
  ensureListener(impl);
  return guarded(method, [&](int& result) {
    codec::Bytes reply;
    int answer = -1;
    const int code = ostrelink::detail::queryHubCommand(impl.m_n_id, info, packet.delayMs, packet.bytes,
                                                        packet.replyLength, &reply, &answer);
    if (code != 0) return code;
    result = answer != 0 ? answer : parse(reply);
    return 0;
  });
}

}  // namespace

int Ostrelink::SetCurrentUserColorMode(DisplayEDIDInfo& info, UserColorMode& mode) {
  return sendPacket(*impl, "SetCurrentUserColorMode", info, codec::BuildSetCurrentUserColorMode(lowByte(mode)));
}

int Ostrelink::GetCurrentUserColorMode(DisplayEDIDInfo& info, UserColorMode& out) {
  return readPacket(*impl, "GetCurrentUserColorMode", info, codec::BuildGetCurrentUserColorMode(),
                    [&](const codec::Bytes& reply) {
                      uint8_t mode = 0;
                      const int result = codec::ParseCurrentUserColorMode(reply, &mode);
                      if (result == 0) out = static_cast<UserColorMode>(mode);
                      return result;
                    });
}

int Ostrelink::SetupUserCalibrationData(DisplayEDIDInfo& info, SetupCalibrationData& setup) {
  return sendPacket(*impl, "SetupUserCalibrationData", info, codec::BuildSetupUserCalibrationData(lowByte(setup)));
}

int Ostrelink::SetUserCalibrationGamma(DisplayEDIDInfo& info, ScalerType& scalerType, GammaSetColorType& colour,
                                       GammaType& gammaType, std::function<double(double)> curve) {
  std::vector<codec::Packet> packets;
  if (codec::BuildGammaWrite(lowByte(scalerType), lowByte(gammaType), lowByte(colour), curve, &packets) != 0)
    return -1;
  return sendPackets(*impl, "SetUserCalibrationGamma", info, packets);
}

int Ostrelink::GetUserCalibrationGamma(DisplayEDIDInfo& info, ScalerType& scalerType, GammaGetColorType& colour,
                                       GammaType& gammaType, std::vector<double>& out) {
  out.clear();
  const uint8_t scaler = lowByte(scalerType);
  const uint8_t type = lowByte(gammaType);
  std::vector<codec::Packet> packets;
  const int built = codec::BuildGammaRead(scaler, type, lowByte(colour), &packets);
  if (built != 0) return built;
  ensureListener(*impl);
  return guarded("GetUserCalibrationGamma", [&](int& result) {
    codec::Bytes table;
    for (const codec::Packet& packet : packets) {
      codec::Bytes reply;
      int answer = -1;
      const int code = ostrelink::detail::queryHubCommand(impl->m_n_id, info, packet.delayMs, packet.bytes,
                                                          packet.replyLength, &reply, &answer);
      if (code != 0) return code;
      if (answer != 0 || codec::ParseGammaChunk(packet, reply, &table) != 0) {
        result = codec::kBadReply;
        return 0;
      }
    }
    result = codec::FinishGammaRead(scaler, type, table, &out);
    return 0;
  });
}

int Ostrelink::SetUserCalibrationMatrix(DisplayEDIDInfo& info, UserColorMode& mode, ScalerType& scalerType,
                                        std::vector<std::vector<double>>& matrix) {
  codec::Packet packet;
  if (codec::BuildSetUserCalibrationMatrix(lowByte(mode), lowByte(scalerType), matrix, &packet) != 0) return -1;
  return sendPacket(*impl, "SetUserCalibrationMatrix", info, packet);
}

int Ostrelink::GetUserCalibrationMatrix(DisplayEDIDInfo& info, UserColorMode& mode, ScalerType& scalerType,
                                        std::vector<std::vector<double>>& out) {
  out.clear();
  const uint8_t scaler = lowByte(scalerType);
  codec::Packet packet;
  if (codec::BuildGetUserCalibrationMatrix(lowByte(mode), scaler, &packet) != 0) return -1;
  return readPacket(*impl, "GetUserCalibrationMatrix", info, packet, [&](const codec::Bytes& reply) {
    return codec::ParseUserCalibrationMatrix(scaler, reply, &out);
  });
}

int Ostrelink::SetupRgbPattern(DisplayEDIDInfo& info, RgbPatternMode& pattern, int r, int g, int b) {
  codec::Packet packet;
  if (codec::BuildSetupRgbPattern(lowByte(pattern), r, g, b, &packet) != 0) return -1;
  return sendPacket(*impl, "SetupRgbPattern", info, packet);
}

int Ostrelink::SetCalibrationTime(DisplayEDIDInfo& info, UserColorMode& mode, tm& time) {
  codec::Packet packet;
  if (codec::BuildSetCalibrationTime(lowByte(mode), time, &packet) != 0) return -1;
  return sendPacket(*impl, "SetCalibrationTime", info, packet);
}

int Ostrelink::GetCalibrationTime(DisplayEDIDInfo& info, UserColorMode& mode, tm& out) {
  const uint8_t m = lowByte(mode);
  return readPacket(*impl, "GetCalibrationTime", info, codec::BuildGetCalibrationTime(m),
                    [&](const codec::Bytes& reply) { return codec::ParseCalibrationTime(m, reply, &out); });
}

int Ostrelink::ClearUserCalibrationUniformityData(DisplayEDIDInfo& info, UserColorMode& mode) {
  return sendPacket(*impl, "ClearUserCalibrationUniformityData", info,
                    codec::BuildClearUserCalibrationUniformityData(lowByte(mode)));
}

int Ostrelink::SetupUserCalibrationUniformityData(DisplayEDIDInfo& info, UserColorMode& mode,
                                                  std::vector<double>& first, std::vector<double>& second,
                                                  std::vector<double>& third) {
  std::vector<codec::Packet> packets;
  if (codec::BuildUniformityData(lowByte(mode), first, second, third, &packets) != 0) return -1;
  return sendPackets(*impl, "SetupUserCalibrationUniformityData", info, packets);
}

int Ostrelink::SaveUserCalibrationUniformityData(DisplayEDIDInfo& info) {
  return sendPacket(*impl, "SaveUserCalibrationUniformityData", info, codec::BuildSaveUserCalibrationUniformityData());
}

int Ostrelink::SetUserCalibrationUniformity(DisplayEDIDInfo& info, UserColorMode& mode,
                                            UserCalibrationUniformity& value) {
  return sendPacket(*impl, "SetUserCalibrationUniformity", info,
                    codec::BuildSetUserCalibrationUniformity(lowByte(mode), lowByte(value)));
}

int Ostrelink::GetUserCalibrationUniformity(DisplayEDIDInfo& info, UserColorMode& mode,
                                            UserCalibrationUniformity& out) {
  return readPacket(*impl, "GetUserCalibrationUniformity", info,
                    codec::BuildGetUserCalibrationUniformity(lowByte(mode)), [&](const codec::Bytes& reply) {
                      uint8_t value = 0;
                      const int result = codec::ParseUserCalibrationUniformity(reply, &value);
                      if (result == 0) out = static_cast<UserCalibrationUniformity>(value);
                      return result;
                    });
}

int Ostrelink::SetPresetColorAdditionalMatrix(DisplayEDIDInfo& info, ScalerType& scalerType,
                                              std::vector<std::vector<double>>& matrix) {
  codec::Packet packet;
  if (codec::BuildSetPresetColorAdditionalMatrix(lowByte(scalerType), matrix, &packet) != 0) return -1;
  return sendPacket(*impl, "SetPresetColorAdditionalMatrix", info, packet);
}

int Ostrelink::GetPresetColorAdditionalMatrix(DisplayEDIDInfo& info, ScalerType& scalerType,
                                              std::vector<std::vector<double>>& out) {
  const uint8_t scaler = lowByte(scalerType);
  codec::Packet packet;
  if (codec::BuildGetPresetColorAdditionalMatrix(scaler, &packet) != 0) return -1;
  return readPacket(*impl, "GetPresetColorAdditionalMatrix", info, packet, [&](const codec::Bytes& reply) {
    return codec::ParsePresetColorAdditionalMatrix(scaler, reply, &out);
  });
}

int Ostrelink::SetPresetColorAdditionalMatrixStatus(DisplayEDIDInfo& info, bool& on) {
  return sendPacket(*impl, "SetPresetColorAdditionalMatrixStatus", info,
                    codec::BuildSetPresetColorAdditionalMatrixStatus(on));
}

int Ostrelink::GetPresetColorAdditionalMatrixStatus(DisplayEDIDInfo& info, bool& out) {
  return readPacket(*impl, "GetPresetColorAdditionalMatrixStatus", info,
                    codec::BuildGetPresetColorAdditionalMatrixStatus(), [&](const codec::Bytes& reply) {
                      return codec::ParsePresetColorAdditionalMatrixStatus(reply, &out);
                    });
}

int Ostrelink::GetPanelDefaultMatrix(DisplayEDIDInfo& info, std::vector<unsigned char>& out) {
  out.clear();
  return readPacket(*impl, "GetPanelDefaultMatrix", info, codec::BuildGetPanelDefaultMatrix(),
                    [&](const codec::Bytes& reply) { return codec::ParsePanelDefaultMatrix(reply, &out); });
}

int Ostrelink::DecodeCharGammaToDoubleGamma(ScalerType& scalerType, GammaType& gammaType,
                                            std::vector<unsigned char>& bytes, std::vector<double>& out) {
  return codec::DecodeGammaTable(lowByte(scalerType), lowByte(gammaType), bytes, &out);
}

int Ostrelink::GetGammaStep(ScalerType& scalerType, GammaType& gammaType, int& out) {
  return codec::GammaStep(lowByte(scalerType), lowByte(gammaType), &out);
}
