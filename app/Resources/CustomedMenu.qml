import QtQuick
import QtQuick.Controls

// The menu of the left panel.
Column {
    id: menu

    property var entries: []
    property string startTitle: ""
    property bool minimized: false
    property ButtonGroup buttonGroup: null
    readonly property ButtonGroup subButtonGroup: subGroup

    signal itemClicked(var entry)
    signal subItemClicked(var entry, var subEntry)

    spacing: 14

    ButtonGroup {
        id: subGroup
        exclusive: true
    }

    function clearSubChecks() {
        for (var i = 0; i < subGroup.buttons.length; ++i) subGroup.buttons[i].checked = false
    }

    function checkItem(title) {
        for (var i = 0; i < repeater.count; ++i) {
            var item = repeater.itemAt(i)
            if (item && item.title === title) item.setChecked(true)
        }
    }

    Repeater {
        id: repeater
        model: menu.entries
        delegate: CustomedMenuItem {
            required property var modelData
            width: menu.width
            entry: modelData
            minimized: menu.minimized
            buttonGroup: menu.buttonGroup
            subButtonGroup: subGroup
            Component.onCompleted: if (modelData.title === menu.startTitle) setChecked(true)
            onItemClicked: function(entry) { menu.itemClicked(entry) }
            onSubItemClicked: function(entry, subEntry) { menu.subItemClicked(entry, subEntry) }
        }
    }
}
