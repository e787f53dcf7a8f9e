// A service that answers with malformed data: the client reports the call as
// failed (bad stub data) and leaves every output untouched.
#include <gtest/gtest.h>

#include "ostrelink.grpc.pb.h"
#include "ostrelink/Ostrelink.h"
#include "ostrelink/testing/testserver.h"
#include "platform/rpc/server.h"
#include "platform/rpc/wire.h"
#include "platform/testing/testenv.h"

namespace {

namespace pb = tavimo::ostrelink;

class MalformedService final : public pb::HubListener::Service {
 public:
  grpc::Status GetID(grpc::ServerContext*, const pb::GetIDRequest*, pb::GetIDReply* reply) override {
    reply->set_client_id(0);
    return grpc::Status::OK;
  }
  grpc::Status GetAllDisplayEDID(grpc::ServerContext*, const pb::ClientRequest*,
                                 pb::AllDisplayEDIDReply* reply) override {
    reply->set_count(2);  // but one element each
    reply->add_edid("x");
    reply->add_model_name(platform::rpc::toWideWire(L"KW32U"));
    reply->add_serial_number(platform::rpc::toWideWire(L"S"));
    return grpc::Status::OK;
  }
  grpc::Status GetCapabilityString(grpc::ServerContext*, const pb::MonitorRequest*, pb::TextReply* reply) override {
    reply->set_result(0);  // success without the text
    return grpc::Status::OK;
  }
  grpc::Status GetScalerVersion(grpc::ServerContext*, const pb::MonitorRequest*, pb::TextReply* reply) override {
    reply->set_result(-2);  // a failure needs no text
    return grpc::Status::OK;
  }
  grpc::Status ProcessVCP(grpc::ServerContext*, const pb::ProcessVCPRequest*, pb::ProcessVCPReply* reply) override {
    reply->set_job(std::string(27, '\0'));
    return grpc::Status::OK;
  }
  grpc::Status UpdateHubFirmware(grpc::ServerContext*, const pb::UpdateHubFirmwareRequest*,
                                 grpc::ServerWriter<pb::FirmwareEvent>* writer) override {
    pb::FirmwareEvent event;
    event.set_progress(0.5f);
    writer->Write(event);  // and no result
    return grpc::Status::OK;
  }
};

TEST(OstrelinkMalformedReply, IsAFailedCallWithOutputsUntouched) {
  ostrelink::testing::TestServer presence;  // the process answers to "Ostrel.exe"
  platform::rpc::ServiceHost host;
  MalformedService service;
  ASSERT_EQ(host.useEndpoint("Ostrelink"), 0);
  ASSERT_EQ(host.registerService(&service), 0);
  ASSERT_EQ(host.start(), 0);
  ::testing::internal::CaptureStdout();
  Ostrelink client;
  ::testing::internal::GetCapturedStdout();

  Ostrelink::DisplayEDIDInfo info;
  std::vector<Ostrelink::DisplayEDIDInfo> list(1);
  std::string text = "kept";
  Ostrelink::JobData job;
  job.value = 9;
  platform::testing::TempDir dir;
  std::string path = dir.file("fw.bin");
  ASSERT_TRUE(platform::testing::writeFile(path, "image"));
  std::vector<float> progress;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(client.GetAllDisplayEDID(list), -1);
  EXPECT_EQ(client.GetCapabilityString(info, text), -1);
  EXPECT_EQ(client.GetScalerVersion(info, text), -2);
  EXPECT_EQ(client.ProcessVCP(info, job), -1);
  EXPECT_EQ(client.UpdateHubFirmware(info, path, [&](float p) { progress.push_back(p); }), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "GetAllDisplayEDID RPC Exception 1783\n"
            "GetCapabilityString RPC Exception 1783\n"
            "ProcessVCP RPC Exception 1783\n"
            "UpdateHubFirmware RPC Exception 1783\n");
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(job.value, 9);
  ::testing::internal::CaptureStdout();  // Release is not served by this service
}

}  // namespace
