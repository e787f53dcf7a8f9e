import QtQuick
import QtQuick.Window
import Controller 1.0

// The main window. The pages come later; for now it shows who is running
// and the state of the start-up work.
Window {
    id: mainWindow
    width: 1280
    height: 800
    minimumWidth: 960
    minimumHeight: 600
    visible: true
    title: "Tavimo"
    color: "#1b1d22"

    onClosing: Qt.quit()

    Column {
        anchors.centerIn: parent
        spacing: 16

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Tavimo"
            color: "#f2f3f5"
            font.pixelSize: 48
            font.bold: true
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Version " + Qt.application.version
            color: "#9aa0aa"
            font.pixelSize: 18
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: Controller.systemStatusModule && Controller.systemStatusModule.showLoadingMask
                  ? "Loading..." : "Ready"
            color: "#9aa0aa"
            font.pixelSize: 18
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: Controller.systemStatusModule
                     && Controller.systemStatusModule.showNetworkDisconnect
            text: "The catalogue server cannot be reached"
            color: "#e0a04a"
            font.pixelSize: 16
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Monitors"
            color: "#f2f3f5"
            font.pixelSize: 20
        }
        Repeater {
            model: Controller.monitorModule ? Controller.monitorModule.monitorListModel : null
            delegate: Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: modelName + "  " + serialNumber + "  " + resolutionX + "x" + resolutionY
                      + " @ " + verticalFrequency + " Hz  (" + positionX + ", " + positionY + ")"
                      + "  firmware " + firmwareVersion
                color: "#d5d8de"
                font.pixelSize: 16
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Applications"
            color: "#f2f3f5"
            font.pixelSize: 20
        }
        Repeater {
            model: Controller.applicationModule ? Controller.applicationModule.applicationListModel
                                                : null
            delegate: Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: displayName + "  installed " + (currentVersion !== "" ? currentVersion : "-")
                      + "  latest " + (latestVersion !== "" ? latestVersion : "-")
                color: "#d5d8de"
                font.pixelSize: 16
            }
        }
    }
}
