import QtQuick
import QtQuick.Controls.Basic

// What the program knows of one monitor; opened and closed by the monitor
// list only (hover), never by a click or Escape.
Popup {
    id: popup

    property int resolutionX: 0
    property int resolutionY: 0
    property string verticalFrequency: ""
    property string serialNumber: ""
    property string firmwareVersion: ""

    readonly property string resolutionText: "Resolution : " + resolutionX + " x " + resolutionY
                                             + " @ " + verticalFrequency + "Hz"
    readonly property string serialNumberText: "Serial Number : " + serialNumber
    readonly property string firmwareVersionText: "Firmware Version : " + firmwareVersion
    readonly property string macAddressText: "Mac address : N/A"

    objectName: "monitorInfoPopup"
    width: 230
    height: 124
    padding: 12
    closePolicy: Popup.NoAutoClose

    background: Rectangle {
        radius: 8
        color: "#FFFFFF"
        border.width: 1
        border.color: "#E6E6E6"
    }

    contentItem: Column {
        objectName: "monitorInfoContent"
        spacing: 6

        Text {
            text: qsTr("Monitor Information")
            font.pixelSize: 12
            font.bold: true
            color: "#000000"
        }
        Repeater {
            model: [popup.resolutionText, popup.serialNumberText, popup.firmwareVersionText,
                    popup.macAddressText]
            delegate: Text {
                required property string modelData
                width: popup.availableWidth
                text: modelData
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: "#6F6F6F"
                elide: Text.ElideRight
            }
        }
    }
}
