import QtQuick
import QtQuick.Controls.Basic

// The buttons of the dialog cards: 44 pixels high, radius 8; filled with the
// accent colour (white bold text) or outlined.
Button {
    id: control

    property bool filled: true

    height: 44
    padding: 0
    hoverEnabled: true

    contentItem: Text {
        text: control.text
        font.pixelSize: 16
        font.bold: true
        color: control.filled ? "#FFFFFF" : "#DB0025"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 8
        color: control.filled ? (control.down ? "#B8001F" : "#DB0025")
                              : (control.hovered ? "#FBE6E9" : "#FFFFFF")
        border.width: control.filled ? 0 : 1
        border.color: "#CECECE"
    }
}
