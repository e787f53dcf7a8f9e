/*
 * Checks how a Displayer chooses between its video-port and USB-hub commanders, and that its
 * display record survives storing and reading back. Fake commanders stand in for the hardware: a
 * test gives them VCP values, switches the path and reads through mccsImageSet to see which one
 * answered. Several tests also check that a refused switch leaves the path and the dispatcher as
 * they were.
 */
#include <gtest/gtest.h>

#include "DisplayFunctioner.h"
#include "fake_commander.h"
#include "monicore/Displayer.h"
#include "platform/edidbuilder.h"

TEST(Displayer, DefaultIsOnNoPathAndEveryCommandFails) {
  Displayer displayer;
  EXPECT_EQ(displayer.GetCurrentControlCommandPath(), ControlCommandPathNone);
  EXPECT_EQ(displayer.dispatcher, nullptr);
  // The 7 must still be there afterwards: a failed read leaves the caller's value alone.
  int value = 7;
  EXPECT_FALSE(displayer.mccsImageSet.GetBrightness(value));
  EXPECT_EQ(value, 7);
  EXPECT_FALSE(displayer.Switch(ControlCommandPathVideoPort));
  // Rotation behaves differently from brightness: the call answers 1 and still sets the output to
  // 0.
  DisplayRotationType rotation = DisplayRotationType::Rotate90;
  EXPECT_EQ(displayer.GetMonitorRotationByOSApi(rotation), 1);
  EXPECT_EQ(static_cast<int>(rotation), 0);
}

TEST(Displayer, SwitchSelectsThePathsCommander) {
  FakeCommander videoPort;
  FakeUSBHubCommander usbHub;
  // Both fakes hold the same code with different values, so 11 or 22 tells which commander served
  // the read.
  videoPort.Set(0x10, 11, 100);
  usbHub.Set(0x10, 22, 100);
  Displayer displayer(DisplayInfoWin(), &videoPort, nullptr, &usbHub);
  EXPECT_EQ(displayer.GetCurrentControlCommandPath(), ControlCommandPathVideoPort);
  int value = 0;
  ASSERT_TRUE(displayer.mccsImageSet.GetBrightness(value));
  EXPECT_EQ(value, 11);

  ASSERT_TRUE(displayer.Switch(ControlCommandPathUSBHub));
  EXPECT_EQ(displayer.GetCurrentControlCommandPath(), ControlCommandPathUSBHub);
  EXPECT_EQ(displayer.dispatcher->GetFirmwareCommander(), &usbHub);
  ASSERT_TRUE(displayer.mccsImageSet.GetBrightness(value));
  EXPECT_EQ(value, 22);

  ASSERT_TRUE(displayer.Switch(ControlCommandPathVideoPort));
  EXPECT_EQ(displayer.dispatcher->GetPath(), ControlCommandPathVideoPort);
  EXPECT_EQ(displayer.dispatcher->GetFirmwareCommander(), &usbHub);  // kept
  ASSERT_TRUE(displayer.mccsImageSet.GetBrightness(value));
  EXPECT_EQ(value, 11);

  // None and the undefined path 7 are both refused, and the video port stays selected.
  EXPECT_FALSE(displayer.Switch(ControlCommandPathNone));
  EXPECT_FALSE(displayer.Switch(static_cast<ControlCommandPath>(7)));
  EXPECT_EQ(displayer.GetCurrentControlCommandPath(), ControlCommandPathVideoPort);
}

TEST(Displayer, WithoutAVideoPortCommanderReadsFailUntilTheUSBHubPathIsTaken) {
  FakeUSBHubCommander usbHub;
  usbHub.Set(0x12, 60, 100);
  // The video port is the starting path even when its commander is null, so reads fail until a
  // switch succeeds.
  Displayer displayer(DisplayInfoWin(), nullptr, nullptr, &usbHub);
  EXPECT_EQ(displayer.GetCurrentControlCommandPath(), ControlCommandPathVideoPort);
  int contrast = -1;
  EXPECT_FALSE(displayer.mccsImageSet.GetContrast(contrast));
  EXPECT_EQ(contrast, -1);
  // Choosing the path that is already current still fails, because it has no commander.
  EXPECT_FALSE(displayer.Switch(ControlCommandPathVideoPort));
  ASSERT_TRUE(displayer.Switch(ControlCommandPathUSBHub));
  EXPECT_TRUE(displayer.mccsImageSet.GetContrast(contrast));
  EXPECT_EQ(contrast, 60);
}

TEST(Displayer, SwitchToACommanderWithoutItsClientChangesNothing) {
  FakeCommander videoPort;
  FakeUSBHubCommander usbHub;
  // The commander exists but its client does not, which is enough for Switch to refuse it.
  usbHub.SetHasClient(false);
  Displayer displayer(DisplayInfoWin(), &videoPort, nullptr, &usbHub);
  EXPECT_FALSE(displayer.Switch(ControlCommandPathUSBHub));
  EXPECT_EQ(displayer.GetCurrentControlCommandPath(), ControlCommandPathVideoPort);
  EXPECT_EQ(displayer.dispatcher->GetCurrentCommander(), &videoPort);
  // The refused commander must not be kept for firmware work either, or the dispatcher would be
  // half switched.
  EXPECT_EQ(displayer.dispatcher->GetFirmwareCommander(), nullptr);
}

TEST(Displayer, RotationOnTheUSBHubPathAnswersZeroWithoutACall) {
  FakeCommander videoPort;
  FakeUSBHubCommander usbHub;
  Displayer displayer(DisplayInfoWin(), &videoPort, nullptr, &usbHub);
  ASSERT_TRUE(displayer.Switch(ControlCommandPathUSBHub));
  // Starts from Rotate180 so that the 0 expected below has to come from the call.
  DisplayRotationType rotation = DisplayRotationType::Rotate180;
  EXPECT_EQ(displayer.GetMonitorRotationByOSApi(rotation), 0);
  EXPECT_EQ(static_cast<int>(rotation), 0);
  EXPECT_EQ(displayer.SetMonitorRotationByOSApi(DisplayRotationType::Rotate90), 0);
  // An answer of 0 alone could hide a command that was sent, so the fake's list of calls must be
  // empty too.
  EXPECT_TRUE(usbHub.Calls().empty());
}

TEST(Displayer, DisplayInfoRoundTripsEveryField) {
  platform::EdidFields fields;
  // An EDID text descriptor holds 13 characters: the serial number fills it exactly, while the
  // model name has 12 and ends early.
  fields.modelName = "KW27Q Series";
  fields.serialText = "KWZ27Q0012345";
  DisplayInfoWin record;
  // Negative values here and in dpiStep would expose a change of sign on the way through.
  record.posX = -1920;
  record.posY = 10;
  record.width = 2560;
  record.height = 1440;
  record.refreshRate = 143.97;
  record.modelName = L"KW27Q Series";
  record.serialNumber = L"KWZ27Q0012345";
  record.rotation = DisplayRotationType::Rotate270;
  record.bitsPerPel = 32;
  record.isPrimary = true;
  record.edid.SetRaw(platform::buildEdid(fields));
  record.uniqueId = L"KW27Q Series_KWZ27Q0012345";
  record.deviceId = L"MONITOR\\KWZ2701\\{4d36e96e-e325-11ce-bfc1-08002be10318}\\0001";
  record.deviceKey = L"key";
  record.instanceNo = 1;
  record.stateFlags = 3;
  record.dpiStep = -1;
  record.outputTechnology = 10;
  record.scaling = 2;
  record.adapterDeviceName = L"\\\\.\\DISPLAY1";

  Displayer displayer;
  displayer.SetDisplayInfo(record);
  DisplayInfoWin out;
  displayer.GetDisplayInfo(out);
  EXPECT_EQ(out.posX, record.posX);
  EXPECT_EQ(out.posY, record.posY);
  EXPECT_EQ(out.width, record.width);
  EXPECT_EQ(out.height, record.height);
  // Exact comparison of doubles is right here, since the value is only copied and never
  // calculated.
  EXPECT_EQ(out.refreshRate, record.refreshRate);
  EXPECT_EQ(out.modelName, record.modelName);
  EXPECT_EQ(out.serialNumber, record.serialNumber);
  EXPECT_EQ(out.rotation, record.rotation);
  EXPECT_EQ(out.bitsPerPel, record.bitsPerPel);
  EXPECT_EQ(out.isPrimary, record.isPrimary);
  // Compares the raw bytes first, then the two names parsed from them, so the copy must hold the
  // same data and still be readable.
  EXPECT_EQ(out.edid.GetRaw(), record.edid.GetRaw());
  EXPECT_EQ(out.edid.GetModelName(), L"KW27Q Series");
  EXPECT_EQ(out.edid.GetSN(), L"KWZ27Q0012345");
  EXPECT_EQ(out.uniqueId, record.uniqueId);
  EXPECT_EQ(out.deviceId, record.deviceId);
  EXPECT_EQ(out.deviceKey, record.deviceKey);
  EXPECT_EQ(out.instanceNo, record.instanceNo);
  EXPECT_EQ(out.stateFlags, record.stateFlags);
  EXPECT_EQ(out.dpiStep, record.dpiStep);
  EXPECT_EQ(out.outputTechnology, record.outputTechnology);
  EXPECT_EQ(out.scaling, record.scaling);
  EXPECT_EQ(out.adapterDeviceName, record.adapterDeviceName);
}
