import QtQuick
import QtQuick.Window

Window {
    width: 1280
    height: 800
    visible: true
    title: "Minimal"
    color: "#1b1d22"
    Text {
        anchors.centerIn: parent
        text: "Minimal"
        color: "white"
        font.pixelSize: 48
    }
}
