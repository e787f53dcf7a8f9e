import QtQuick

// A circle turning once a second while visible; it grows in when shown.
Item {
    id: indicator
    property bool animated: true
    property int size: 40
    implicitWidth: size
    implicitHeight: size

    Image {
        id: circle
        anchors.fill: parent
        source: ResourcesPath.busyCircle
        sourceSize: Qt.size(indicator.width, indicator.height)
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: indicator.visible
        }
    }

    NumberAnimation {
        id: growIn
        target: circle
        property: "scale"
        from: 0.1
        to: 1
        duration: 500
    }
    onVisibleChanged: if (visible && animated) growIn.restart()
    Component.onCompleted: if (visible && animated) growIn.restart()
}
