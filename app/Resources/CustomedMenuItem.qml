import QtQuick
import QtQuick.Controls

// One menu item: icon, title and, when expandable, its sub-items.
Column {
    id: menuItem

    property var entry: ({})
    property bool minimized: false
    property ButtonGroup buttonGroup: null
    property ButtonGroup subButtonGroup: null
    property bool expanded: true
    readonly property alias checked: mainButton.checked
    readonly property alias button: mainButton
    readonly property string title: entry.title || ""

    signal itemClicked(var entry)
    signal subItemClicked(var entry, var subEntry)

    function setChecked(on) { mainButton.checked = on }

    spacing: 0

    Button {
        id: mainButton
        objectName: "menuItem_" + menuItem.title
        width: menuItem.width
        height: 56
        checkable: true
        padding: 0
        ButtonGroup.group: menuItem.buttonGroup
        text: menuItem.title
        contentItem: Item {
            Image {
                id: icon
                anchors.left: parent.left
                anchors.leftMargin: menuItem.minimized ? (parent.width - width) / 2 : 24
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                source: mainButton.checked ? menuItem.entry.checkedIcon : menuItem.entry.icon
                sourceSize: Qt.size(24, 24)
            }
            Text {
                anchors.left: icon.right
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                visible: !menuItem.minimized
                text: mainButton.text
                font.pixelSize: 16
                font.bold: true
                color: mainButton.checked ? "#db0025" : "#6F6F6F"
            }
            Image {
                objectName: "foldArrow"
                visible: !menuItem.minimized && menuItem.entry.expandable === true
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                rotation: menuItem.expanded ? 0 : -90
                source: ResourcesPath.menuFold
                sourceSize: Qt.size(16, 16)
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -8
                    onClicked: menuItem.expanded = !menuItem.expanded
                }
            }
        }
        background: Rectangle {
            radius: 8
            color: mainButton.hovered ? "#f2f2f2" : "transparent"
        }
        onClicked: menuItem.itemClicked(menuItem.entry)
    }

    Repeater {
        model: menuItem.entry.expandable === true && menuItem.expanded ? menuItem.entry.subItems : []
        delegate: CustomedSubMenuItem {
            required property var modelData
            objectName: "subMenuItem_" + modelData.title
            width: menuItem.width
            minimized: menuItem.minimized
            // Sub-items have no icon, so the minimized panel leaves them out.
            visible: !menuItem.minimized
            text: modelData.title
            ButtonGroup.group: menuItem.subButtonGroup
            onClicked: {
                checked = true
                mainButton.checked = true
                menuItem.subItemClicked(menuItem.entry, modelData)
            }
        }
    }
}
