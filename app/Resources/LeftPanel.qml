import QtQuick
import QtQuick.Controls

// The left panel: logo, menu, connected monitors and the Settings button. In
// its minimized form only icons show.
Rectangle {
    id: panel
    objectName: "leftPanel"
    color: "white"

    property bool minimized: false
    property var menuEntries: []
    property string startTitle: ""

    readonly property alias menu: menu
    readonly property alias monitorList: monitorList
    readonly property alias settingButton: settingButton

    signal menuItemClicked(var entry)
    signal subMenuItemClicked(var entry, var subEntry)
    signal settingClicked()
    signal monitorSelected(string modelName, string icon)

    // Menu items, the Settings button and the monitor buttons: one checked at most.
    ButtonGroup {
        id: mainGroup
        exclusive: true
    }

    readonly property int sideMargin: minimized ? 8 : 16
    readonly property int menuBottom: menu.y + menu.height
    readonly property int monitorListY: {
        var half = panel.height / 2 - 20
        return half > menuBottom && half > 200 ? half : menuBottom + 16
    }
    readonly property int contentNeeded: monitorListY + monitorList.height + 16 + settingButton.height + 16

    Flickable {
        id: flickable
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: Math.max(height, panel.contentNeeded)
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: flickable.contentHeight > flickable.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

        Image {
            id: logo
            objectName: "logo"
            x: panel.minimized ? (panel.width - width) / 2 : 24
            y: 20
            width: panel.minimized ? 40 : 180
            height: 40
            source: panel.minimized ? ResourcesPath.logoSmall : ResourcesPath.logo
            sourceSize: Qt.size(width, height)
        }

        CustomedMenu {
            id: menu
            x: panel.sideMargin
            y: logo.y + logo.height + 24
            width: panel.width - 2 * panel.sideMargin
            entries: panel.menuEntries
            startTitle: panel.startTitle
            minimized: panel.minimized
            buttonGroup: mainGroup
            onItemClicked: function(entry) { panel.menuItemClicked(entry) }
            onSubItemClicked: function(entry, subEntry) { panel.subMenuItemClicked(entry, subEntry) }
        }

        MonitorList {
            id: monitorList
            objectName: "monitorList"
            x: panel.sideMargin
            y: panel.monitorListY
            width: panel.width - 2 * panel.sideMargin
            height: implicitHeight
            minimized: panel.minimized
            buttonGroup: mainGroup
            onMonitorSelected: function(modelName, icon) { panel.monitorSelected(modelName, icon) }
        }

        SettingButton {
            id: settingButton
            x: panel.sideMargin
            y: flickable.contentHeight - height - 16
            width: panel.width - 2 * panel.sideMargin
            minimized: panel.minimized
            ButtonGroup.group: mainGroup
            onClicked: panel.settingClicked()
        }
    }

    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: "#E6E6E6"
    }
}
