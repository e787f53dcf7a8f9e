import QtQuick
import QtTest
import Controller 1.0
import "qrc:/Resources"

// The main window against the fake Controller: size check, panel, navigation
// and the shared popups.
TavimoTestCase {
    id: testCase
    name: "Window"

    property var window: null

    function makeWindow(availableWidth, availableHeight, skipTutorial) {
        Controller.monitorModule.fakeSetMinimumScreenAvailableSize(availableWidth, availableHeight)
        Controller.configModule.fakeStore(ConfigDataEnum.SkipTutorialPage, skipTutorial !== false)
        var component = Qt.createComponent("qrc:/Resources/main.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = component.createObject(null)
        verify(window !== null)
        // The panel, title area and pages come after the first frame.
        tryVerify(function() { return window.shellReady }, 5000, "the window's content")
        return window
    }

    // The mask is open at start until the status first turns it off.
    function closeMask() {
        Controller.systemStatusModule.fakeSetShowLoadingMask(true)
        Controller.systemStatusModule.fakeSetShowLoadingMask(false)
        tryCompare(window.loadingMask, "visible", false)
    }

    function find(name) {
        // Pages are made in the background: wait for them.
        tryVerify(function() { return findChild(window.contentItem, name) !== null }, 5000,
                  "no item " + name)
        return findChild(window.contentItem, name)
    }

    function tutorialShown() {
        return window.tutorialPage !== null && window.tutorialPage.visible
    }

    function page(title) {
        tryVerify(function() { return window.pageSwitcher.pageItem(title) !== null }, 5000, title)
        return window.pageSwitcher.pageItem(title)
    }

    function tearDown() {
        if (window) window.destroy()
        window = null
        wait(0)
    }

    // --- size ------------------------------------------------------------

    function test_sizeCheck_data() {
        return [
            { tag: "large screen", available: [2560, 1440], size: null, minimum: [1366, 768] },
            { tag: "1280 x 720", available: [1280, 720], size: [1280, 720], minimum: [1280, 720] },
            { tag: "1200 x 700", available: [1200, 700], size: [1200, 700], minimum: [1200, 700] },
            { tag: "no screen", available: [0, 0], size: null, minimum: [1366, 768] }
        ]
    }

    function test_sizeCheck(data) {
        makeWindow(data.available[0], data.available[1])
        if (data.size) {
            compare(window.width, data.size[0])
            compare(window.height, data.size[1])
        }
        compare(window.minimumWidth, data.minimum[0])
        compare(window.minimumHeight, data.minimum[1])
    }

    function test_minimumNeverGrowsBack() {
        makeWindow(1280, 720)
        Controller.monitorModule.fakeSetMinimumScreenAvailableSize(2560, 1440)
        Controller.monitorModule.displayChanged()
        compare(window.minimumWidth, 1280)
        compare(window.minimumHeight, 720)
        Controller.monitorModule.fakeSetMinimumScreenAvailableSize(1024, 700)
        Controller.monitorModule.displayChanged()
        compare(window.minimumWidth, 1024)
        compare(window.width, 1024)
        compare(window.height, 700)
    }

    function test_panelThreshold_data() {
        return [
            { tag: "1000", width: 1000, panel: 82, minimized: true },
            { tag: "1001", width: 1001, panel: 299, minimized: false }
        ]
    }

    function test_panelThreshold(data) {
        makeWindow(data.width, 700)
        compare(window.width, data.width)
        compare(window.leftPanel.width, data.panel)
        compare(window.leftPanel.minimized, data.minimized)
    }

    // The drop shadow is there once the window is up, and not when maximized.
    function test_shadowAroundTheFrame() {
        makeWindow(1920, 1080)
        var shadow = findChild(window, "windowShadow")
        verify(shadow !== null)
        tryCompare(shadow, "count", 4)
        var first = shadow.itemAt(0)
        compare(first.color, Qt.rgba(0, 0, 0, 0.082))
        window.showMaximized()
        tryCompare(shadow, "count", 0)
    }

    // The sub-items have no icon: the minimized panel keeps no rows for them.
    function test_menuRowsOfThePanel_data() {
        return [
            { tag: "minimized", width: 1000, subItemsShown: false, rows: 2 },
            { tag: "full", width: 1001, subItemsShown: true, rows: 4 }
        ]
    }

    function test_menuRowsOfThePanel(data) {
        makeWindow(data.width, 700)
        var names = ["subMenuItem_Monitor", "subMenuItem_Utilities"]
        for (var i = 0; i < names.length; ++i)
            compare(find(names[i]).visible, data.subItemsShown, names[i])
        // Rows of 56 pixels, 14 apart between the two menu items.
        compare(window.leftPanel.menu.height, data.rows * 56 + 14)
    }

    // --- navigation --------------------------------------------------------

    function test_startsOnApplications() {
        makeWindow(1920, 1080)
        compare(window.topArea.path, ["Applications"])
        compare(window.pageSwitcher.currentTitle, "Applications")
        verify(find("menuItem_Applications").checked)
        // Only the start page is made.
        verify(window.pageSwitcher.itemAtIndex(1).page === null)
    }

    function test_clicks_data() {
        var all = ApplicationsPage.Installed | ApplicationsPage.MonitorSeries | ApplicationsPage.Utilities
        return [
            { tag: "Explore", click: "menuItem_Explore", path: ["Explore"], page: "Explore",
              checked: "menuItem_Explore", sub: "" },
            { tag: "Applications", click: "menuItem_Applications", path: ["Applications"],
              page: "Applications", checked: "menuItem_Applications", sub: "", sections: all },
            { tag: "Monitor", click: "subMenuItem_Monitor", path: ["Applications", "Monitor"],
              page: "Applications", checked: "menuItem_Applications", sub: "subMenuItem_Monitor",
              sections: ApplicationsPage.MonitorSeries },
            { tag: "Utilities", click: "subMenuItem_Utilities", path: ["Applications", "Utilities"],
              page: "Applications", checked: "menuItem_Applications", sub: "subMenuItem_Utilities",
              sections: ApplicationsPage.Utilities },
            { tag: "Settings", click: "settingButton", path: ["Settings"], page: "Settings",
              checked: "settingButton", sub: "", calls: ["softwareUpdateModule.resetStatus()"] }
        ]
    }

    function test_clicks(data) {
        makeWindow(1920, 1080)
        closeMask()
        // From a sub-item, so that clearing the sub-item checks shows.
        mouseClick(find("subMenuItem_Utilities"))
        takeCalls()
        mouseClick(find(data.click))
        compare(window.topArea.path, data.path)
        compare(window.pageSwitcher.currentTitle, data.page)
        var names = ["menuItem_Applications", "menuItem_Explore", "settingButton"]
        for (var i = 0; i < names.length; ++i)
            compare(find(names[i]).checked, names[i] === data.checked, names[i])
        var subs = ["subMenuItem_Monitor", "subMenuItem_Utilities"]
        for (var j = 0; j < subs.length; ++j)
            compare(find(subs[j]).checked, subs[j] === data.sub, subs[j])
        if (data.sections !== undefined)
            tryCompare(page("Applications"), "targetItem", data.sections)
        var calls = takeCalls().filter(function(call) { return call.indexOf("getMinimum") < 0 })
        compare(calls, data.calls || [])
    }

    function test_monitorSelectedThenSyncEnded() {
        makeWindow(1920, 1080)
        closeMask()
        mouseClick(find("subMenuItem_Monitor"))
        window.leftPanel.monitorSelected("VG27A", ResourcesPath.monitorChecked)
        compare(window.topArea.path, ["VG27A"])
        compare(window.topArea.pathIcon, ResourcesPath.monitorChecked)
        compare(find("subMenuItem_Monitor").checked, false)
        var applications = page("Applications")
        compare(window.pageSwitcher.currentTitle, "Applications")
        compare(applications.targetItem, ApplicationsPage.SupportForMonitor)
        compare(applications.currentMonitorName, "VG27A")

        mouseClick(find("menuItem_Explore"))
        Controller.monitorModule.monitorSyncEnded()
        compare(window.topArea.path, ["Applications"])
        compare(window.topArea.pathIcon, "")
        compare(window.pageSwitcher.currentTitle, "Applications")
        compare(applications.targetItem, ApplicationsPage.MonitorSeries | ApplicationsPage.Utilities
                                         | ApplicationsPage.Installed)
        verify(find("menuItem_Applications").checked)
        verify(!find("menuItem_Explore").checked)
    }

    function test_pagesAreKept() {
        makeWindow(1920, 1080)
        closeMask()
        var applications = page("Applications")
        mouseClick(find("menuItem_Explore"))
        var explore = page("Explore")
        mouseClick(find("menuItem_Applications"))
        mouseClick(find("menuItem_Explore"))
        verify(window.pageSwitcher.pageItem("Explore") === explore)
        verify(window.pageSwitcher.pageItem("Applications") === applications)
        compare(applications.confirmPage, window.confirmPopup)
    }

    // --- popups ----------------------------------------------------------

    function test_maskAtFirstShowThenFollowsTheStatus() {
        makeWindow(1920, 1080)
        verify(!Controller.systemStatusModule.showLoadingMask)
        verify(window.loadingMask.visible)
        closeMask()
        Controller.systemStatusModule.fakeSetShowLoadingMask(true)
        tryCompare(window.loadingMask, "visible", true)
        Controller.systemStatusModule.fakeSetShowLoadingMask(false)
        tryCompare(window.loadingMask, "visible", false)
    }

    function test_lostConnectionTryAgain_data() {
        return [
            { tag: "hint shown", hint: true,
              calls: ["closed", "restartConnectRemote()", "applicationModule.restartDownloadApplications()"] },
            { tag: "no hint", hint: false,
              calls: ["closed", "applicationModule.restartDownloadApplications()"] }
        ]
    }

    function test_lostConnectionTryAgain(data) {
        makeWindow(1920, 1080)
        closeMask()
        Controller.systemStatusModule.fakeSetShowNetworkDisconnect(data.hint)
        Controller.applicationModule.applicationDownloadFailed()
        var popup = window.connectionLostPopup
        tryCompare(popup, "opened", true)
        popup.closed.connect(function() { Controller.fakeMark("closed") })
        takeCalls()
        mouseClick(find("lostTryAgain"))
        tryCompare(popup, "visible", false)
        tryVerify(function() { return Controller.fakeCalls().length >= data.calls.length })
        compare(takeCalls(), data.calls)
    }

    function test_lostConnectionCloseCrossRetriesNothing() {
        makeWindow(1920, 1080)
        closeMask()
        Controller.applicationModule.applicationDownloadFailed()
        var popup = window.connectionLostPopup
        tryCompare(popup, "opened", true)
        takeCalls()
        mouseClick(findChild(popup.content, "closeCross"))
        tryCompare(popup, "visible", false)
        wait(20)
        compare(takeCalls(), [])
        // Presses outside the card do not close it.
        Controller.applicationModule.applicationDownloadFailed()
        tryCompare(popup, "opened", true)
        mouseClick(window.contentItem, 10, 10)
        verify(popup.visible)
    }

    function test_networkHint() {
        makeWindow(1920, 1080)
        closeMask()
        var hint = find("networkDisconnectHint")
        verify(!hint.visible)
        Controller.systemStatusModule.fakeSetShowNetworkDisconnect(true)
        verify(hint.visible)
        compare(hint.height, 48)
        takeCalls()
        mouseClick(find("hintTryAgain"))
        compare(takeCalls(), ["restartConnectRemote()"])
    }

    // On a 1024 x 600 screen the hint's text is there whole, inside its bar.
    function test_networkHintTextOnASmallScreen() {
        makeWindow(1024, 600)
        closeMask()
        Controller.systemStatusModule.fakeSetShowNetworkDisconnect(true)
        var hint = find("networkDisconnectHint")
        var text = find("networkHintText")
        verify(text.visible)
        verify(!text.truncated, "the hint's text is cut")
        var top = text.mapToItem(hint, 0, 0).y
        verify(top >= 0 && top + text.height <= hint.height, "text " + top + "+" + text.height)
        compare(hint.height, 48)
    }

    // On a 1024 x 600 screen the tutorial card is there whole, and Skip closes it.
    function test_tutorialInsideASmallWindow() {
        makeWindow(1024, 600, false)
        tryVerify(tutorialShown, 5000, "the tutorial at start")
        var card = find("tutorialCard")
        var topLeft = card.mapToItem(window.contentItem, 0, 0)
        var bottomRight = card.mapToItem(window.contentItem, card.width, card.height)
        verify(topLeft.x >= 0 && topLeft.y >= 0, "card starts at " + topLeft.x + ", " + topLeft.y)
        verify(bottomRight.x <= window.width && bottomRight.y <= window.height,
               "card ends at " + bottomRight.x + ", " + bottomRight.y + " in " + window.width + " x " + window.height)
        compare(card.width, 605)
        compare(card.height, 700)
        mouseClick(find("tutorialSkip"))
        tryCompare(window.tutorialPage, "visible", false)
    }

    function test_tutorialAtStart_data() {
        return [
            { tag: "not stored", skip: false, open: true },
            { tag: "stored as skipped", skip: true, open: false }
        ]
    }

    function test_tutorialAtStart(data) {
        makeWindow(1920, 1080, data.skip)
        if (data.open) tryVerify(tutorialShown, 5000, "the tutorial at start")
        else {
            wait(50)
            verify(!tutorialShown())
        }
        if (data.open) {
            // Get Started on the last slide closes it and stores it as seen.
            for (var i = 0; i < 3; ++i) mouseClick(find("tutorialNext"))
            compare(find("tutorialNext").text, "Get Started")
            takeCalls()
            mouseClick(find("tutorialNext"))
            tryCompare(window.tutorialPage, "visible", false)
            compare(takeCalls(), ["configModule.setValue(2, true)"])
            compare(window.tutorialPage.currentIndex, 0)
        }
        // The settings page opens it again.
        closeMask()
        mouseClick(find("settingButton"))
        mouseClick(find("tutorialLink"))
        tryVerify(tutorialShown)
        mouseClick(find("tutorialSkip"))
        tryCompare(window.tutorialPage, "visible", false)
    }

    function test_tutorialSlidesAndDots() {
        makeWindow(1920, 1080, false)
        tryVerify(tutorialShown)
        var tutorial = window.tutorialPage
        compare(tutorial.slides.map(function(slide) { return slide.title }),
                ["Welcome to\n Quennet Tavimo!", "Monitors & Software applications", "Explore",
                 "Enjoy & start"])
        mouseClick(find("tutorialForward"))
        compare(tutorial.currentIndex, 1)
        mouseClick(find("tutorialBack"))
        compare(tutorial.currentIndex, 0)
        mouseClick(find("tutorialBack"))
        compare(tutorial.currentIndex, 0)
        compare(find("tutorialNext").text, "Next")
        mouseClick(find("tutorialSkip"))
        tryCompare(tutorial, "visible", false)
        compare(Controller.configModule.fakeStored(ConfigDataEnum.SkipTutorialPage), true)
    }

    // Every slide's text ends inside the slide area, descenders included.
    function test_tutorialTextsInsideTheirSlides() {
        makeWindow(1920, 1080, false)
        tryVerify(tutorialShown)
        var tutorial = window.tutorialPage
        var slides = find("tutorialSlides")
        for (var i = 0; i < tutorial.slides.length; ++i) {
            tutorial.currentIndex = i
            tryVerify(function() { return findChild(slides, "tutorialText_" + i) !== null }, 5000)
            var text = findChild(slides, "tutorialText_" + i)
            var bottom = text.mapToItem(slides, 0, 0).y + text.contentHeight
            verify(bottom <= slides.height, "slide " + i + " ends at " + bottom + " of " + slides.height)
        }
        mouseClick(find("tutorialSkip"))
        tryCompare(tutorial, "visible", false)
    }

    // The forced update page comes over everything, and cannot be dismissed.
    function test_forcedUpdateOnTopAndNotDismissable() {
        makeWindow(1920, 1080, false)
        tryVerify(tutorialShown)
        Controller.applicationModule.applicationDownloadFailed()
        Controller.softwareUpdateModule.fakeSetStatus(SoftwareUpdateEnum.ForceUpdate)
        var popup = window.forceUpdatePopup
        tryCompare(popup, "opened", true)
        compare(popup.content.objectName, "forceUpdateTavimoPage")
        verify(findChild(popup.content, "closeCross") === null)
        // The mask, the tutorial and the lost connection are open beneath it:
        // a click on its button reaches it.
        verify(window.loadingMask.visible && tutorialShown() && window.connectionLostPopup.visible)
        mouseClick(window.contentItem, 10, 10)
        verify(popup.visible)
        takeCalls()
        mouseClick(findChild(popup.content, "forceUpdateButton"))
        compare(takeCalls(), ["softwareUpdateModule.installUpdate()"])
        // Through the download and its failure the same page stays.
        var page = popup.content
        Controller.softwareUpdateModule.fakeSetStatus(SoftwareUpdateEnum.Downloading)
        Controller.softwareUpdateModule.fakeSetStatus(SoftwareUpdateEnum.InstallUpdate)
        verify(popup.content === page)
        verify(popup.visible)
        compare(findChild(page, "forceUpdateTitle").text, "Update Failed")
        // A new forced status after a check loads the page afresh.
        Controller.softwareUpdateModule.fakeSetStatus(SoftwareUpdateEnum.ForceUpdate)
        verify(popup.content !== page)
        compare(findChild(popup.content, "forceUpdateTitle").text, "Tavimo")
    }
}
