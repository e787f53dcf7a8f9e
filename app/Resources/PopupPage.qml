import QtQuick

// A popup as large as the window over a dimmed background, its content
// centred. The content (from `source` or `sourceComponent`) closes it by
// emitting `close`; Escape and presses outside do nothing. While it is open it
// takes every press, hover, wheel turn and key meant for what lies beneath.
Item {
    id: popup

    property alias source: loader.source
    property alias sourceComponent: loader.sourceComponent
    readonly property alias content: loader.item
    readonly property bool opened: visible

    // The content is made when the popup first opens (or is reloaded).
    property bool contentWanted: false

    signal aboutToShow()
    signal shown()
    signal closed()
    // The content's `confirmed`, passed on.
    signal contentConfirmed()

    function open() {
        if (visible) return
        contentWanted = true
        aboutToShow()
        visible = true
        forceActiveFocus()
        shown()
    }

    function close() {
        if (!visible) return
        visible = false
        closed()
    }

    // Clears the content and loads it afresh from url; returns the new content.
    function reload(url) {
        contentWanted = true
        loader.source = ""
        loader.source = url
        return loader.item
    }

    anchors.fill: parent
    visible: false
    focus: visible

    Keys.onPressed: function(event) { event.accepted = true }

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: 0.5
        radius: 8
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        preventStealing: true
        onWheel: function(wheel) { wheel.accepted = true }
    }

    // Content taller or wider than a small window is shown smaller, whole,
    // so its buttons stay in reach; elsewhere it keeps its size.
    readonly property int contentMargin: 8
    Loader {
        id: loader
        anchors.centerIn: parent
        active: popup.contentWanted
        scale: item && item.width > 0 && item.height > 0
               ? Math.min(1, (popup.width - 2 * popup.contentMargin) / item.width,
                          (popup.height - 2 * popup.contentMargin) / item.height)
               : 1
    }

    Connections {
        target: loader.item
        ignoreUnknownSignals: true
        function onClose() { popup.close() }
        function onConfirmed() { popup.contentConfirmed() }
    }
}
