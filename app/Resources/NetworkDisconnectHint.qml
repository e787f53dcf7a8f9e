import QtQuick
import QtQuick.Controls
import Controller 1.0

// The bar over the pages while the catalogue server cannot be reached.
Rectangle {
    id: hint
    objectName: "networkDisconnectHint"
    color: "#5C5C5C"
    height: 48

    Image {
        id: icon
        anchors.left: parent.left
        anchors.leftMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        height: 24
        source: ResourcesPath.networkWarning
        sourceSize: Qt.size(24, 24)
    }

    Text {
        objectName: "networkHintText"
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.right: tryAgain.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("No network connection found. It is recommended to reconnect to get the latest updates.")
        color: "white"
        font.bold: true
        font.pixelSize: 14
        // Two lines fit the bar: a narrow window keeps the whole sentence.
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }

    Button {
        id: tryAgain
        objectName: "hintTryAgain"
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        height: 32
        text: qsTr("Try Again")
        contentItem: Text {
            text: tryAgain.text
            color: "white"
            font.bold: true
            font.pixelSize: 14
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            implicitWidth: 110
            radius: 8
            color: tryAgain.hovered ? "#6F6F6F" : "transparent"
            border.color: "white"
            border.width: 1
        }
        onClicked: Controller.restartConnectRemote()
    }
}
