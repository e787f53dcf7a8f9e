import QtQuick
import Controller 1.0

// The update badge of a card: "Up to date" or "New Version" by the install
// status; nothing for an application that is not installed or has no
// published version.
Rectangle {
    id: hint

    property int status: ApplicationInfoEnum.NotInstalled
    readonly property bool upToDate: status === ApplicationInfoEnum.UpdateToDate
    readonly property bool newVersion: status === ApplicationInfoEnum.HasNewVersion
    readonly property alias text: label.text

    visible: upToDate || newVersion
    width: label.implicitWidth + 16
    height: 22
    radius: 11
    color: newVersion ? "#e6eafc" : "#e6f4e9"
    border.width: 1
    border.color: newVersion ? "#0025DB" : "#008F1B"

    Text {
        id: label
        anchors.centerIn: parent
        text: hint.newVersion ? qsTr("New Version") : hint.upToDate ? qsTr("Up to date") : ""
        font.pixelSize: 12
        font.bold: true
        color: hint.newVersion ? "#0025DB" : "#008F1B"
    }
}
