import QtQuick
import QtQuick.Controls.Basic
import Controller 1.0

// The connected monitors in the left panel: a title with the count, and one
// checkable button per monitor. A click selects the monitor (the shell then
// shows the applications that support it); hovering a button shows the
// highlight window on that monitor, hovering its information icon (or, in
// the minimized panel, the button) shows its information.
Item {
    id: monitorList

    signal monitorSelected(string modelName, string icon)

    // Set by the left panel.
    property bool minimized: false
    property ButtonGroup buttonGroup: null

    readonly property var listModel: Controller.monitorModule
                                     ? Controller.monitorModule.monitorListModel : null
    readonly property int monitorCount: buttons.count
    readonly property int titleHeight: 40
    readonly property int buttonHeight: 64

    implicitHeight: titleHeight + monitorCount * buttonHeight
    height: implicitHeight

    Item {
        id: titleRow
        width: parent.width
        height: monitorList.titleHeight

        Text {
            objectName: "monitorListTitle"
            visible: !monitorList.minimized
            anchors.left: parent.left
            anchors.leftMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Connected Monitors")
            font.pixelSize: 18
            font.bold: true
            color: "#000000"
        }
        Rectangle {
            objectName: "monitorCountBadge"
            anchors.right: monitorList.minimized ? undefined : parent.right
            anchors.rightMargin: 24
            anchors.horizontalCenter: monitorList.minimized ? parent.horizontalCenter : undefined
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            radius: 8
            color: "#FBE6E9"
            border.width: 1
            border.color: "#DB0025"

            Text {
                objectName: "monitorCount"
                anchors.centerIn: parent
                text: monitorList.monitorCount
                font.pixelSize: 12
                font.bold: true
                color: "#DB0025"
            }
        }
    }

    Column {
        anchors.top: titleRow.bottom
        width: parent.width

        Repeater {
            id: buttons
            model: monitorList.listModel

            delegate: AbstractButton {
                id: monitorButton

                required property int index
                required property string modelName
                required property int resolutionX
                required property int resolutionY
                required property string verticalFrequency
                required property string serialNumber
                required property string firmwareVersion
                required property int positionX
                required property int positionY

                readonly property alias infoPopup: infoPopup
                readonly property alias highlightWindow: highlight
                readonly property bool showInformation: infoHover.hovered
                    || (monitorList.minimized && hovered)

                function select() {
                    checked = true
                    monitorList.monitorSelected(modelName, ResourcesPath.monitorChecked)
                }

                objectName: "monitorButton_" + modelName
                width: monitorList.width
                height: monitorList.buttonHeight
                checkable: true
                hoverEnabled: true
                ButtonGroup.group: monitorList.buttonGroup
                onClicked: select()
                onShowInformationChanged: {
                    if (showInformation)
                        infoPopup.open()
                    else
                        infoPopup.close()
                }

                background: Rectangle {
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    radius: 8
                    color: monitorButton.hovered ? "#f2f2f2" : "transparent"
                }

                contentItem: Item {
                    Image {
                        id: monitorIcon
                        x: monitorList.minimized ? (parent.width - width) / 2 : 24
                        anchors.verticalCenter: parent.verticalCenter
                        width: 32
                        height: 32
                        sourceSize: Qt.size(64, 64)
                        source: monitorButton.checked ? ResourcesPath.monitorChecked
                                                      : ResourcesPath.monitor
                    }
                    Text {
                        objectName: "monitorName"
                        visible: !monitorList.minimized
                        anchors.left: monitorIcon.right
                        anchors.leftMargin: 12
                        anchors.right: infoIcon.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: monitorButton.modelName
                        textFormat: Text.PlainText
                        font.pixelSize: 18
                        font.bold: true
                        color: monitorButton.checked ? "#DB0025" : "#6F6F6F"
                        elide: Text.ElideRight
                    }
                    Image {
                        id: infoIcon
                        objectName: "monitorInfo_" + monitorButton.modelName
                        visible: !monitorList.minimized
                        anchors.right: parent.right
                        anchors.rightMargin: 24
                        anchors.verticalCenter: parent.verticalCenter
                        width: 16
                        height: 16
                        sourceSize: Qt.size(32, 32)
                        source: ResourcesPath.monitorInfo

                        HoverHandler { id: infoHover }
                        TapHandler { onTapped: monitorButton.select() }
                    }
                }

                MonitorInfoPopup {
                    id: infoPopup
                    x: monitorList.minimized ? monitorButton.width : monitorButton.width - 24 - width / 2 - 8
                    y: monitorList.minimized ? (monitorButton.height - height) / 2 : -height
                    resolutionX: monitorButton.resolutionX
                    resolutionY: monitorButton.resolutionY
                    verticalFrequency: monitorButton.verticalFrequency
                    serialNumber: monitorButton.serialNumber
                    firmwareVersion: monitorButton.firmwareVersion
                }

                MonitorHighlightWindow {
                    id: highlight
                    modelName: monitorButton.modelName
                    positionX: monitorButton.positionX
                    positionY: monitorButton.positionY
                    visible: monitorButton.hovered
                }
            }
        }
    }
}
