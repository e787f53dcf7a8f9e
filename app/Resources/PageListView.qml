import QtQuick

// Shows one page at a time. Each page is made from its address (in the
// background) the first time it is shown and kept afterwards.
ListView {
    id: view
    objectName: "pageListView"

    property var pages: []
    // Hands a page what the window shares with it; called once per page.
    property var preparePage: function(page) {}

    interactive: false
    orientation: ListView.Horizontal
    clip: true
    highlightMoveDuration: 0
    highlightRangeMode: ListView.StrictlyEnforceRange
    cacheBuffer: 100000
    reuseItems: false
    model: pages

    readonly property string currentTitle: currentIndex >= 0 && currentIndex < pages.length
                                           ? pages[currentIndex].title : ""

    function indexOfTitle(title) {
        for (var i = 0; i < pages.length; ++i) if (pages[i].title === title) return i
        return -1
    }

    // Makes the page with that title current and hands it the properties
    // (at once, or when it has been made).
    function setPage(title, properties) {
        var index = indexOfTitle(title)
        if (index < 0) return
        currentIndex = index
        positionViewAtIndex(index, ListView.Beginning)
        var holder = itemAtIndex(index)
        if (holder) holder.apply(properties || {})
    }

    // The page with that title, or null while it is not made.
    function pageItem(title) {
        var index = indexOfTitle(title)
        if (index < 0) return null
        var holder = itemAtIndex(index)
        return holder ? holder.page : null
    }

    delegate: Item {
        id: holder
        required property var modelData
        required property int index
        property bool used: false
        readonly property bool current: ListView.isCurrentItem
        onCurrentChanged: if (current) used = true
        Component.onCompleted: if (current) used = true
        readonly property alias page: loader.item
        property var pending: ({})

        function apply(properties) {
            used = true
            if (loader.status !== Loader.Ready) {
                for (var name in properties) pending[name] = properties[name]
                return
            }
            for (var key in properties) {
                if (loader.item.hasOwnProperty(key)) loader.item[key] = properties[key]
            }
        }
        width: view.width
        height: view.height
        Loader {
            id: loader
            anchors.fill: parent
            active: holder.used
            asynchronous: true
            source: holder.modelData.url
            onLoaded: {
                view.preparePage(item)
                var properties = holder.pending
                holder.pending = ({})
                holder.apply(properties)
            }
        }
    }
}
