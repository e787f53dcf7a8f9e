import QtQuick
import QtQuick.Controls

// The Settings button at the bottom of the left panel.
Button {
    id: button
    objectName: "settingButton"
    property bool minimized: false
    checkable: true
    height: 64
    padding: 0
    text: qsTr("Settings")
    contentItem: Item {
        Image {
            id: icon
            anchors.left: parent.left
            anchors.leftMargin: button.minimized ? (parent.width - width) / 2 : 24
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            source: button.checked ? ResourcesPath.settingsChecked : ResourcesPath.settings
            sourceSize: Qt.size(24, 24)
        }
        Text {
            anchors.left: icon.right
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            visible: !button.minimized
            text: button.text
            font.pixelSize: 16
            font.bold: true
            color: button.checked ? "#db0025" : "#6F6F6F"
        }
    }
    background: Rectangle {
        radius: 8
        color: button.hovered ? "#f2f2f2" : "transparent"
    }
}
