import QtQuick
import QtTest
import Controller 1.0

// The main window against the fake Controller: size, panel, navigation and
// the shared popups.
TavimoTestCase {
    id: testCase
    name: "Window"

    property var window: null

    function makeWindow(minimumWidth, minimumHeight, skipTutorial) {
        Controller.monitorModule.fakeSetMinimumScreenAvailableSize(minimumWidth, minimumHeight)
        if (skipTutorial !== undefined)
            Controller.configModule.fakeStore(ConfigDataEnum.SkipTutorialPage, skipTutorial)
        var component = Qt.createComponent("qrc:/Resources/main.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = component.createObject(null)
        verify(window !== null)
        waitForRendering(window.contentItem)
        return window
    }

    function tearDown() {
        if (window) window.destroy()
        window = null
        wait(0)
    }

    function test_startsOnTheApplicationsPage() {
        makeWindow(1920, 1080, true)
        compare(window.topArea.path, ["Applications"])
        compare(window.pageSwitcher.currentTitle, "Applications")
        verify(window.loadingMask.opened || window.loadingMask.visible)
    }
}
