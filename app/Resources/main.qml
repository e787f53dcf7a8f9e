import QtQuick
import QtQuick.Window
import Controller 1.0

// The main window: frameless and transparent, with its own frame, shadow and
// edge resize; the left panel, the title area, the pages and the shared popups.
Window {
    id: mainWindow
    objectName: "mainWindow"

    readonly property int edge: 5
    readonly property bool maximized: visibility === Window.Maximized
    readonly property int margin: maximized ? 0 : edge
    readonly property bool panelMinimized: width <= 1000

    // The minimum size: lowered to a smaller screen, never raised again.
    property int defaultMinimumWidth: 1366
    property int defaultMinimumHeight: 768

    property var titlePath: [pageProperties.startPage]
    property string titleIcon: ""
    property int previousUpdateStatus: SoftwareUpdateEnum.Check
    property bool retryAfterLostConnection: false
    property bool applicationsPageReported: false

    // Once, when the applications page first shows without the loading mask.
    signal applicationsPageShown()

    readonly property alias pageProperties: pageProperties
    // The panel, the title area and the pages are made in the background
    // behind the loading mask, so that the first frame comes at once.
    readonly property var pageSwitcher: shell.item ? shell.item.pageSwitcher : null
    readonly property var leftPanel: shell.item ? shell.item.leftPanel : null
    readonly property var topArea: shell.item ? shell.item.topArea : null
    readonly property bool shellReady: shell.status === Loader.Ready
    // The mask may close before the shell is there (a fast start): whichever
    // comes last reports the applications page.
    onShellReadyChanged: reportApplicationsPage()
    function reportApplicationsPage() {
        if (applicationsPageReported || !shellReady || loadingMask.opened
                || pageSwitcher.currentTitle !== pageProperties.applicationsTitle) return
        applicationsPageReported = true
        applicationsPageShown()
    }
    readonly property alias loadingMask: loadingMask
    readonly property alias confirmPopup: confirmPopup
    readonly property alias connectionLostPopup: connectionLostPopup
    readonly property var tutorialPage: tutorialLoader.item
    readonly property alias forceUpdatePopup: forceUpdatePopup

    flags: Qt.Window | Qt.FramelessWindowHint | Qt.WindowMinMaxButtonsHint
    color: "transparent"
    title: "Tavimo"
    visible: true
    width: Math.min(Screen.desktopAvailableWidth, 1920)
    height: Math.min(Screen.desktopAvailableHeight, 1080)
    minimumWidth: defaultMinimumWidth
    minimumHeight: defaultMinimumHeight

    function checkWindowSize() {
        var available = Controller.monitorModule.getMinimumScreenAvailableSize()
        if (available.width === 0 || available.height === 0) return
        if (defaultMinimumWidth > available.width) defaultMinimumWidth = available.width
        if (width > available.width) width = available.width
        if (defaultMinimumHeight > available.height) defaultMinimumHeight = available.height
        if (height > available.height) height = available.height
        if (width < defaultMinimumWidth) width = defaultMinimumWidth
        if (height < defaultMinimumHeight) height = defaultMinimumHeight
        minimumWidth = defaultMinimumWidth
        minimumHeight = defaultMinimumHeight
    }

    // --- navigation -------------------------------------------------------

    function preparePage(page) {
        if (!page) return
        if (page.hasOwnProperty("confirmPage")) page.confirmPage = confirmPopup
        if (page.hasOwnProperty("tutorialPage")) page.tutorialPage = tutorialOpener
    }

    function showApplications(sections, monitorName) {
        if (!shellReady) return
        var properties = { targetItem: sections }
        if (monitorName !== undefined) properties.currentMonitorName = monitorName
        pageSwitcher.setPage(pageProperties.applicationsTitle, properties)
    }

    function onMenuItem(entry) {
        if (!shellReady) return
        leftPanel.menu.clearSubChecks()
        titleIcon = ""
        titlePath = [entry.title]
        pageSwitcher.setPage(entry.page, { targetItem: entry.sections })
    }

    function onSubMenuItem(entry, subEntry) {
        titleIcon = ""
        titlePath = [entry.title, subEntry.title]
        showApplications(subEntry.sections)
    }

    function onSettings() {
        if (!shellReady) return
        Controller.softwareUpdateModule.resetStatus()
        leftPanel.menu.clearSubChecks()
        titleIcon = ""
        titlePath = [pageProperties.settingsTitle]
        pageSwitcher.setPage(pageProperties.settingsTitle)
    }

    function onMonitorSelected(modelName, icon) {
        if (!shellReady) return
        leftPanel.menu.clearSubChecks()
        titleIcon = icon
        titlePath = [modelName]
        showApplications(pageProperties.sections.SupportForMonitor, modelName)
    }

    function onMonitorSyncEnded() {
        if (!shellReady) return
        titleIcon = ""
        titlePath = [pageProperties.applicationsTitle]
        showApplications(pageProperties.sections.MonitorSeries | pageProperties.sections.Utilities
                         | pageProperties.sections.Installed)
        leftPanel.menu.clearSubChecks()
        leftPanel.menu.checkItem(pageProperties.applicationsTitle)
    }

    // The tutorial is made the first time it opens.
    function openTutorial() {
        tutorialLoader.active = true
        tutorialPage.currentIndex = 0
        tutorialPage.open()
    }

    // What pages get as their `tutorialPage`.
    readonly property QtObject tutorialOpener: QtObject {
        function open() { mainWindow.openTutorial() }
    }

    // --- start and signals ------------------------------------------------

    Component.onCompleted: {
        checkWindowSize()
        loadingMask.open()
    }

    // After the first frame: the rest of the window, then the tutorial.
    property bool firstFrameShown: false
    onFrameSwapped: {
        if (firstFrameShown) return
        firstFrameShown = true
        Qt.callLater(function() {
            shell.setSource(ResourcesPath.resources + "WindowShell.qml", { window: mainWindow })
            if (Controller.configModule.getValue(ConfigDataEnum.SkipTutorialPage) !== true) openTutorial()
        })
    }

    onScreenChanged: checkWindowSize()
    onClosing: Qt.quit()

    Connections {
        target: Controller.monitorModule
        function onDisplayChanged() { mainWindow.checkWindowSize() }
        function onMonitorSyncEnded() { mainWindow.onMonitorSyncEnded() }
    }

    Connections {
        target: Controller.systemStatusModule
        function onShowLodaingMaskChanged() {
            if (Controller.systemStatusModule.showLoadingMask) loadingMask.open()
            else loadingMask.close()
        }
    }

    Connections {
        target: Controller.applicationModule
        function onApplicationDownloadFailed() { connectionLostPopup.open() }
    }

    // The forced update page comes when the status enters ForceUpdate, not
    // again while it stays there.
    Connections {
        target: Controller.softwareUpdateModule
        function onStatusChanged() {
            var status = Controller.softwareUpdateModule.status
            if (status === SoftwareUpdateEnum.ForceUpdate
                    && mainWindow.previousUpdateStatus !== SoftwareUpdateEnum.ForceUpdate) {
                forceUpdatePopup.reload(ResourcesPath.forcrUpdateTavimoPage)
                forceUpdatePopup.open()
            }
            mainWindow.previousUpdateStatus = status
        }
    }

    PagePropertyItem {
        id: pageProperties
    }

    // --- drawing ----------------------------------------------------------

    // The drop shadow (offset 4, 4, radius 8): rounded layers of fading
    // "#15000000" under the frame, cheap to draw and to start. They come with
    // the second frame: four window-sized layers are most of the first one.
    Repeater {
        objectName: "windowShadow"
        model: mainWindow.maximized || !mainWindow.firstFrameShown ? 0 : 4
        delegate: Rectangle {
            required property int index
            x: frame.x + 4 - index * 2
            y: frame.y + 4 - index * 2
            width: frame.width + index * 4
            height: frame.height + index * 4
            radius: 8 + index * 2
            color: Qt.rgba(0, 0, 0, 0.082 / (index + 1))
        }
    }

    Rectangle {
        id: frame
        anchors.fill: parent
        anchors.margins: mainWindow.margin
        color: "#e9e9e9"
        radius: 8

        Rectangle {
            id: whiteArea
            anchors.fill: parent
            anchors.margins: 1
            radius: 8
            color: "white"
            clip: true

            // The panel, the title area and the pages: made in the background
            // once the first frame is out.
            Loader {
                id: shell
                objectName: "shell"
                anchors.fill: parent
                asynchronous: true
            }
        }
    }

    // Resize from the edges: a press within 5 pixels of an edge hands the
    // resize to the system.
    Repeater {
        model: mainWindow.maximized ? [] : [
            { edges: Qt.LeftEdge, cursor: Qt.SizeHorCursor },
            { edges: Qt.RightEdge, cursor: Qt.SizeHorCursor },
            { edges: Qt.TopEdge, cursor: Qt.SizeVerCursor },
            { edges: Qt.BottomEdge, cursor: Qt.SizeVerCursor },
            { edges: Qt.LeftEdge | Qt.TopEdge, cursor: Qt.SizeFDiagCursor },
            { edges: Qt.RightEdge | Qt.BottomEdge, cursor: Qt.SizeFDiagCursor },
            { edges: Qt.RightEdge | Qt.TopEdge, cursor: Qt.SizeBDiagCursor },
            { edges: Qt.LeftEdge | Qt.BottomEdge, cursor: Qt.SizeBDiagCursor }
        ]
        delegate: MouseArea {
            required property var modelData
            readonly property bool atLeft: (modelData.edges & Qt.LeftEdge) !== 0
            readonly property bool atRight: (modelData.edges & Qt.RightEdge) !== 0
            readonly property bool atTop: (modelData.edges & Qt.TopEdge) !== 0
            readonly property bool atBottom: (modelData.edges & Qt.BottomEdge) !== 0
            readonly property bool corner: (atLeft || atRight) && (atTop || atBottom)
            x: atRight ? mainWindow.width - mainWindow.edge : 0
            y: atBottom ? mainWindow.height - mainWindow.edge : 0
            width: atLeft || atRight ? (corner ? mainWindow.edge * 2 : mainWindow.edge) : mainWindow.width
            height: atTop || atBottom ? (corner ? mainWindow.edge * 2 : mainWindow.edge) : mainWindow.height
            z: corner ? 2 : 1
            hoverEnabled: true
            cursorShape: modelData.cursor
            onPressed: mainWindow.startSystemResize(modelData.edges)
        }
    }

    // --- shared popups, bottom to top --------------------------------------

    PopupPage {
        id: confirmPopup
        objectName: "confirmPopup"
        z: 1
    }

    PopupPage {
        id: connectionLostPopup
        objectName: "connectionLostPopup"
        z: 1
        source: ResourcesPath.connectionLostPage
        onContentConfirmed: mainWindow.retryAfterLostConnection = true
        onShown: mainWindow.retryAfterLostConnection = false
        // The retry runs once the popup has gone: reconnect first when the
        // catalogue itself could not be reached, then every pending download.
        onClosed: {
            if (!mainWindow.retryAfterLostConnection) return
            mainWindow.retryAfterLostConnection = false
            Qt.callLater(function() {
                if (Controller.systemStatusModule.showNetworkDisconnect) Controller.restartConnectRemote()
                // After the list the reconnection posted, so that the retry
                // takes the fresh catalogue.
                Qt.callLater(function() { Controller.applicationModule.restartDownloadApplications() })
            })
        }
    }

    LoadingPage {
        id: loadingMask
        z: 2
        onClosed: mainWindow.reportApplicationsPage()
    }

    Loader {
        id: tutorialLoader
        anchors.fill: parent
        z: 3
        active: false
        source: ResourcesPath.resources + "TutorialPage.qml"
    }

    PopupPage {
        id: forceUpdatePopup
        objectName: "forceUpdatePopup"
        z: 4
    }
}
