import QtQuick
import Controller 1.0

// One section of the applications page: its title over a grid of cards, one
// cell per row of the list model that belongs here. A row belongs when its
// type shares a bit with targetType (so type 3 shows under both 1 and 2),
// and, as the section asks, when it is installed or supports the monitor.
Column {
    id: section

    property Item page: null
    property int sectionItem: 0
    property string title: ""
    property string sectionName: ""
    property int targetType: 0
    property bool installedOnly: false
    property bool showDescription: true
    property bool monitorFilter: false
    property string monitorName: ""
    property real cellWidth: 342
    property real cellHeight: 240
    property real cardHeight: 224

    // As many columns as whole cells fit, and never none.
    readonly property int columns: Math.max(1, Math.floor(width / cellWidth))
    // The cell of a row (its `card`, `shown`), or null.
    function cellAt(row) { return cards.itemAt(row) }

    width: parent ? parent.width : 0
    visible: page !== null && (sectionItem & page.targetItem) !== 0

    Text {
        objectName: "section_" + section.sectionName
        text: section.title
        textFormat: Text.PlainText
        font.pixelSize: 18
        font.bold: true
        color: "#000000"
        leftPadding: 24
        topPadding: 16
        bottomPadding: 16
    }

    Grid {
        columns: section.columns

        Repeater {
            id: cards
            model: section.page ? section.page.listModel : null

            delegate: Item {
                id: cell

                required property int index
                required property string displayName
                required property string description
                required property string latestVersion
                required property int status
                required property string iconPath
                required property int type
                required property int itemStatus
                required property real downloadProgress
                required property bool isSupportAllMonitors

                // Support of the selected monitor, asked when the card is made
                // and again when the monitor or the installed version changes.
                property int supportStatus: ApplicationInfoEnum.NotSupport
                readonly property bool shown: (type & section.targetType) !== 0
                    && (!section.installedOnly || status !== ApplicationInfoEnum.NotInstalled)
                    && (!section.monitorFilter || isSupportAllMonitors
                        || supportStatus !== ApplicationInfoEnum.NotSupport)
                readonly property alias card: card

                function refreshSupport() {
                    if (section.monitorFilter && Controller.applicationModule)
                        supportStatus = Controller.applicationModule
                            .getApplicationSupportMonitorStatusByIndex(index, section.monitorName)
                }

                visible: shown
                width: section.cellWidth
                height: section.cellHeight
                onStatusChanged: refreshSupport()
                Component.onCompleted: refreshSupport()

                Connections {
                    target: section
                    function onMonitorNameChanged() { cell.refreshSupport() }
                }

                ApplicationListItem {
                    id: card
                    x: 24
                    width: section.cellWidth - 24
                    height: section.cardHeight
                    page: section.page
                    row: cell.index
                    displayName: cell.displayName
                    description: cell.description
                    latestVersion: cell.latestVersion
                    status: cell.status
                    iconPath: cell.iconPath
                    itemStatus: cell.itemStatus
                    downloadProgress: cell.downloadProgress
                    showDescription: section.showDescription
                }
            }
        }
    }
}
