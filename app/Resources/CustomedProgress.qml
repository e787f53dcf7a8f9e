import QtQuick
import QtQuick.Shapes
import "ProgressText.js" as ProgressText

// A download's progress: a ring filled clockwise from the top as a pie, and
// beside it the whole percent.
Row {
    id: progressView

    property real progress: 0
    readonly property real angle: Math.min(1, Math.max(0, progress)) * 360
    readonly property alias text: percent.text
    property real shownAngle: angle

    spacing: 8
    Behavior on shownAngle { NumberAnimation { duration: 100 } }

    Item {
        id: ring
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        height: 24

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "#fdf3f4"
        }
        Shape {
            anchors.fill: parent
            antialiasing: true
            ShapePath {
                fillColor: "#db0025"
                strokeColor: "transparent"
                strokeWidth: 0
                startX: ring.width / 2
                startY: ring.height / 2
                PathAngleArc {
                    moveToStart: false
                    centerX: ring.width / 2
                    centerY: ring.height / 2
                    radiusX: ring.width / 2
                    radiusY: ring.height / 2
                    startAngle: -90
                    sweepAngle: progressView.shownAngle
                }
                PathLine {
                    x: ring.width / 2
                    y: ring.height / 2
                }
            }
        }
        Rectangle {
            anchors.centerIn: parent
            width: ring.width * 2 / 3
            height: width
            radius: width / 2
            color: "#FFFFFF"
        }
    }

    Text {
        id: percent
        anchors.verticalCenter: parent.verticalCenter
        text: ProgressText.percentText(progressView.progress)
        font.pixelSize: 16
        font.bold: true
        color: "#DB0025"
    }
}
