import QtQuick
import QtTest
import QtMultimedia
import Controller 1.0
import "qrc:/Resources"

// The explore page: posts (picture, placeholder, links that open only when
// they are web addresses), at least one column, and the video player's states.
TavimoTestCase {
    id: testCase
    name: "Explore"

    property var host: null
    property var page: null
    // The sample catalogue's video, as the program's local copy would be.
    readonly property string video: Qt.resolvedUrl(
        "../../../tools/catalogue/tree/media/explore/video-setup.avi")

    Component {
        id: hostComponent
        PageHost {}
    }

    function post(values) {
        var result = { imageSource: "qrc:/Resources/images/tutorial_1.svg",
                       link: "https://example.com/posts/1", title: "KW27Q firmware 2.1",
                       description: "Smoother overdrive." }
        for (var key in values)
            result[key] = values[key]
        return result
    }

    function makePage(posts, videos, width) {
        Controller.remoteDataModule.fakeSetExploreContent(posts, videos)
        host = hostComponent.createObject(null)
        page = host.createPage("ExplorePage", { width: width === undefined ? 1100 : width,
                                                height: 880 })
        verify(page !== null)
        waitForRendering(host.contentItem)
        return page
    }

    function tearDown() {
        if (host) host.destroy()
        host = null
        page = null
        wait(0)
    }

    function postItem(row) {
        var repeater = findChild(page, "postRepeater")
        tryVerify(function() { return repeater.count > row })
        return repeater.itemAt(row)
    }

    function player(row) {
        var repeater = findChild(page, "videoRepeater")
        tryVerify(function() { return repeater.count > row })
        return repeater.itemAt(row).children[0]
    }

    function test_postPicture_data() {
        return [
            { tag: "loads", source: "qrc:/Resources/images/tutorial_1.svg", loaded: true },
            { tag: "missing file", source: "file:///nonexistent/picture.png", loaded: false,
              warning: /Cannot open/ },
            { tag: "no picture", source: "", loaded: false },
        ]
    }

    // The busy indicator ends either way: a picture that fails shows the
    // placeholder.
    function test_postPicture(data) {
        if (data.warning !== undefined)
            ignoreWarning(data.warning)
        makePage([post({ imageSource: data.source })], [])
        var p = postItem(0)
        tryVerify(function() { return !p.loading }, 5000)
        compare(findChild(p, "postBusy").visible, false)
        compare(findChild(p, "postImage_0").visible, data.loaded)
        compare(findChild(p, "postPlaceholder").visible, !data.loaded)
        compare(findChild(p, "postTitle").text, "KW27Q firmware 2.1")
        compare(findChild(p, "readPost_0").text, "Read Post")
        Controller.fakeTakeWarnings()
    }

    // The placeholder is shown whole, inside the picture's area.
    function test_postPlaceholderIsWhole_data() {
        return [
            { tag: "missing file", source: "file:///nonexistent/picture.png", warning: /Cannot open/ },
            { tag: "no picture", source: "" }
        ]
    }

    function test_postPlaceholderIsWhole(data) {
        if (data.warning !== undefined)
            ignoreWarning(data.warning)
        makePage([post({ imageSource: data.source })], [])
        var p = postItem(0)
        tryVerify(function() { return p.failed }, 5000)
        var placeholder = findChild(p, "postPlaceholder")
        tryCompare(placeholder, "status", Image.Ready)
        var area = placeholder.parent
        verify(placeholder.paintedWidth <= placeholder.width && placeholder.paintedHeight <= placeholder.height,
               "painted " + placeholder.paintedWidth + " x " + placeholder.paintedHeight)
        var at = placeholder.mapToItem(area, 0, 0)
        verify(at.x >= 0 && at.y >= 0 && at.x + placeholder.width <= area.width
               && at.y + placeholder.height <= area.height)
        Controller.fakeTakeWarnings()
    }

    function test_links_data() {
        return [
            { tag: "https", link: "https://example.com/posts/1", opened: true },
            { tag: "http", link: "http://example.com/a?b=c", opened: true },
            { tag: "upper-case scheme", link: "HTTPS://EXAMPLE.COM/", opened: true,
              expected: "https://example.com/" },
            { tag: "local file", link: "file:///etc/passwd", opened: false },
            { tag: "script", link: "javascript:alert(1)", opened: false },
            { tag: "other scheme", link: "ftp://example.com/x", opened: false },
            { tag: "no host", link: "https:///path", opened: false },
            { tag: "relative", link: "posts/1", opened: false },
            { tag: "missing", link: undefined, opened: false },
        ]
    }

    function test_links(data) {
        var item = post({})
        if (data.link === undefined)
            delete item.link
        else
            item.link = data.link
        makePage([item], [])
        var p = postItem(0)
        tryVerify(function() { return p.loaded })
        if (!data.opened)
            ignoreWarning(/Link not opened, not a web address/)
        takeCalls()
        mouseClick(findChild(p, "readPost_0"))
        var expected = data.expected === undefined ? data.link : data.expected
        compare(takeCalls(), data.opened ? ["openUrlExternally(\"" + expected + "\")"] : [])
        if (!data.opened)
            Controller.fakeTakeWarnings()
    }

    function test_loadedPictureOpensTheLink() {
        makePage([post({})], [])
        var p = postItem(0)
        tryVerify(function() { return p.loaded })
        takeCalls()
        mouseClick(findChild(p, "postImage_0"))
        compare(takeCalls(), ["openUrlExternally(\"https://example.com/posts/1\")"])
    }

    function test_atLeastOneColumn_data() {
        return [ { tag: "wide", width: 1600, posts: 3, videos: 2 },
                 { tag: "narrower than a cell", width: 300, posts: 1, videos: 1 } ]
    }

    function test_atLeastOneColumn(data) {
        makePage([post({}), post({ title: "b" }), post({ title: "c" })],
                 [{ link: video }, { link: video }], data.width)
        var grid = postItem(0).parent
        compare(grid.columns, data.posts)
        compare(player(0).parent.parent.columns, data.videos)
        verify(postItem(0).width > 0)
    }

    // The player stays inside the page, with the margins it has at full
    // size, and keeps its shape (the page of a 1024 x 600 screen is 713 wide).
    function test_playerInsideThePage_data() {
        return [ { tag: "wide", width: 1100, player: 768 },
                 { tag: "1024 x 600 screen", width: 713 } ]
    }

    function test_playerInsideThePage(data) {
        makePage([], [{ link: video }], data.width)
        var p = player(0)
        var left = p.mapToItem(page, 0, 0).x
        var right = p.mapToItem(page, p.width, 0).x
        verify(right <= page.width - left, "player from " + left + " to " + right + " of " + page.width)
        if (data.player !== undefined) compare(p.width, data.player)
        compare(p.height, Math.round(p.width * 347 / 768))
    }

    function test_playerStates() {
        makePage([], [{ link: video }])
        var p = player(0)
        compare(p.playerState, "stopped")
        compare(findChild(p, "videoThumbnail").visible, false)  // none given
        compare(findChild(p, "videoPlayButton").visible, true)
        compare(findChild(p, "videoPauseButton").visible, false)

        mouseClick(p)
        tryCompare(p, "playerState", "playing", 5000)
        mouseMove(p, 20, 20)
        tryVerify(function() { return p.hovered })
        compare(findChild(p, "videoPauseButton").visible, true)
        compare(findChild(p, "videoPlayButton").visible, false)
        mouseMove(host.contentItem, 1090, 870)
        tryVerify(function() { return !p.hovered })
        compare(findChild(p, "videoPauseButton").visible, false)

        mouseClick(p)
        tryCompare(p, "playerState", "paused", 5000)
        mouseMove(p, 30, 30)
        tryVerify(function() { return p.hovered })
        compare(findChild(p, "videoPlayButton").visible, true)
        mouseMove(host.contentItem, 1090, 870)
        tryVerify(function() { return !p.hovered })
        compare(findChild(p, "videoPlayButton").visible, false)

        mouseClick(p)
        tryCompare(p, "playerState", "playing", 5000)
    }

    // The hourly resync announces the same content again: the video being
    // watched goes on; new content reaches the players.
    function test_resyncKeepsAPlayingVideo() {
        var videos = [{ link: video }]
        makePage([post({})], videos)
        var p = player(0)
        mouseClick(p)
        tryCompare(p, "playerState", "playing", 5000)
        Controller.remoteDataModule.fakeSetExploreContent([post({})], [{ link: video }])
        compare(player(0), p)
        compare(p.playerState, "playing")
        var thumbnail = "qrc:/Resources/images/tutorial_2.svg"
        Controller.remoteDataModule.fakeSetExploreContent([post({})], [{ link: video, thumbnail: thumbnail }])
        compare(String(player(0).thumbnail), thumbnail)
    }

    function test_thumbnailWhileStopped() {
        makePage([], [{ link: video, thumbnail: "qrc:/Resources/images/tutorial_2.svg" }])
        var p = player(0)
        compare(p.playerState, "stopped")
        compare(findChild(p, "videoThumbnail").visible, true)
        compare(findChild(p, "videoPlayButton").visible, true)
    }

    // A web address is never handed to the multimedia back end.
    function test_remoteVideoIsNotPlayed() {
        makePage([], [{ link: "https://example.com/video.avi" }])
        var p = player(0)
        ignoreWarning(/Not a local file, not played/)
        mouseClick(p)
        wait(100)
        compare(p.playerState, "stopped")
        Controller.fakeTakeWarnings()
    }
}
