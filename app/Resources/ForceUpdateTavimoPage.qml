import QtQuick
import QtQuick.Controls
import Controller 1.0

// The page that makes the program update itself. It has no close button: it
// stays until the program quits for the installer.
Rectangle {
    id: page
    objectName: "forceUpdateTavimoPage"
    width: 392
    height: 398
    radius: 11
    color: "white"

    signal close()
    signal confirmed()

    readonly property int status: Controller.softwareUpdateModule.status
    readonly property real progress: Controller.softwareUpdateModule.downloadProgress
    // The update button was pressed and the status has not moved yet.
    property bool started: false
    onStatusChanged: started = false

    readonly property string phase: {
        if (status === SoftwareUpdateEnum.Downloading) return "downloading"
        if (status === SoftwareUpdateEnum.Installing) return "installing"
        if (started) return "starting"
        if (status === SoftwareUpdateEnum.InstallUpdate) return "failed"
        return "offer"
    }

    function startUpdate() {
        started = true
        Controller.softwareUpdateModule.installUpdate()
    }

    Column {
        anchors.top: parent.top
        anchors.topMargin: 48
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 16
        spacing: 16
        visible: page.phase !== "starting"

        Item {
            objectName: "forceUpdateIcon"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 72
            height: 72
            Image {
                anchors.fill: parent
                source: ResourcesPath.updateHint
                sourceSize: Qt.size(72, 72)
            }
            Image {
                objectName: "forceUpdateWarning"
                visible: page.phase === "failed"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                width: 24
                height: 24
                source: ResourcesPath.updateWarning
                sourceSize: Qt.size(24, 24)
            }
        }
        Text {
            objectName: "forceUpdateTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: page.phase === "failed" ? qsTr("Update Failed") : qsTr("Tavimo")
            font.pixelSize: 21
            font.bold: true
            color: "#1E1E1E"
        }
        Text {
            objectName: "forceUpdateText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            visible: text !== ""
            text: {
                switch (page.phase) {
                case "offer": return qsTr("Thank you for using Tavimo. Please update your application now to continue receiving full support and the latest features.")
                case "downloading": return qsTr("Downloading new update..")
                case "installing": return qsTr("Installing...")
                default: return ""
                }
            }
            font.pixelSize: 16
            color: "#6F6F6F"
        }
        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            visible: page.phase === "downloading"
            Rectangle {
                objectName: "forceUpdateProgressBar"
                width: 360
                height: 8
                radius: 4
                color: "#F2F2F2"
                Rectangle {
                    width: parent.width * Math.max(0, Math.min(1, page.progress))
                    height: parent.height
                    radius: 4
                    color: "#DB0025"
                    Behavior on width { NumberAnimation { duration: 100 } }
                }
            }
            Text {
                objectName: "forceUpdateProgressText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: Math.floor(page.progress * 100) + "%"
                font.pixelSize: 14
                font.bold: true
                color: "#DB0025"
            }
        }
    }

    CustomedBusyIndicator {
        objectName: "forceUpdateBusy"
        anchors.centerIn: parent
        size: 54
        visible: page.phase === "starting"
    }

    Button {
        id: updateButton
        objectName: "forceUpdateButton"
        visible: page.phase === "offer" || page.phase === "failed"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        height: 44
        text: page.phase === "failed" ? qsTr("Try Again") : qsTr("Update")
        contentItem: Text {
            text: updateButton.text
            color: "white"
            font.bold: true
            font.pixelSize: 16
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle { radius: 8; color: updateButton.hovered ? "#B8001F" : "#DB0025" }
        onClicked: page.startUpdate()
    }
}
