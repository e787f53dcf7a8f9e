import QtQuick

// An application that must be updated before it opens: "Update" closes and
// then confirms; the close cross leaves the application closed.
DialogCard {
    id: dialog

    height: 398

    DialogButton {
        objectName: "forceUpdateConfirm"
        anchors.fill: parent
        text: qsTr("Update")
        onClicked: {
            dialog.close()
            dialog.confirmed()
        }
    }
}
