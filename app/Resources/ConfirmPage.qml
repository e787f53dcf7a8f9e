import QtQuick

// A question about one card, shown in the shared confirmation popup:
// "Later" closes, "Yes" closes and then confirms.
DialogCard {
    id: dialog

    height: 341

    Item {
        anchors.fill: parent

        DialogButton {
            objectName: "confirmLater"
            anchors.left: parent.left
            width: (parent.width - 16) / 2
            filled: false
            text: qsTr("Later")
            onClicked: dialog.close()
        }
        DialogButton {
            objectName: "confirmYes"
            anchors.right: parent.right
            width: (parent.width - 16) / 2
            text: qsTr("Yes")
            onClicked: {
                dialog.close()
                dialog.confirmed()
            }
        }
    }
}
