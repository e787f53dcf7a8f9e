import QtQuick
import QtQuick.Controls
import Controller 1.0

// The connected monitors in the left panel.
Item {
    id: monitorList

    // Set by the left panel.
    property bool minimized: false
    property ButtonGroup buttonGroup: null

    // For the left panel's scroll area.
    readonly property int monitorCount: repeater.count
    readonly property int titleHeight: 40
    readonly property int buttonHeight: 64

    signal monitorSelected(string modelName, string icon)

    implicitHeight: titleHeight + monitorCount * buttonHeight

    Repeater {
        id: repeater
        model: Controller.monitorModule.monitorListModel
        delegate: Item {
            required property string modelName
        }
    }
}
