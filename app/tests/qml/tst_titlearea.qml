import QtQuick
import QtQuick.Window
import QtTest
import Controller 1.0
import "qrc:/Resources"

// Clicks, double clicks and drags on the title area, against a window that
// records what it is asked to do.
TavimoTestCase {
    id: testCase
    name: "TitleArea"

    property var host: null
    property var topArea: null

    Component {
        id: hostComponent
        PageHost {}
    }

    // The window the title area acts on: showing maximized or normal changes
    // its visibility as a window manager would.
    Component {
        id: windowComponent
        QtObject {
            property int visibility: Window.Windowed
            property var calls: []
            function record(call) { calls = calls.concat([call]) }
            function showNormal() { record("showNormal"); visibility = Window.Windowed }
            function showMaximized() { record("showMaximized"); visibility = Window.Maximized }
            function startSystemMove() { record("startSystemMove"); return true }
        }
    }

    function tearDown() {
        if (host) host.destroy()
        host = null
        topArea = null
        wait(0)
    }

    function test_pointer_data() {
        return [
            { tag: "click, maximized", maximized: true, gesture: "click", calls: [], after: true },
            { tag: "click, normal", maximized: false, gesture: "click", calls: [], after: false },
            { tag: "double click, normal", maximized: false, gesture: "double", calls: ["showMaximized"],
              after: true },
            { tag: "double click, maximized", maximized: true, gesture: "double", calls: ["showNormal"],
              after: false },
            { tag: "drag, normal", maximized: false, gesture: "drag", calls: ["startSystemMove"],
              after: false },
            { tag: "drag, maximized", maximized: true, gesture: "drag",
              calls: ["showNormal", "startSystemMove"], after: false },
            { tag: "press held without moving, maximized", maximized: true, gesture: "hold", calls: [],
              after: true }
        ]
    }

    function test_pointer(data) {
        var fakeWindow = windowComponent.createObject(testCase)
        fakeWindow.visibility = data.maximized ? Window.Maximized : Window.Windowed
        host = hostComponent.createObject(null)
        topArea = host.createPage("TopArea", { window: fakeWindow, width: 900, path: ["Applications"] })
        verify(topArea !== null)
        waitForRendering(host.contentItem)
        var x = 450
        var y = 30
        if (data.gesture === "click") {
            mouseClick(topArea, x, y)
        } else if (data.gesture === "double") {
            mouseDoubleClickSequence(topArea, x, y)
        } else if (data.gesture === "drag") {
            mousePress(topArea, x, y)
            for (var step = 1; step <= 4; ++step)
                mouseMove(topArea, x + step * 10, y + step * 5, -1, Qt.LeftButton)
            mouseRelease(topArea, x + 40, y + 20)
        } else {
            mousePress(topArea, x, y)
            wait(50)
            mouseRelease(topArea, x, y)
        }
        compare(fakeWindow.calls, data.calls)
        compare(topArea.maximized, data.after)
        fakeWindow.destroy()
    }
}
