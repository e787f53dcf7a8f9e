import QtQuick
import QtQuick.Controls
import Controller 1.0

// The onboarding tutorial: four slides in a card. "Skip" and "Get Started"
// close it and store that it was seen.
PopupPage {
    id: tutorial
    objectName: "tutorialPage"

    readonly property var slides: [
        { image: ResourcesPath.tutorial1, title: qsTr("Welcome to\n Quennet Tavimo!"),
          text: qsTr("It is a cutting-edge interface that simplifies control for all software associated with our displays and designed to revolutionize your user experience by providing a unified platform for managing and optimizing software services. Get ready for a display revolution!") },
        { image: ResourcesPath.tutorial2, title: qsTr("Monitors & Software applications"),
          text: qsTr("No matter which Quennet display series you own, easily connect multiple screens and discover a myriad of corresponding software services.") },
        { image: ResourcesPath.tutorial3, title: qsTr("Explore"),
          text: qsTr("Explore the latest Quennet products and hottest news through the \"Explore\" feature.") },
        { image: ResourcesPath.tutorial4, title: qsTr("Enjoy & start"),
          text: qsTr("Embark on an enjoyable journey with the Quennet Tavimo – start exploring now!") }
    ]
    property int currentIndex: 0

    function finish() {
        currentIndex = 0
        close()
        Controller.configModule.setValue(ConfigDataEnum.SkipTutorialPage, true)
    }

    sourceComponent: Rectangle {
        id: card
        objectName: "tutorialCard"
        width: 605
        height: 700
        radius: 11
        color: "white"
        clip: true

        ListView {
            id: slideView
            objectName: "tutorialSlides"
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            height: 560
            orientation: ListView.Horizontal
            snapMode: ListView.SnapOneItem
            highlightRangeMode: ListView.StrictlyEnforceRange
            highlightMoveDuration: 250
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            model: tutorial.slides
            currentIndex: tutorial.currentIndex
            onCurrentIndexChanged: tutorial.currentIndex = currentIndex
            delegate: Item {
                required property int index
                required property var modelData
                width: slideView.width
                height: slideView.height
                Image {
                    id: slideImage
                    x: 22
                    y: 22
                    width: 560
                    height: 360
                    source: modelData.image
                    sourceSize: Qt.size(560, 360)
                }
                Text {
                    id: slideTitle
                    anchors.top: slideImage.bottom
                    anchors.topMargin: 16
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.margins: 32
                    horizontalAlignment: Text.AlignHCenter
                    text: modelData.title
                    font.pixelSize: 24
                    font.bold: true
                    color: "#1E1E1E"
                }
                Text {
                    objectName: "tutorialText_" + index
                    anchors.top: slideTitle.bottom
                    anchors.topMargin: 8
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.margins: 32
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: modelData.text
                    font.pixelSize: 14
                    color: "#6F6F6F"
                }
            }
        }

        // The left and right thirds of the image go back and forward.
        Row {
            x: 22
            y: 22
            MouseArea {
                objectName: "tutorialBack"
                width: 560 / 3
                height: 360
                onClicked: if (tutorial.currentIndex > 0) tutorial.currentIndex -= 1
            }
            Item { width: 560 / 3; height: 360 }
            MouseArea {
                objectName: "tutorialForward"
                width: 560 / 3
                height: 360
                onClicked: if (tutorial.currentIndex < tutorial.slides.length - 1) tutorial.currentIndex += 1
            }
        }

        Row {
            id: dots
            objectName: "tutorialDots"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 580
            spacing: 8
            Repeater {
                model: tutorial.slides.length
                delegate: Rectangle {
                    required property int index
                    width: 8
                    height: 8
                    radius: 4
                    color: index === tutorial.currentIndex ? "#DB0025" : "#757575"
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -4
                        onClicked: tutorial.currentIndex = index
                    }
                }
            }
        }

        Button {
            id: skip
            objectName: "tutorialSkip"
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.margins: 24
            width: 120
            height: 44
            text: qsTr("Skip")
            contentItem: Text {
                text: skip.text
                color: "#6F6F6F"
                font.bold: true
                font.pixelSize: 16
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle { radius: 8; color: skip.hovered ? "#f2f2f2" : "white"; border.color: "#CECECE" }
            onClicked: tutorial.finish()
        }

        Button {
            id: next
            objectName: "tutorialNext"
            readonly property bool last: tutorial.currentIndex === tutorial.slides.length - 1
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 24
            width: 160
            height: 44
            text: last ? qsTr("Get Started") : qsTr("Next")
            contentItem: Text {
                text: next.text
                color: "white"
                font.bold: true
                font.pixelSize: 16
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle { radius: 8; color: next.hovered ? "#B8001F" : "#DB0025" }
            onClicked: {
                if (last) tutorial.finish()
                else tutorial.currentIndex += 1
            }
        }
    }
}
