import QtQuick
import QtQuick.Controls.Basic
import Controller 1.0

// The maker's posts and videos, as the catalogue server lists them. Post
// links open in the system's browser, and only when they are web addresses;
// the videos are local copies (the program fetches them).
Rectangle {
    id: explorePage
    objectName: "explorePage"

    property var confirmPage: null
    property var tutorialPage: null

    readonly property var posts: Controller.remoteDataModule
                                 ? Controller.remoteDataModule.explorePosts : []
    readonly property var videos: Controller.remoteDataModule
                                  ? Controller.remoteDataModule.exploreVideos : []

    // Opens a post's link in the browser when it is an http or https address
    // with a host; anything else the server sent is logged and left alone.
    function openPostLink(link) {
        var text = String(link === undefined || link === null ? "" : link).trim()
        if (/^https?:\/\/[^\/\s?#]+/i.test(text)) {
            Qt.openUrlExternally(text)
            return true
        }
        console.warn("[ ExplorePage::openPostLink ] Link not opened, not a web address:", text)
        return false
    }

    color: "#f2f2f2"

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.height + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content
            width: scroller.width

            Text {
                text: qsTr("Recent Post")
                font.pixelSize: 18
                font.bold: true
                color: "#000000"
                leftPadding: 24
                topPadding: 16
                bottomPadding: 16
            }

            Grid {
                x: 12
                columns: Math.max(1, Math.floor((content.width - 12) / 527))

                Repeater {
                    id: postRepeater
                    objectName: "postRepeater"
                    model: explorePage.posts

                    delegate: Item {
                        id: post

                        required property int index
                        required property var modelData
                        readonly property bool loading: picture.status === Image.Loading
                        readonly property bool failed: picture.status === Image.Error
                                                       || picture.status === Image.Null
                        readonly property bool loaded: picture.status === Image.Ready

                        width: 527
                        height: 486

                        Rectangle {
                            x: 12
                            width: 503
                            height: 319
                            radius: 8
                            color: "#E9E9E9"
                            clip: true

                            Image {
                                id: picture
                                objectName: "postImage_" + post.index
                                anchors.fill: parent
                                source: post.modelData.imageSource || ""
                                fillMode: Image.PreserveAspectCrop
                                asynchronous: true
                                visible: post.loaded
                            }
                            // A picture that cannot be had shows a placeholder
                            // instead of waiting for ever.
                            Image {
                                objectName: "postPlaceholder"
                                anchors.centerIn: parent
                                width: 160
                                height: 160
                                visible: post.failed
                                source: ResourcesPath.imagePlaceholder
                                sourceSize: Qt.size(160, 160)
                                fillMode: Image.PreserveAspectFit
                            }
                            CustomedBusyIndicator {
                                objectName: "postBusy"
                                anchors.centerIn: parent
                                width: 40
                                height: 40
                                visible: post.loading
                            }
                            MouseArea {
                                anchors.fill: parent
                                enabled: post.loaded
                                cursorShape: Qt.PointingHandCursor
                                onClicked: explorePage.openPostLink(post.modelData.link)
                            }
                        }

                        Text {
                            objectName: "postTitle"
                            textFormat: Text.PlainText
                            x: 12
                            y: 319 + 16
                            width: 503
                            text: post.modelData.title || ""
                            font.pixelSize: 18
                            font.bold: true
                            color: "#000000"
                            elide: Text.ElideRight
                        }
                        Text {
                            objectName: "postDescription"
                            textFormat: Text.PlainText
                            x: 12
                            y: 319 + 48
                            width: 503
                            height: 60
                            text: post.modelData.description || ""
                            font.pixelSize: 14
                            color: "#6F6F6F"
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                        }
                        Text {
                            id: readPost
                            objectName: "readPost_" + post.index
                            x: 12
                            y: 319 + 116
                            text: qsTr("Read Post")
                            font.pixelSize: 14
                            font.bold: true
                            color: "#DB0025"

                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: explorePage.openPostLink(post.modelData.link)
                            }
                        }
                    }
                }
            }

            Text {
                text: qsTr("Video")
                font.pixelSize: 18
                font.bold: true
                color: "#000000"
                leftPadding: 24
                topPadding: 16
                bottomPadding: 16
            }

            Grid {
                id: videoGrid
                // A page narrower than one cell gets a smaller player, of the
                // same shape, with the same margin at both sides.
                readonly property real cellWidth: Math.max(120, Math.min(788, content.width - 28))
                x: 14
                columns: Math.max(1, Math.floor((content.width - 14) / cellWidth))

                Repeater {
                    id: videoRepeater
                    objectName: "videoRepeater"
                    model: explorePage.videos

                    delegate: Item {
                        id: videoCell

                        required property int index
                        required property var modelData

                        width: videoGrid.cellWidth
                        height: player.height + 22

                        CustomedVideoPlayer {
                            id: player
                            objectName: "videoPlayer_" + videoCell.index
                            x: 10
                            width: videoCell.width - 20
                            height: Math.round(width * 347 / 768)
                            source: videoCell.modelData.link || ""
                            thumbnail: videoCell.modelData.thumbnail || ""
                        }
                    }
                }
            }
        }
    }
}
