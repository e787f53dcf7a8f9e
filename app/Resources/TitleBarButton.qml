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
    // Shown while hovered rather than recoloured to "transparent": under the
    // OpenGL renderer a square that turned transparent could stay a see-through
    // hole in the title area of this transparent window.
    background: Rectangle {
        visible: button.hovered
        color: button.hoverColor
    }
}
