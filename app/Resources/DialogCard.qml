import QtQuick
import QtQuick.Controls.Basic

// The card of a question about one application: close cross, the
// application's icon, title and text over the buttons its file puts into
// the bottom area. currentTarget names the card that asked.
Rectangle {
    id: dialog

    signal close()
    signal confirmed()

    property var currentTarget: null
    property alias icon: iconImage.source
    property alias title: titleText.text
    property alias text: bodyText.text
    default property alias buttons: buttonArea.data

    width: 392
    radius: 11
    color: "#FFFFFF"

    AbstractButton {
        objectName: "closeCross"
        anchors.right: parent.right
        anchors.rightMargin: 16
        y: 16
        width: 24
        height: 24
        contentItem: Image {
            source: ResourcesPath.close
            sourceSize: Qt.size(48, 48)
        }
        onClicked: dialog.close()
    }

    Image {
        id: iconImage
        anchors.horizontalCenter: parent.horizontalCenter
        y: 40
        width: 61
        height: 61
        sourceSize: Qt.size(122, 122)
        fillMode: Image.PreserveAspectFit
    }

    Text {
        id: titleText
        objectName: "dialogTitle"
        textFormat: Text.PlainText
        anchors.top: iconImage.bottom
        anchors.topMargin: 16
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        font.pixelSize: 21
        font.bold: true
        color: "#000000"
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }

    Text {
        id: bodyText
        objectName: "dialogText"
        textFormat: Text.PlainText
        anchors.top: titleText.bottom
        anchors.topMargin: 12
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.bottom: buttonArea.top
        anchors.bottomMargin: 12
        font.pixelSize: 16
        color: "#6F6F6F"
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
    }

    Item {
        id: buttonArea
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        height: 44
    }
}
