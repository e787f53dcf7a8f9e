// Matching of displays with the records of both paths, on discovery state
// filled by the test (no service is asked).
#include <gtest/gtest.h>

#include "DisplayCommander.h"
#include "MonicoreWin.h"
#include "log_capture.h"
#include "monicore/MonicoreEntry.h"

// Checks how ObtainControlHandler pairs displays with video-port and USB-hub records, and what
// Destroy leaves for a later pairing. The fixture writes display lists, record lists, counts and
// commander arrays straight into MonicoreWin through the accessor below, in place of an Init.
// ObtainControlHandler turns them into Displayers, and the tests look at which commander each one
// received. A video-port record has to agree in model and serial, a hub record in serial alone,
// and a video-port record that is taken is not given out twice.
struct MonicoreEntryTesting {
  static MonicoreWin& Win(MonicoreEntry& entry) { return *entry.implementation; }
};

namespace {

// The unique id is model, underscore and serial, the key GetDisplayerByModelName_SN looks up. Two
// displays given the same model and serial therefore collide on purpose, while their device ids
// keep them apart.
DisplayInfoWin Display(const std::wstring& model, const std::wstring& serial, const std::wstring& deviceId) {
  DisplayInfoWin display;
  display.modelName = model;
  display.serialNumber = serial;
  display.uniqueId = model + L"_" + serial;
  display.deviceId = deviceId;
  return display;
}

// Works for the record types of both paths because they share these two field names; the other
// fields keep their defaults.
template <class Record>
Record MakeRecord(const std::wstring& model, const std::wstring& serial) {
  Record record;
  record.modelName = model;
  record.serialNumber = serial;
  return record;
}

class EntryMatching : public ::testing::Test {
 protected:
  // Discovery state as a mode-2 Init leaves it.
  void Discovered(std::vector<DisplayInfoWin> displays, std::vector<Pirrelink::DisplayEDIDInfo> videoPort,
                  std::vector<Ostrelink::DisplayEDIDInfo> usbHub) {
    // The counts are taken after the lists have been moved in and must agree with them, since they
    // are kept separately from the vectors.
    MonicoreWin& win = MonicoreEntryTesting::Win(entry);
    win.display_info_vec = std::move(displays);
    win.p_lpo_display_info_video_port = std::move(videoPort);
    win.p_lpo_display_info_rtd_scalar_rts_hub = std::move(usbHub);
    win.videoPortDeviceCount = static_cast<int32_t>(win.p_lpo_display_info_video_port.size());
    win.usbHubDeviceCount = static_cast<int32_t>(win.p_lpo_display_info_rtd_scalar_rts_hub.size());
    // Both arrays get the size of the longer list: three video-port records and one hub record
    // give three commanders on each side. A count of 0 gives empty arrays, not null pointers.
    const int32_t count = std::max(win.videoPortDeviceCount, win.usbHubDeviceCount);
    win.videoPortCommanders = std::make_unique<DisplayVideoPortCommander[]>(count);
    win.usbHubCommanders = std::make_unique<DisplayUSBHubCommander[]>(count);
  }

  // GoogleTest builds a new fixture for each test, so every test starts with an entry that has
  // discovered nothing.
  MonicoreEntry entry;
};

using VP = Pirrelink::DisplayEDIDInfo;
using USB = Ostrelink::DisplayEDIDInfo;

}  // namespace

TEST_F(EntryMatching, VideoPortNeedsModelAndSerialExactly) {
  // The records stand in another order than the displays, S2 before S1, so pairing by position
  // would fail. The last two displays each miss by one detail: the case of the serial, and the
  // model name.
  Discovered({Display(L"KW27Q Series", L"S1", L"d1"), Display(L"KW27Q Series", L"S2", L"d2"),
              Display(L"KW27Q Series", L"s3", L"d3"), Display(L"KW27Q", L"S4", L"d4")},
             {MakeRecord<VP>(L"KW27Q Series", L"S2"), MakeRecord<VP>(L"KW27Q Series", L"S1"),
              MakeRecord<VP>(L"KW27Q Series", L"S3"), MakeRecord<VP>(L"KW27Q Series", L"S4")},
             {});
  ASSERT_TRUE(entry.ObtainControlHandler());
  ASSERT_EQ(entry.displayer_vector.size(), 4u);
  // Gives a text even where there is no commander, so an unmatched display can be compared without
  // following a null pointer.
  auto serialOf = [](Displayer* d) {
    return d->videoPortCommander ? d->videoPortCommander->videoPortRecord.serialNumber : L"<none>";
  };
  EXPECT_EQ(serialOf(entry.displayer_vector[0]), L"S1");
  EXPECT_EQ(serialOf(entry.displayer_vector[1]), L"S2");
  EXPECT_EQ(serialOf(entry.displayer_vector[2]), L"<none>");  // case differs
  EXPECT_EQ(serialOf(entry.displayer_vector[3]), L"<none>");  // model differs
  EXPECT_NE(entry.displayer_vector[0]->videoPortCommander, entry.displayer_vector[1]->videoPortCommander);
  // The commander must point at the client held by the implementation itself, so that all
  // Displayers talk through the same one.
  EXPECT_EQ(entry.displayer_vector[0]->videoPortCommander->videoPortClient,
            &MonicoreEntryTesting::Win(entry).monicore_client_listener_video_port_);
  for (Displayer* d : entry.displayer_vector) {
    EXPECT_EQ(d->usbHubCommander, nullptr);
    // The path starts as the video port for each Displayer, including the two that have no
    // commander for it.
    EXPECT_EQ(d->GetCurrentControlCommandPath(), ControlCommandPathVideoPort);
  }
  EXPECT_EQ(entry.GetDisplayerByModelName_SN(L"KW27Q Series_S2"), entry.displayer_vector[1]);
  // The display d3 matched no record and still got a Displayer that can be found by its device id.
  EXPECT_EQ(entry.GetDisplayerByDeviceID(L"d3"), entry.displayer_vector[2]);
  EXPECT_EQ(entry.GetDisplayerByDeviceID(L"nope"), nullptr);
}

TEST_F(EntryMatching, UsbHubMatchesTheSerialAloneAndOnlyAsOftenAsItHasRecords) {
  // The hub record has no model name and sits at index 0, while its display is at index 1. It can
  // be found by serial alone, and the other two displays must stay without a hub commander.
  Discovered({Display(L"KW27Q Series", L"A1", L"d1"), Display(L"KW32U Series", L"B2", L"d2"),
              Display(L"OfficeView 24", L"C3", L"d3")},
             {MakeRecord<VP>(L"KW27Q Series", L"A1"), MakeRecord<VP>(L"KW32U Series", L"B2"),
              MakeRecord<VP>(L"OfficeView 24", L"C3")},
             {MakeRecord<USB>(L"", L"B2")});
  ASSERT_TRUE(entry.ObtainControlHandler());
  ASSERT_EQ(entry.displayer_vector.size(), 3u);
  int withHub = 0;
  for (Displayer* d : entry.displayer_vector) {
    EXPECT_NE(d->videoPortCommander, nullptr);
    if (d->usbHubCommander) ++withHub;
  }
  EXPECT_EQ(withHub, 1);
  ASSERT_NE(entry.displayer_vector[1]->usbHubCommander, nullptr);
  EXPECT_EQ(entry.displayer_vector[1]->usbHubCommander->usbHubRecord.serialNumber, L"B2");
}

TEST_F(EntryMatching, TwoDisplaysWithOneUniqueIdBothGetDisplayersAndTheMapKeepsTheFirst) {
  // One record faces two displays that both fit it. The first display takes it, and the second is
  // left with no commander even though model and serial agree.
  Discovered({Display(L"KW27Q Series", L"S1", L"d1"), Display(L"KW27Q Series", L"S1", L"d2")},
             {MakeRecord<VP>(L"KW27Q Series", L"S1")}, {});
  ASSERT_TRUE(entry.ObtainControlHandler());
  ASSERT_EQ(entry.displayer_vector.size(), 2u);
  // The second insert under the same key leaves the first entry in place, so the second Displayer
  // can be reached by device id but not by model and serial.
  EXPECT_EQ(entry.modelName_SN_to_Display_map.size(), 1u);
  EXPECT_EQ(entry.GetDisplayerByModelName_SN(L"KW27Q Series_S1"), entry.displayer_vector[0]);
  EXPECT_EQ(entry.GetDisplayerByDeviceID(L"d2"), entry.displayer_vector[1]);
  EXPECT_NE(entry.displayer_vector[0]->videoPortCommander, nullptr);
  EXPECT_EQ(entry.displayer_vector[1]->videoPortCommander, nullptr);  // its record is taken
}

TEST_F(EntryMatching, BeforeAnyInitThereIsNoDisplayerAndNoTopology) {
  // Empty lists count as success with nothing built. Destroy also returns true for 9, a value
  // outside the modes, when there is nothing to release.
  EXPECT_TRUE(entry.ObtainControlHandler());
  EXPECT_TRUE(entry.displayer_vector.empty());
  EXPECT_EQ(static_cast<int>(entry.GetTopology()), 0);
  EXPECT_TRUE(entry.Destroy(static_cast<MonicoreInit>(9)));
}

TEST_F(EntryMatching, ObtainControlHandlerLogsItsSteps) {
  Discovered({Display(L"KW27Q Series", L"S1", L"d1")}, {MakeRecord<VP>(L"KW27Q Series", L"S1")},
             {MakeRecord<USB>(L"", L"S1")});
  // Capturing begins after the state is filled in, so the lines belong to ObtainControlHandler and
  // to the worker it starts.
  LogCapture capture;
  ASSERT_TRUE(entry.ObtainControlHandler());
  // With one display and one record per path each loop runs once, so every step shows a single
  // time. The video-port pass comes first, then the hub pass, then the Displayer is built and
  // entered in the vector and the two maps. The hub rule logs both model names but no
  // model_name_match, because the serial alone decides there.
  const std::vector<std::string> expected = {
      "[Monicore] Enter ObtainControlHandler1\n",
      "[Monicore] GetVideoPortCommander\n",
      "[Monicore] GetUSBHubCommander\n",
      "====== List p_lpo_display_info_video_port ======\n",
      "[Monicore] index of p_lpo_display_info_video_port0\n",
      "[Monicore] Model name from VideoPort = KW27Q Series\n",
      "[Monicore] SN from VideoPort = S1\n",
      "====== List p_lpo_display_info_rtd_scalar_rts_hub ======\n",
      "[Monicore] index of p_lpo_display_info_rtd_scalar_rts_hub0\n",
      "[Monicore] Model name from USB = \n",
      "[Monicore] SN from USB = S1\n",
      "[Monicore] GetOstrelink\n",
      "[Monicore] max monitor count = 1\n",
      "[Monicore] index of display_info_vec = 0\n",
      "[Monicore] index of p_lpo_display_info_video_port = 0\n",
      "[Monicore] VideoPortMatchingRule\n",
      "[Monicore] monitor display_info_model_name = KW27Q Series\n",
      "[Monicore] monitor video_port_model_name = KW27Q Series\n",
      "[Monicore] monitor display_info_sn = S1\n",
      "[Monicore] monitor video_port_sn = S1\n",
      "[Monicore] model_name_match = 1\n",
      "[Monicore] sn_match = 1\n",
      "[Monicore] video_port is_match = 1\n",
      "[Monicore] index of display_info_vec = 0\n",
      "[Monicore] index of p_lpo_display_info_rtd_scalar_rts_hub = 0\n",
      "[Monicore] USBHubMatchingRule\n",
      "[Monicore] monitor display_info_model_name = KW27Q Series\n",
      "[Monicore] monitor usb_hub_model_name = \n",
      "[Monicore] monitor display_info_sn = S1\n",
      "[Monicore] monitor usb_hub_sn = S1\n",
      "[Monicore] sn_match = 1\n",
      "[Monicore] usb is_match = 1\n",
      "[Monicore] i = 0\n",
      "[Monicore] new DisplayFunctioner\n",
      "[Monicore] insert displayer_vector\n",
      "[Monicore] insert modelName_SN_to_Display_map\n",
      "[Monicore] insert device_id_to_Displayer_map_\n",
      "[Monicore] monitor size = 1\n",
      "[Monicore] Exit ObtainControlHandler\n",
  };
  // Worker lines interleave freely; the entry's own lines keep this order.
  std::vector<std::string> seen;
  for (const auto& line : capture.Lines()) {
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test. A new worker line with another prefix has to be added here, or the comparison
    // fails from run to run depending on timing.
    if (line.rfind("[Monicore] Process()", 0) == 0 || line.rfind("[Monicore] OperationThread's", 0) == 0 ||
        line.rfind("[Monicore] Enter OperationThread::", 0) == 0) {
      continue;
    }
    seen.push_back(line);
  }
  EXPECT_EQ(seen, expected);
}

// Destroy drops the chosen paths' commanders but not what discovery listed;
// matching afterwards must not reach for the released commanders.
TEST_F(EntryMatching, ObtainControlHandlerAfterDestroyFindsNoCommanderOfTheReleasedPaths) {
  // The two flags tell which commanders the first display should still receive after Destroy has
  // released the path or paths of that mode.
  const struct {
    MonicoreInit mode;
    bool videoPortLeft;
    bool usbHubLeft;
  } cases[] = {
      {MonicoreInitVideoPort, false, true},
      {MonicoreInitUSBHub, true, false},
      {MonicoreInitBoth, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // B2 has a record on both paths, so this one display shows the effect of each mode. A1 has
    // none on the hub and must stay without a hub commander throughout.
    Discovered({Display(L"KW32U Series", L"B2", L"d1"), Display(L"KW27Q Series", L"A1", L"d2")},
               {MakeRecord<VP>(L"KW32U Series", L"B2"), MakeRecord<VP>(L"KW27Q Series", L"A1")},
               {MakeRecord<USB>(L"", L"B2")});
    // This first call creates Displayers that hold commanders, so that Destroy has something to
    // take down.
    ASSERT_TRUE(entry.ObtainControlHandler());
    ASSERT_TRUE(entry.Destroy(c.mode));
    EXPECT_TRUE(entry.displayer_vector.empty());
    // The display and record lists are still filled, so matching runs over records whose
    // commanders may be gone. Both displays get a Displayer again, even after MonicoreInitBoth has
    // left neither path with commanders.
    ASSERT_TRUE(entry.ObtainControlHandler());
    ASSERT_EQ(entry.displayer_vector.size(), 2u);
    Displayer* first = entry.displayer_vector[0];
    EXPECT_EQ(first->videoPortCommander != nullptr, c.videoPortLeft);
    EXPECT_EQ(first->usbHubCommander != nullptr, c.usbHubLeft);
    EXPECT_EQ(entry.displayer_vector[1]->usbHubCommander, nullptr);
  }
}
