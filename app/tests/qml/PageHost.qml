import QtQuick
import QtQuick.Window
import "qrc:/Resources"

// A window of its own for a page under test (a TestCase is never visible),
// with the confirmation popup that the window hands to its pages.
Window {
    id: host
    readonly property alias popup: popup
    width: 1400
    height: 900
    visible: true
    title: "Page under test"

    // Creates the page of the resource file `stem` inside this window.
    function createPage(stem, properties) {
        var component = Qt.createComponent("qrc:/Resources/" + stem + ".qml")
        if (component.status !== Component.Ready) {
            console.warn(component.errorString())
            return null
        }
        return component.createObject(host.contentItem, properties)
    }

    // Over the page, as the window's popups are over its pages.
    PopupPage { id: popup; z: 10 }
}
