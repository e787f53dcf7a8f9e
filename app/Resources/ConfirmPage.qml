import QtQuick

// A question about one card, shown in the shared confirmation popup:
// "Later" closes, "Yes" closes and then confirms.
DialogCard {
    id: dialog

    height: 341

    Row {
        anchors.fill: parent
        spacing: 16

        DialogButton {
            objectName: "dialogLater"
            width: (parent.width - parent.spacing) / 2
            filled: false
            text: qsTr("Later")
            onClicked: dialog.close()
        }
        DialogButton {
            objectName: "dialogYes"
            width: (parent.width - parent.spacing) / 2
            text: qsTr("Yes")
            onClicked: {
                dialog.close()
                dialog.confirmed()
            }
        }
    }
}
