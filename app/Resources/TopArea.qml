import QtQuick
import QtQuick.Controls

// The title area: drag to move, double click to maximize or restore, the path
// of page titles and the three title-bar buttons.
Rectangle {
    id: topArea
    objectName: "topArea"
    height: 61
    color: "white"

    property var window: null
    // Page titles from the outermost; the first may carry an icon.
    property var path: []
    property string pathIcon: ""
    readonly property bool maximized: window !== null && window.visibility === Window.Maximized

    signal minimizeClicked()
    signal closeClicked()

    function toggleMaximized() {
        if (!window) return
        if (maximized) window.showNormal()
        else window.showMaximized()
    }

    // The system move starts only once the pointer has moved with the button
    // held: started on the press, it would take the pointer from us, and with
    // it the release and the second click of a double click.
    MouseArea {
        id: dragArea
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        property point pressedAt: Qt.point(0, 0)
        property bool moving: false
        onPressed: function(mouse) {
            pressedAt = Qt.point(mouse.x, mouse.y)
            moving = false
        }
        onPositionChanged: function(mouse) {
            if (!pressed || moving || !topArea.window) return
            var distance = Qt.styleHints.startDragDistance
            if (Math.abs(mouse.x - pressedAt.x) < distance && Math.abs(mouse.y - pressedAt.y) < distance)
                return
            moving = true
            if (topArea.maximized) topArea.window.showNormal()
            topArea.window.startSystemMove()
        }
        onDoubleClicked: topArea.toggleMaximized()
    }

    Row {
        id: pathRow
        objectName: "titlePath"
        anchors.left: parent.left
        anchors.leftMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Image {
            visible: topArea.pathIcon !== ""
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            source: topArea.pathIcon
            sourceSize: Qt.size(24, 24)
        }
        Repeater {
            model: topArea.path
            delegate: Row {
                required property int index
                required property string modelData
                spacing: 8
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                Image {
                    visible: index > 0
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                    source: ResourcesPath.pathArrow
                    sourceSize: Qt.size(16, 16)
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    font.bold: true
                    color: index === topArea.path.length - 1 ? "#db0025" : "#6F6F6F"
                }
            }
        }
    }

    Row {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        TitleBarButton {
            objectName: "minimizeButton"
            iconSource: ResourcesPath.titleMinimize
            onClicked: topArea.minimizeClicked()
        }
        TitleBarButton {
            objectName: "maximizeButton"
            iconSource: topArea.maximized ? ResourcesPath.titleRestore : ResourcesPath.titleMaximize
            onClicked: topArea.toggleMaximized()
        }
        TitleBarButton {
            objectName: "closeButton"
            iconSource: ResourcesPath.titleClose
            hoverColor: "#e81123"
            onClicked: topArea.closeClicked()
        }
    }
}
