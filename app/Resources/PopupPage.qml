import QtQuick
import QtQuick.Controls

// A popup as large as the window over a dimmed background, its content
// centred. The content (from `source` or `sourceComponent`) closes it by
// emitting `close`; Escape and presses outside do nothing.
Popup {
    id: popup

    property alias source: loader.source
    property alias sourceComponent: loader.sourceComponent
    readonly property alias content: loader.item

    // The content's `confirmed`, passed on.
    signal contentConfirmed()

    // Clears the content and loads it afresh from url; returns the new content.
    function reload(url) {
        loader.source = ""
        loader.source = url
        return loader.item
    }

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    dim: false
    closePolicy: Popup.NoAutoClose

    background: Rectangle {
        color: "black"
        opacity: 0.5
        radius: 8
    }

    contentItem: Item {
        Loader {
            id: loader
            anchors.centerIn: parent
        }
    }

    Connections {
        target: loader.item
        ignoreUnknownSignals: true
        function onClose() { popup.close() }
        function onConfirmed() { popup.contentConfirmed() }
    }
}
