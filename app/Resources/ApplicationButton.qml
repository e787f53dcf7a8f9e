import QtQuick
import QtQuick.Controls.Basic

// The card's action button ("Install", "Open"): outlined, filled while
// hovered; it zooms into view whenever it is shown again.
Button {
    id: control

    width: 95
    height: 32
    padding: 0
    hoverEnabled: true

    contentItem: Text {
        text: control.text
        font.pixelSize: 16
        font.bold: true
        color: control.hovered ? "#FFFFFF" : "#DB0025"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 25
        color: control.hovered ? "#DB0025" : "#FFFFFF"
        border.width: 1
        border.color: control.hovered ? "#DB0025" : "#CECECE"
    }

    onVisibleChanged: {
        if (visible)
            zoom.restart()
    }

    NumberAnimation {
        id: zoom
        target: control
        property: "scale"
        from: 0.1
        to: 1
        duration: 400
        easing.type: Easing.OutCubic
    }
}
