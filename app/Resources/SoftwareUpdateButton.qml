import QtQuick
import Controller 1.0

// The update button of the settings page: a text by the self-update status,
// with a busy indicator while something runs.
Item {
    id: button
    objectName: "softwareUpdateButton"

    readonly property int status: Controller.softwareUpdateModule.status
    readonly property var states_: ({
        [SoftwareUpdateEnum.Check]: { text: qsTr("Check for Updated"), busy: false },
        [SoftwareUpdateEnum.Checking]: { text: qsTr("Checking..."), busy: true },
        [SoftwareUpdateEnum.IsLatestVersion]: { text: qsTr("You are on the latest version!"), busy: false },
        [SoftwareUpdateEnum.InstallUpdate]: { text: qsTr("Install available updates"), busy: false },
        [SoftwareUpdateEnum.Downloading]: { text: qsTr("Downloading..."), busy: true },
        [SoftwareUpdateEnum.Installing]: { text: qsTr("Installing..."), busy: false }
    })
    readonly property var current: states_[status] !== undefined ? states_[status]
                                                                 : { text: "", busy: false }
    readonly property string text: current.text
    readonly property bool busy: current.busy
    readonly property bool clickable: status === SoftwareUpdateEnum.Check
                                      || status === SoftwareUpdateEnum.InstallUpdate

    implicitWidth: row.implicitWidth
    implicitHeight: 24

    function activate() {
        if (status === SoftwareUpdateEnum.Check) Controller.softwareUpdateModule.checkUpdate()
        else if (status === SoftwareUpdateEnum.InstallUpdate) Controller.softwareUpdateModule.installUpdate()
    }

    Row {
        id: row
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        CustomedBusyIndicator {
            objectName: "updateBusy"
            anchors.verticalCenter: parent.verticalCenter
            size: 18
            visible: button.busy
        }
        Text {
            id: label
            objectName: "updateText"
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            color: "#DB0025"
            font.pixelSize: 14
            font.bold: true
        }
    }

    MouseArea {
        anchors.fill: row
        cursorShape: button.clickable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: button.activate()
    }
}
