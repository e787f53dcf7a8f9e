import QtQuick
import QtTest
import Controller 1.0
import "qrc:/Resources"

// The connected monitors of the left panel: the count badge, selection, the
// information popup and the highlight window on the hovered monitor.
TavimoTestCase {
    id: testCase
    name: "MonitorList"

    property var host: null
    property var list: null

    Component {
        id: hostComponent
        PageHost {}
    }

    SignalSpy {
        id: selected
        signalName: "monitorSelected"
    }

    function monitor(values) {
        var result = {
            modelName: "KW27Q", resolutionX: 2560, resolutionY: 1440, verticalFrequency: "144",
            serialNumber: "SN-0001", firmwareVersion: "1.2.3", positionX: 0, positionY: 0
        }
        for (var key in values)
            result[key] = values[key]
        return result
    }

    function makeList(rows, minimized) {
        Controller.monitorModule.monitorListModel.fakeSetRows(rows)
        host = hostComponent.createObject(null)
        list = host.createPage("MonitorList", { x: 0, y: 300, width: 299,
                                                minimized: minimized === true })
        verify(list !== null)
        selected.clear()
        selected.target = list
        waitForRendering(host.contentItem)
        return list
    }

    function tearDown() {
        selected.target = null
        if (host) host.destroy()
        host = null
        list = null
        wait(0)
    }

    function button(modelName) {
        var found = findChild(list, "monitorButton_" + modelName)
        verify(found !== null, "monitor button " + modelName)
        return found
    }

    function test_countBadge_data() {
        return [
            { tag: "no monitor", rows: 0, text: "0" },
            { tag: "one", rows: 1, text: "1" },
            { tag: "three", rows: 3, text: "3" },
        ]
    }

    function test_countBadge(data) {
        var rows = []
        for (var i = 0; i < data.rows; ++i)
            rows.push(monitor({ serialNumber: "SN-" + i }))
        makeList(rows)
        compare(findChild(list, "monitorCount").text, data.text)
        verify(findChild(list, "monitorCountBadge").visible)
        compare(list.monitorCount, data.rows)
        compare(list.height, list.titleHeight + data.rows * list.buttonHeight)
    }

    function test_badgeFollowsTheModel() {
        makeList([])
        Controller.monitorModule.monitorListModel.fakeSetRows([monitor({}), monitor({ modelName: "KW32U" })])
        compare(findChild(list, "monitorCount").text, "2")
        Controller.monitorModule.monitorListModel.fakeSetRows([])
        compare(findChild(list, "monitorCount").text, "0")
    }

    function test_selection_data() {
        return [
            { tag: "button", target: "button" },
            { tag: "information icon", target: "info" },
        ]
    }

    function test_selection(data) {
        makeList([monitor({}), monitor({ modelName: "KW32U", serialNumber: "SN-2" })])
        var second = button("KW32U")
        mouseClick(data.target === "button" ? second : findChild(second, "monitorInfo_KW32U"))
        compare(selected.count, 1)
        compare(selected.signalArguments[0][0], "KW32U")
        compare(selected.signalArguments[0][1], ResourcesPath.monitorChecked)
        verify(second.checked)
        verify(!button("KW27Q").checked)
    }

    function test_informationPopup_data() {
        return [
            { tag: "refresh rate read", frequency: "144", serial: "SN-0001", firmware: "1.2.3",
              resolution: "Resolution : 2560 x 1440 @ 144Hz" },
            { tag: "refresh rate unknown", frequency: " - ", serial: "", firmware: "",
              resolution: "Resolution : 2560 x 1440 @  - Hz" },
        ]
    }

    function test_informationPopup(data) {
        makeList([monitor({ verticalFrequency: data.frequency, serialNumber: data.serial,
                            firmwareVersion: data.firmware })])
        var b = button("KW27Q")
        mouseMove(findChild(b, "monitorInfo_KW27Q"))
        tryCompare(b.infoPopup, "opened", true)
        compare(b.infoPopup.resolutionText, data.resolution)
        compare(b.infoPopup.serialNumberText, "Serial Number : " + data.serial)
        compare(b.infoPopup.firmwareVersionText, "Firmware Version : " + data.firmware)
        compare(b.infoPopup.macAddressText, "Mac address : N/A")
        compare(b.infoPopup.width, 230)
        compare(b.infoPopup.height, 124)
        keyClick(Qt.Key_Escape)  // closed by the list only
        compare(b.infoPopup.opened, true)
        mouseMove(host.contentItem, 900, 50)
        tryCompare(b.infoPopup, "opened", false)
    }

    function test_hoverShowsInformationOnlyWhenMinimized_data() {
        return [
            { tag: "full panel", minimized: false, popup: false, names: true },
            { tag: "minimized panel", minimized: true, popup: true, names: false },
        ]
    }

    function test_hoverShowsInformationOnlyWhenMinimized(data) {
        makeList([monitor({})], data.minimized)
        list.width = data.minimized ? 82 : 299
        var b = button("KW27Q")
        mouseMove(b, 10, b.height / 2)
        tryVerify(function() { return b.hovered })
        compare(b.infoPopup.opened, data.popup)
        compare(findChild(b, "monitorName").visible, data.names)
        compare(findChild(list, "monitorListTitle").visible, data.names)
        mouseMove(host.contentItem, 900, 50)
        tryCompare(b.infoPopup, "opened", false)
    }

    function test_highlightWindowAtTheMonitor_data() {
        return [
            { tag: "primary", x: 0, y: 0 },
            { tag: "right of it", x: 2560, y: 0 },
            { tag: "above and left", x: -1920, y: -1080 },
        ]
    }

    function test_highlightWindowAtTheMonitor(data) {
        makeList([monitor({}), monitor({ modelName: "KW32U", positionX: data.x, positionY: data.y })])
        var b = button("KW32U")
        var highlight = b.highlightWindow
        compare(highlight.visible, false)
        mouseMove(b, 10, b.height / 2)
        tryCompare(highlight, "visible", true)
        compare(highlight.x, data.x)
        compare(highlight.y, data.y)
        compare(highlight.width, 500)
        compare(highlight.height, 500)
        verify((highlight.flags & Qt.WindowTransparentForInput) !== 0, "takes no input")
        verify((highlight.flags & Qt.FramelessWindowHint) !== 0)
        verify((highlight.flags & Qt.WindowDoesNotAcceptFocus) !== 0)
        verify((highlight.flags & Qt.NoDropShadowWindowHint) !== 0)
        compare(String(highlight.color), "#00000000")
        compare(highlight.title, "Tavimo monitor highlight")  // not the main window's "Tavimo"
        compare(highlight.objectName, "monitorHighlightWindow")
        compare(button("KW27Q").highlightWindow.visible, false)
        mouseMove(host.contentItem, 900, 50)
        tryCompare(highlight, "visible", false)
    }
}
