import QtQuick
import QtQuick.Controls

// A check box in the window's style.
CheckBox {
    id: box
    indicator: Rectangle {
        implicitWidth: 18
        implicitHeight: 18
        x: box.leftPadding
        y: (box.height - height) / 2
        radius: 4
        color: box.checked ? "#DB0025" : "white"
        border.color: box.checked ? "#DB0025" : "#CECECE"
        Text {
            anchors.centerIn: parent
            visible: box.checked
            text: "\u2713"
            color: "white"
            font.pixelSize: 13
            font.bold: true
        }
    }
    contentItem: Text {
        leftPadding: box.indicator.width + box.spacing
        text: box.text
        font.pixelSize: 14
        color: "#6F6F6F"
        verticalAlignment: Text.AlignVCenter
    }
}
