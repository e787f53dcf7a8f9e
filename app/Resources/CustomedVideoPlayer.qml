import QtQuick
import QtMultimedia

// A video in a black area, stopped, playing or paused. Stopped shows the
// thumbnail (when there is one) and the play button; while hovered, playing
// shows the pause button and paused the play button. A click plays when
// stopped or paused and pauses when playing. Only local files are played:
// the program fetches catalogue videos itself, with the server verified.
Rectangle {
    id: player

    property url source: ""
    property url thumbnail: ""

    readonly property bool playable: {
        var text = String(source)
        return text.startsWith("file:") || text.startsWith("qrc:")
    }
    readonly property string playerState: media.playbackState === MediaPlayer.PlayingState
                                          ? "playing"
                                          : media.playbackState === MediaPlayer.PausedState
                                            ? "paused" : "stopped"
    readonly property bool hovered: hover.hovered
    readonly property bool playButtonShown: playerState === "stopped"
                                            || (playerState === "paused" && hovered)
    readonly property bool pauseButtonShown: playerState === "playing" && hovered
    readonly property bool thumbnailShown: playerState === "stopped" && String(thumbnail) !== ""

    function toggle() {
        if (playerState === "playing") {
            media.pause()
        } else if (playable) {
            media.play()
        } else if (String(source) !== "") {
            console.warn("[ CustomedVideoPlayer::toggle ] Not a local file, not played:", source)
        }
    }

    color: "#000000"
    clip: true

    MediaPlayer {
        id: media
        source: player.playable ? player.source : ""
        videoOutput: output
        onErrorOccurred: function(error, errorString) {
            console.warn("[ CustomedVideoPlayer ] Cannot play", player.source, ":", errorString)
        }
    }

    VideoOutput {
        id: output
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectFit
    }

    Image {
        objectName: "videoThumbnail"
        anchors.fill: parent
        visible: player.thumbnailShown
        source: player.thumbnail
        fillMode: Image.PreserveAspectFit
        asynchronous: true
    }

    Image {
        objectName: "videoPlayButton"
        anchors.centerIn: parent
        width: 72
        height: 72
        sourceSize: Qt.size(144, 144)
        visible: player.playButtonShown
        source: ResourcesPath.videoPlay
    }
    Image {
        objectName: "videoPauseButton"
        anchors.centerIn: parent
        width: 72
        height: 72
        sourceSize: Qt.size(144, 144)
        visible: player.pauseButtonShown
        source: ResourcesPath.videoPause
    }

    HoverHandler { id: hover }
    TapHandler { onTapped: player.toggle() }
}
