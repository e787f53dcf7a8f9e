import QtQuick
import QtQuick.Controls

// A sub-item of a menu item.
Button {
    id: item
    property bool minimized: false
    checkable: true
    height: 56
    padding: 0
    leftPadding: minimized ? 0 : 64
    contentItem: Text {
        text: item.text
        visible: !item.minimized
        font.pixelSize: 16
        font.bold: item.checked
        color: item.checked ? "#db0025" : "#6F6F6F"
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 8
        color: item.hovered ? "#f2f2f2" : "transparent"
    }
}
