import QtQuick
import Controller 1.0

// What the main window shows once it is up: the left panel, the title area
// and, under it, the network hint and the pages. The window makes it in the
// background after its first frame.
Item {
    id: shell
    // The main window, which this content fills and reports to.
    property var window: null

    readonly property alias leftPanel: leftPanel
    readonly property alias topArea: topArea
    readonly property alias pageSwitcher: pageSwitcher

    LeftPanel {
        id: leftPanel
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        width: shell.window.panelMinimized ? 82 : 299
        minimized: shell.window.panelMinimized
        menuEntries: shell.window.pageProperties.menuList
        startTitle: shell.window.pageProperties.startPage
        onMenuItemClicked: function(entry) { shell.window.onMenuItem(entry) }
        onSubMenuItemClicked: function(entry, subEntry) { shell.window.onSubMenuItem(entry, subEntry) }
        onSettingClicked: shell.window.onSettings()
        onMonitorSelected: function(modelName, icon) { shell.window.onMonitorSelected(modelName, icon) }
    }

    TopArea {
        id: topArea
        anchors.left: leftPanel.right
        anchors.right: parent.right
        anchors.top: parent.top
        window: shell.window
        path: shell.window.titlePath
        pathIcon: shell.window.titleIcon
        onMinimizeClicked: shell.window.showMinimized()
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
            pages: shell.window.pageProperties.pageList
            preparePage: shell.window.preparePage
        }
    }
}
