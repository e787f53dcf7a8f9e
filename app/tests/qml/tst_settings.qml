import QtQuick
import QtTest
import Controller 1.0
import "qrc:/Resources"

// The settings page with its update button, and the page that forces the
// program's own update.
Item {
    id: stage
    width: 1000
    height: 800

    TavimoTestCase {
        id: testCase
        name: "Settings"

        property var item: null

        function make(file) {
            var component = Qt.createComponent("qrc:/Resources/" + file)
            compare(component.status, Component.Ready, component.errorString())
            item = component.createObject(stage)
            verify(item !== null)
            return item
        }

        function tearDown() {
            if (item) item.destroy()
            item = null
        }

        function test_updateButton_data() {
            return [
                { tag: "Check", status: SoftwareUpdateEnum.Check, text: "Check for Updated", busy: false,
                  calls: ["softwareUpdateModule.checkUpdate()"] },
                { tag: "Checking", status: SoftwareUpdateEnum.Checking, text: "Checking...", busy: true, calls: [] },
                { tag: "IsLatestVersion", status: SoftwareUpdateEnum.IsLatestVersion,
                  text: "You are on the latest version!", busy: false, calls: [] },
                { tag: "InstallUpdate", status: SoftwareUpdateEnum.InstallUpdate, text: "Install available updates",
                  busy: false, calls: ["softwareUpdateModule.installUpdate()"] },
                { tag: "Downloading", status: SoftwareUpdateEnum.Downloading, text: "Downloading...", busy: true,
                  calls: [] },
                { tag: "Installing", status: SoftwareUpdateEnum.Installing, text: "Installing...", busy: false,
                  calls: [] }
            ]
        }

        function test_updateButton(data) {
            make("SettingsPage.qml")
            item.anchors.fill = stage
            Controller.softwareUpdateModule.fakeSetStatus(data.status)
            var text = findChild(item, "updateText")
            compare(text.text, data.text)
            compare(findChild(item, "updateBusy").visible, data.busy)
            mouseClick(text)
            compare(takeCalls(), data.calls)
        }

        function test_settingsCard() {
            make("SettingsPage.qml")
            item.anchors.fill = stage
            compare(findChild(item, "versionText").text, Qt.application.version)
            compare(findChild(item, "languageBox").count, 1)
            compare(findChild(item, "languageBox").currentText, "English")
            verify(findChild(item, "rightsNotice").text.length > 0)
            var card = findChild(item, "settingsCard")
            compare(card.width, 561)
            compare(card.height, 433)
        }

        // The language box writes as the label beside it.
        function test_languageBoxLikeItsLabel() {
            make("SettingsPage.qml")
            item.anchors.fill = stage
            var box = findChild(item, "languageBox")
            var label = findChild(item, "languageLabel")
            compare(box.contentItem.font.pixelSize, label.font.pixelSize)
            compare(box.contentItem.color, label.color)
        }

        function test_forcedPage_data() {
            return [
                { tag: "offered", status: SoftwareUpdateEnum.ForceUpdate, title: "Tavimo",
                  text: "Thank you for using Tavimo. Please update your application now to continue receiving full support and the latest features.",
                  button: "Update", warning: false },
                { tag: "downloading", status: SoftwareUpdateEnum.Downloading, progress: 0.999, title: "Tavimo",
                  text: "Downloading new update..", button: null, percent: "99%", warning: false },
                { tag: "downloading, none yet", status: SoftwareUpdateEnum.Downloading, progress: 0, title: "Tavimo",
                  text: "Downloading new update..", button: null, percent: "0%", warning: false },
                { tag: "downloaded", status: SoftwareUpdateEnum.Downloading, progress: 1, title: "Tavimo",
                  text: "Downloading new update..", button: null, percent: "100%", warning: false },
                { tag: "installing", status: SoftwareUpdateEnum.Installing, title: "Tavimo", text: "Installing...",
                  button: null, warning: false },
                { tag: "failed", status: SoftwareUpdateEnum.InstallUpdate, title: "Update Failed", text: null,
                  button: "Try Again", warning: true }
            ]
        }

        function test_forcedPage(data) {
            Controller.softwareUpdateModule.fakeSetStatus(SoftwareUpdateEnum.ForceUpdate)
            make("ForceUpdateTavimoPage.qml")
            Controller.softwareUpdateModule.fakeSetStatus(data.status)
            if (data.progress !== undefined) Controller.softwareUpdateModule.fakeSetDownloadProgress(data.progress)
            compare(findChild(item, "forceUpdateTitle").text, data.title)
            var text = findChild(item, "forceUpdateText")
            compare(text.visible, data.text !== null)
            if (data.text !== null) compare(text.text, data.text)
            var button = findChild(item, "forceUpdateButton")
            compare(button.visible, data.button !== null)
            if (data.button !== null) compare(button.text, data.button)
            compare(findChild(item, "forceUpdateWarning").visible, data.warning)
            compare(findChild(item, "forceUpdateProgressBar").visible, data.percent !== undefined)
            if (data.percent !== undefined) compare(findChild(item, "forceUpdateProgressText").text, data.percent)
            compare(findChild(item, "forceUpdateBusy").visible, false)
            if (data.button !== null) {
                mouseClick(button)
                compare(takeCalls(), ["softwareUpdateModule.installUpdate()"])
                // Only the busy indicator until the status moves.
                verify(findChild(item, "forceUpdateBusy").visible)
                verify(!button.visible)
                verify(!findChild(item, "forceUpdateTitle").visible)
            }
        }
    }
}
