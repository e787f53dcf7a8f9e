import QtQuick
import QtQuick.Controls

// One of the three buttons at the right of the title area.
Button {
    id: button
    property string iconSource: ""
    property color hoverColor: "#d0d2d5"
    width: 48
    height: 48
    padding: 0
    contentItem: Item {
        Image {
            anchors.centerIn: parent
            width: 16
            height: 16
            source: button.iconSource
            sourceSize: Qt.size(16, 16)
        }
    }
    background: Rectangle {
        color: button.hovered ? button.hoverColor : "transparent"
    }
}
