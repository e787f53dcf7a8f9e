import QtQuick
import QtQuick.Controls

// Content of the lost-connection popup. "Try Again" confirms and closes; the
// window retries once the popup has closed.
Rectangle {
    id: page
    objectName: "connectionLostPage"
    width: 392
    height: 341
    radius: 11
    color: "white"

    signal close()
    signal confirmed()

    Button {
        id: closeButton
        objectName: "closeCross"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        width: 32
        height: 32
        padding: 0
        contentItem: Image {
            source: ResourcesPath.close
            sourceSize: Qt.size(24, 24)
            fillMode: Image.Pad
        }
        background: Rectangle { radius: 8; color: closeButton.hovered ? "#f2f2f2" : "transparent" }
        onClicked: page.close()
    }

    Column {
        anchors.top: parent.top
        anchors.topMargin: 40
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 24
        spacing: 16

        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 120
            height: 96
            source: ResourcesPath.connectionLost
            sourceSize: Qt.size(120, 96)
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Lost Connection")
            font.pixelSize: 21
            font.bold: true
            color: "#1E1E1E"
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("No network connection found. Please reconnect or try again.")
            font.pixelSize: 16
            color: "#6F6F6F"
        }
    }

    Button {
        id: tryAgain
        objectName: "lostTryAgain"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        height: 44
        text: qsTr("Try Again")
        contentItem: Text {
            text: tryAgain.text
            color: "white"
            font.bold: true
            font.pixelSize: 16
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle { radius: 8; color: tryAgain.hovered ? "#B8001F" : "#DB0025" }
        onClicked: {
            page.confirmed()
            page.close()
        }
    }
}
