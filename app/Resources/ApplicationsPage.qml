import QtQuick
import QtQuick.Controls.Basic
import Controller 1.0

// The catalogue as cards in up to four sections. Every card of every section
// is a view of the one application list model; the left panel chooses the
// sections (targetItem) and, for a monitor, its model name. One list view
// over the page model's lines (section titles and rows of cards) makes only
// the cards in sight and a margin around them, whatever the catalogue's size.
Item {
    id: applicationsPage
    objectName: "applicationsPage"

    // Sections, used as bit flags: a section shows when it shares a bit with
    // targetItem.
    enum Item {
        Installed = 1,
        MonitorSeries = 2,
        Utilities = 4,
        SupportForMonitor = 8,
        Others = 9
    }

    property int targetItem: ApplicationsPage.Installed | ApplicationsPage.MonitorSeries
                             | ApplicationsPage.Utilities
    property string currentMonitorName: ""
    property var confirmPage: null
    property var tutorialPage: null

    readonly property var listModel: Controller.applicationModule
                                     ? Controller.applicationModule.applicationListModel : null

    // Cells follow the page width: three 342-pixel cells at 1067 pixels.
    readonly property real installedCellWidth: Math.max(488, (width - 1067) / 3 + 342)
    readonly property real cellWidth: (width - 1067) * 53 / 552 + 342

    // The content of the shared confirmation popup, or null.
    function currentDialog() {
        return confirmPage && confirmPage.content ? confirmPage.content : null
    }

    // Loads a card's dialog afresh into the shared confirmation popup and
    // returns it, naming the card and showing its icon; null when there is no
    // popup or while the program's own forced update holds it. The card then
    // sets title and text and connects "confirmed".
    function prepareCardDialog(url, card) {
        if (!confirmPage)
            return null
        var shown = currentDialog()
        if (confirmPage.opened && shown && shown.currentTarget === undefined)
            return null
        var dialog = confirmPage.reload(url)
        if (!dialog)
            return null
        dialog.currentTarget = card
        dialog.icon = card.iconPath
        return dialog
    }

    function showCardDialog() {
        if (confirmPage)
            confirmPage.open()
    }

    // A dialog that asked for a card that is gone would act on another row:
    // it closes with its card.
    function closeDialogOf(card) {
        var dialog = currentDialog()
        if (dialog && dialog.currentTarget === card) {
            dialog.currentTarget = null
            confirmPage.close()
        }
    }

    function closeCardDialogs() {
        var dialog = currentDialog()
        if (dialog && dialog.currentTarget && dialog.currentTarget.isApplicationCard === true) {
            dialog.currentTarget = null
            confirmPage.close()
        }
    }

    Connections {
        target: applicationsPage.listModel
        ignoreUnknownSignals: true
        function onModelAboutToBeReset() { applicationsPage.closeCardDialogs() }
    }

    readonly property alias lines: lines
    readonly property alias view: view

    // The section of a page-model section flag.
    function sectionOf(flag) {
        switch (flag) {
        case ApplicationsPage.Installed: return installedSection
        case ApplicationsPage.MonitorSeries: return monitorSeriesSection
        case ApplicationsPage.Utilities: return utilitiesSection
        default: return supportForMonitorSection
        }
    }

    // The cell showing the row in the section, or null while its line is
    // out of sight.
    function cellAt(sectionItem, row) {
        var line = lines.lineOf(sectionItem, row)
        if (line < 0)
            return null
        view.forceLayout()
        var item = view.itemAtIndex(line)
        return item ? item.cellFor(row) : null
    }

    ApplicationList {
        id: installedSection
        objectName: "installedSection"
        page: applicationsPage
        sectionItem: ApplicationsPage.Installed
        sectionName: "Installed"
        title: qsTr("Installed")
        showDescription: false
        cellWidth: applicationsPage.installedCellWidth
        cellHeight: 171
        cardHeight: 155
    }
    ApplicationList {
        id: monitorSeriesSection
        objectName: "monitorSeriesSection"
        page: applicationsPage
        sectionItem: ApplicationsPage.MonitorSeries
        sectionName: "Monitor"
        title: qsTr("Monitor")
        cellWidth: applicationsPage.cellWidth
    }
    ApplicationList {
        id: utilitiesSection
        objectName: "utilitiesSection"
        page: applicationsPage
        sectionItem: ApplicationsPage.Utilities
        sectionName: "Utilities"
        title: qsTr("Utilities")
        cellWidth: applicationsPage.cellWidth
    }
    ApplicationList {
        id: supportForMonitorSection
        objectName: "supportForMonitorSection"
        page: applicationsPage
        sectionItem: ApplicationsPage.SupportForMonitor
        sectionName: "SupportForMonitor"
        title: qsTr("Support for %1").arg(applicationsPage.currentMonitorName)
        cellWidth: applicationsPage.cellWidth
    }

    // The sections as lines: titles and rows of cards.
    ApplicationPageModel {
        id: lines
        sourceModel: applicationsPage.listModel
        applicationModule: Controller.applicationModule
        targetItem: applicationsPage.targetItem
        monitorName: applicationsPage.currentMonitorName
        installedColumns: installedSection.columns
        columns: monitorSeriesSection.columns
    }

    // What a cell shows while its line catches up with a change of rows.
    readonly property var noCard: ({
        row: -1, displayName: "", description: "", latestVersion: "",
        status: ApplicationInfoEnum.NotInstalled, iconPath: "",
        itemStatus: ApplicationInfoEnum.Install, downloadProgress: 0
    })

    // A reload keeps the line at the top of the page there, as far as the
    // lines still reach (the view itself goes back to the top).
    Connections {
        target: lines
        property int kept: -1
        function onModelAboutToBeReset() { kept = view.indexAt(0, view.contentY + 1) }
        // After the view has taken the reset in.
        function onModelReset() { Qt.callLater(restore) }
        function restore() {
            if (kept > 0 && view.count > 0)
                view.positionViewAtIndex(Math.min(kept, view.count - 1), ListView.Beginning)
            kept = -1
        }
    }

    ListView {
        id: view
        objectName: "applicationsView"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        bottomMargin: 24
        // A margin of half a page above and below the lines in sight.
        cacheBuffer: Math.max(0, height / 2)
        ScrollBar.vertical: ScrollBar {}
        model: lines

        delegate: Item {
            id: line

            required property int kind
            required property int section
            required property var rows
            required property var cards
            readonly property ApplicationList sectionInfo: applicationsPage.sectionOf(section)
            readonly property bool isTitle: kind === ApplicationPageModel.TitleLine

            function cellFor(row) {
                for (var i = 0; i < cells.count; ++i) {
                    var cell = cells.itemAt(i)
                    if (cell && cell.row === row)
                        return cell
                }
                return null
            }

            width: ListView.view.width
            height: isTitle ? titleText.height : sectionInfo.cellHeight

            Text {
                id: titleText
                objectName: "section_" + line.sectionInfo.sectionName
                visible: line.isTitle
                text: line.sectionInfo.title
                textFormat: Text.PlainText
                font.pixelSize: 18
                font.bold: true
                color: "#000000"
                leftPadding: 24
                topPadding: 16
                bottomPadding: 16
            }

            Row {
                Repeater {
                    id: cells
                    // Equal rows keep their cells: a changed row only
                    // changes what its card shows.
                    model: line.rows

                    delegate: Item {
                        id: cell

                        required property int index
                        required property int modelData
                        readonly property int row: modelData
                        readonly property alias card: card
                        readonly property var values: {
                            var found = line.cards[index]
                            return found !== undefined && found.row === row ? found
                                                                            : applicationsPage.noCard
                        }

                        objectName: "cell_" + line.sectionInfo.sectionName + "_" + row
                        width: line.sectionInfo.cellWidth
                        height: line.sectionInfo.cellHeight

                        ApplicationListItem {
                            id: card
                            x: 24
                            width: line.sectionInfo.cellWidth - 24
                            height: line.sectionInfo.cardHeight
                            page: applicationsPage
                            row: cell.row
                            displayName: cell.values.displayName
                            description: cell.values.description
                            latestVersion: cell.values.latestVersion
                            status: cell.values.status
                            iconPath: cell.values.iconPath
                            itemStatus: cell.values.itemStatus
                            downloadProgress: cell.values.downloadProgress
                            showDescription: line.sectionInfo.showDescription
                        }
                    }
                }
            }
        }
    }
}
