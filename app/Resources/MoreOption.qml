import QtQuick
import QtQuick.Controls.Basic

// A card's more-options menu: a popup under its button, moved left so that
// it stays inside the boundary (the page). Disabled rows are grey and ignore
// clicks.
Popup {
    id: menu

    property Item boundary: null
    property bool updateEnabled: false
    property bool removeEnabled: false

    signal updateClicked()
    signal removeClicked()

    // The row of "update" or "remove".
    function row(key) {
        for (var i = 0; i < rows.count; ++i) {
            var item = rows.itemAt(i)
            if (item && item.key === key)
                return item
        }
        return null
    }

    width: 144
    padding: 4
    y: parent ? parent.height + 4 : 0

    onAboutToShow: {
        x = 0
        if (!boundary || !parent)
            return
        var origin = parent.mapToItem(boundary, 0, 0)
        var overflow = origin.x + width - (boundary.width - 8)
        x = overflow > 0 ? -overflow : 0
    }

    background: Rectangle {
        radius: 8
        color: "#FFFFFF"
        border.width: 1
        border.color: "#E6E6E6"
    }

    contentItem: Column {
        Repeater {
            id: rows
            model: MoreOptionModel {}

            delegate: Rectangle {
                id: row

                required property string key
                required property string title
                readonly property bool rowEnabled: key === "update" ? menu.updateEnabled
                                                                    : menu.removeEnabled

                objectName: key === "update" ? "moreUpdate" : "moreRemove"
                enabled: rowEnabled
                width: menu.availableWidth
                height: 32
                radius: 4
                color: rowEnabled && rowHover.hovered ? "#FBE6E9" : "transparent"

                function activate() {
                    if (!rowEnabled)
                        return
                    menu.close()
                    if (key === "update")
                        menu.updateClicked()
                    else
                        menu.removeClicked()
                }

                HoverHandler { id: rowHover }
                TapHandler { onTapped: row.activate() }

                Image {
                    id: rowIcon
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                    sourceSize: Qt.size(32, 32)
                    source: row.key === "update"
                            ? (row.rowEnabled ? ResourcesPath.moreUpdate
                                              : ResourcesPath.moreUpdateDisabled)
                            : (row.rowEnabled ? ResourcesPath.moreRemove
                                              : ResourcesPath.moreRemoveDisabled)
                }
                Text {
                    anchors.left: rowIcon.right
                    anchors.leftMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.title
                    font.pixelSize: 14
                    color: row.rowEnabled ? "#6F6F6F" : "#C5C5C5"
                }
            }
        }
    }
}
