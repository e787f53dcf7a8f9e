import QtQuick

// The loading mask: a small white box with a busy indicator over the window.
PopupPage {
    id: mask
    objectName: "loadingMask"

    sourceComponent: Rectangle {
        id: box
        width: 112
        height: 110
        radius: 10
        color: "white"
        CustomedBusyIndicator {
            anchors.centerIn: parent
            size: 40
        }
        NumberAnimation on scale {
            id: zoom
            from: 0.1
            to: 1
            duration: 300
        }
    }
}
