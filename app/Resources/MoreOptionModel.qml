import QtQuick

// The rows of a card's more-options menu.
ListModel {
    ListElement { key: "update"; title: qsTr("Update") }
    ListElement { key: "remove"; title: qsTr("Remove App") }
}
