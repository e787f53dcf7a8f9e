import QtQuick
import QtTest
import Controller 1.0
import "qrc:/Resources"

// Texts of the catalogue (and of its cache) are shown as typed wherever they
// appear: markup is neither laid out nor decoded, and an image it names is
// never fetched.
TavimoTestCase {
    id: testCase
    name: "CatalogueText"

    property var host: null

    Component {
        id: hostComponent
        PageHost {}
    }

    TextMetrics { id: metrics }

    function tearDown() {
        if (host) host.destroy()
        host = null
        wait(0)
    }

    function test_shownAsTyped_data() {
        return [
            { tag: "bold and huge", text: "<b>Bold</b><font size=7>HUGE</font>" },
            { tag: "heading", text: "<h1>Heading</h1>" },
            { tag: "entities", text: "&lt;A&gt; &amp; B" },
            { tag: "image", text: "<img src=\"" + Controller.fakeListenerUrl() + "/i.png\">" },
        ]
    }

    // Every text item of a card, its dialogs and a post, with `text` as the
    // name, version, description, title and post texts.
    function test_shownAsTyped(data) {
        var text = data.text
        host = hostComponent.createObject(null)
        var card = host.createPage("ApplicationListItem", {
            x: 0, y: 0, width: 342, height: 300,
            displayName: text, description: text, latestVersion: text })
        var dialog = host.createPage("ConfirmPage", { x: 400, y: 0, title: text, text: text })
        Controller.remoteDataModule.fakeSetExploreContent(
            [{ imageSource: "qrc:/Resources/images/tutorial_1.svg", link: "https://example.com/",
               title: text, description: text }], [])
        var explore = host.createPage("ExplorePage", { x: 0, y: 320, width: 1100, height: 560 })
        verify(card !== null && dialog !== null && explore !== null)
        waitForRendering(host.contentItem)

        wait(300)  // time for a fetch to reach the listener
        compare(Controller.fakeListenerConnections(), 0, "fetched an image the text names")

        var shown = [findChild(card, "cardName"), findChild(card, "cardVersion"),
                     findChild(card, "cardDescription"), findChild(dialog, "dialogTitle"),
                     findChild(dialog, "dialogText"), findChild(explore, "postTitle"),
                     findChild(explore, "postDescription")]
        for (var i = 0; i < shown.length; ++i) {
            var item = shown[i]
            verify(item !== null, "text item " + i)
            compare(item.text, text)
            // Laid out as markup, the text would take the width of what the
            // markup makes of it, not of its characters.
            metrics.font = item.font
            metrics.text = text
            fuzzyCompare(item.implicitWidth, metrics.advanceWidth, 2, item.objectName)
        }
    }
}
