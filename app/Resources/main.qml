import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Qt5Compat.GraphicalEffects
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

    readonly property alias pageProperties: pageProperties
    readonly property alias pageSwitcher: pageSwitcher
    readonly property alias leftPanel: leftPanel
    readonly property alias topArea: topArea
    readonly property alias loadingMask: loadingMask
    readonly property alias confirmPopup: confirmPopup
    readonly property alias connectionLostPopup: connectionLostPopup
    readonly property alias tutorialPage: tutorialPage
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
        if (page.hasOwnProperty("tutorialPage")) page.tutorialPage = tutorialPage
    }

    function showApplications(sections, monitorName) {
        var page = pageSwitcher.setPage(pageProperties.applicationsTitle)
        if (!page) return
        page.targetItem = sections
        if (monitorName !== undefined) page.currentMonitorName = monitorName
    }

    function onMenuItem(entry) {
        leftPanel.menu.clearSubChecks()
        titleIcon = ""
        titlePath = [entry.title]
        var page = pageSwitcher.setPage(entry.page)
        if (page && page.hasOwnProperty("targetItem")) page.targetItem = entry.sections
    }

    function onSubMenuItem(entry, subEntry) {
        titleIcon = ""
        titlePath = [entry.title, subEntry.title]
        showApplications(subEntry.sections)
    }

    function onSettings() {
        Controller.softwareUpdateModule.resetStatus()
        leftPanel.menu.clearSubChecks()
        titleIcon = ""
        titlePath = [pageProperties.settingsTitle]
        pageSwitcher.setPage(pageProperties.settingsTitle)
    }

    function onMonitorSelected(modelName, icon) {
        leftPanel.menu.clearSubChecks()
        titleIcon = icon
        titlePath = [modelName]
        showApplications(ApplicationsPage.SupportForMonitor, modelName)
    }

    function onMonitorSyncEnded() {
        titleIcon = ""
        titlePath = [pageProperties.applicationsTitle]
        showApplications(ApplicationsPage.MonitorSeries | ApplicationsPage.Utilities
                         | ApplicationsPage.Installed)
        leftPanel.menu.clearSubChecks()
        leftPanel.menu.checkItem(pageProperties.applicationsTitle)
    }

    function openTutorial() {
        tutorialPage.currentIndex = 0
        tutorialPage.open()
    }

    // --- start and signals ------------------------------------------------

    Component.onCompleted: {
        checkWindowSize()
        pageSwitcher.setPage(pageProperties.startPage)
        loadingMask.open()
        if (Controller.configModule.getValue(ConfigDataEnum.SkipTutorialPage) !== true) {
            openTutorial()
        }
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

    Rectangle {
        id: frame
        anchors.fill: parent
        anchors.margins: mainWindow.margin
        color: "#e9e9e9"
        radius: 8
        layer.enabled: !mainWindow.maximized
        layer.effect: DropShadow {
            horizontalOffset: 4
            verticalOffset: 4
            radius: 8
            samples: 17
            color: "#15000000"
            transparentBorder: true
        }

        Rectangle {
            id: whiteArea
            anchors.fill: parent
            anchors.margins: 1
            radius: 8
            color: "white"
            clip: true

            LeftPanel {
                id: leftPanel
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.topMargin: 8
                anchors.bottomMargin: 8
                width: mainWindow.panelMinimized ? 82 : 299
                minimized: mainWindow.panelMinimized
                menuEntries: pageProperties.menuList
                startTitle: pageProperties.startPage
                onMenuItemClicked: function(entry) { mainWindow.onMenuItem(entry) }
                onSubMenuItemClicked: function(entry, subEntry) { mainWindow.onSubMenuItem(entry, subEntry) }
                onSettingClicked: mainWindow.onSettings()
                onMonitorSelected: function(modelName, icon) { mainWindow.onMonitorSelected(modelName, icon) }
            }

            TopArea {
                id: topArea
                anchors.left: leftPanel.right
                anchors.right: parent.right
                anchors.top: parent.top
                window: mainWindow
                path: mainWindow.titlePath
                pathIcon: mainWindow.titleIcon
                onMinimizeClicked: mainWindow.showMinimized()
                onCloseClicked: Qt.quit()
            }

            Rectangle {
                id: topSeparator
                anchors.left: leftPanel.right
                anchors.right: parent.right
                anchors.top: topArea.bottom
                height: 1
                color: "#E6E6E6"
            }

            Rectangle {
                id: pageArea
                objectName: "pageArea"
                anchors.left: leftPanel.right
                anchors.right: parent.right
                anchors.top: topSeparator.bottom
                anchors.bottom: parent.bottom
                color: "#f2f2f2"

                NetworkDisconnectHint {
                    id: networkHint
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    visible: Controller.systemStatusModule.showNetworkDisconnect
                    height: visible ? 48 : 0
                }

                PageListView {
                    id: pageSwitcher
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: networkHint.bottom
                    anchors.bottom: parent.bottom
                    pages: pageProperties.pageList
                    preparePage: mainWindow.preparePage
                }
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
        onOpened: mainWindow.retryAfterLostConnection = false
        // The retry runs once the popup has gone: reconnect first when the
        // catalogue itself could not be reached, then every pending download.
        onClosed: {
            if (!mainWindow.retryAfterLostConnection) return
            mainWindow.retryAfterLostConnection = false
            Qt.callLater(function() {
                if (Controller.systemStatusModule.showNetworkDisconnect) Controller.restartConnectRemote()
                Controller.applicationModule.restartDownloadApplications()
            })
        }
    }

    LoadingPage {
        id: loadingMask
        z: 2
    }

    TutorialPage {
        id: tutorialPage
        z: 3
    }

    PopupPage {
        id: forceUpdatePopup
        objectName: "forceUpdatePopup"
        z: 4
    }
}
