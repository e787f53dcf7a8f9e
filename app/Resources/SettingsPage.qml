import QtQuick
import QtQuick.Controls
import Controller 1.0

// The settings page: version and update, language, the tutorial, the rights notice.
Rectangle {
    id: page
    objectName: "settingsPage"
    color: "#f2f2f2"

    property var confirmPage: null
    property var tutorialPage: null

    Rectangle {
        id: card
        objectName: "settingsCard"
        anchors.centerIn: parent
        width: 561
        height: 433
        radius: 11
        color: "white"
        border.color: "#e9e9e9"

        Column {
            anchors.fill: parent
            anchors.margins: 32
            spacing: 20

            Text {
                text: qsTr("Setting")
                font.pixelSize: 20
                font.bold: true
                color: "#1E1E1E"
            }

            Item {
                width: parent.width
                height: 32
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    Text {
                        text: qsTr("Version")
                        font.pixelSize: 16
                        color: "#1E1E1E"
                    }
                    Text {
                        objectName: "versionText"
                        text: Qt.application.version
                        font.pixelSize: 16
                        font.bold: true
                        color: "#DB0025"
                    }
                }
                SoftwareUpdateButton {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                }
            }

            Rectangle { width: parent.width; height: 1; color: "#E6E6E6" }

            Item {
                width: parent.width
                height: 40
                Text {
                    id: languageLabel
                    objectName: "languageLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Language")
                    font.pixelSize: 16
                    color: "#1E1E1E"
                }
                ComboBox {
                    id: language
                    objectName: "languageBox"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 180
                    height: 36
                    model: [qsTr("English")]
                    // The text of the box and of its list as the label beside it.
                    font.pixelSize: languageLabel.font.pixelSize
                    palette.buttonText: languageLabel.color
                    palette.text: languageLabel.color
                    background: Rectangle { radius: 8; border.color: "#CECECE"; color: "white" }
                }
            }

            Rectangle { width: parent.width; height: 1; color: "#E6E6E6" }

            Text {
                id: tutorialLink
                objectName: "tutorialLink"
                text: qsTr("Onboarding Tutorial")
                font.pixelSize: 16
                font.bold: true
                color: "#DB0025"
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        if (page.tutorialPage) page.tutorialPage.open()
                    }
                }
            }

            Rectangle { width: parent.width; height: 1; color: "#E6E6E6" }

            Text {
                text: qsTr("Copyright")
                font.pixelSize: 16
                color: "#1E1E1E"
            }
            Text {
                objectName: "rightsNotice"
                width: parent.width
                wrapMode: Text.Wrap
                text: qsTr("Copyright \u00A9 2026 Tavimo. All rights reserved. Tavimo and its logo are trademarks of their owner; other names are the property of their respective owners.")
                font.pixelSize: 12
                color: "#6F6F6F"
            }
        }
    }
}
