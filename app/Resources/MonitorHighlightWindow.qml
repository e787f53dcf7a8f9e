import QtQuick
import QtQuick.Window

// A marker on one monitor while its button is hovered: a separate window at
// the monitor's desktop position that takes no input, no focus and no shadow.
Window {
    id: highlightWindow

    property string modelName: ""
    property int positionX: 0
    property int positionY: 0

    objectName: "monitorHighlightWindow"
    title: "Tavimo monitor highlight"
    x: positionX
    y: positionY
    width: 500
    height: 500
    color: "transparent"
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowTransparentForInput
           | Qt.WindowDoesNotAcceptFocus | Qt.NoDropShadowWindowHint | Qt.WindowStaysOnTopHint

    Rectangle {
        id: box
        x: 52
        y: 53
        width: 239
        height: 135
        radius: 8
        color: "#80FFFFFF"
        border.width: 7
        border.color: "#FFFFFF"

        Text {
            anchors.centerIn: parent
            width: parent.width - 28
            text: highlightWindow.modelName
            textFormat: Text.PlainText
            font.pixelSize: 32
            font.bold: true
            color: "#FFFFFF"
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
        }
    }
    Rectangle {
        x: box.x + (box.width - width) / 2
        y: box.y + box.height + 12
        width: 100
        height: 8
        radius: 4
        color: "#FFFFFF"
    }
}
