import QtQuick
import QtQuick.Controls.Basic
import Controller 1.0

// The catalogue as cards in up to four sections. Every card of every section
// is a view of the one application list model; the left panel chooses the
// sections (targetItem) and, for a monitor, its model name.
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

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: sectionColumn.height + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: sectionColumn
            width: scroller.width

            ApplicationList {
                objectName: "installedSection"
                page: applicationsPage
                sectionItem: ApplicationsPage.Installed
                sectionName: "Installed"
                title: qsTr("Installed")
                targetType: ApplicationInfoEnum.Applications
                installedOnly: true
                showDescription: false
                cellWidth: applicationsPage.installedCellWidth
                cellHeight: 171
                cardHeight: 155
            }
            ApplicationList {
                objectName: "monitorSeriesSection"
                page: applicationsPage
                sectionItem: ApplicationsPage.MonitorSeries
                sectionName: "Monitor"
                title: qsTr("Monitor")
                targetType: ApplicationInfoEnum.MonitorSeries
                cellWidth: applicationsPage.cellWidth
                cellHeight: 240
                cardHeight: 224
            }
            ApplicationList {
                objectName: "utilitiesSection"
                page: applicationsPage
                sectionItem: ApplicationsPage.Utilities
                sectionName: "Utilities"
                title: qsTr("Utilities")
                targetType: ApplicationInfoEnum.Utilities
                cellWidth: applicationsPage.cellWidth
                cellHeight: 240
                cardHeight: 224
            }
            ApplicationList {
                objectName: "supportForMonitorSection"
                page: applicationsPage
                sectionItem: ApplicationsPage.SupportForMonitor
                sectionName: "SupportForMonitor"
                title: qsTr("Support for %1").arg(applicationsPage.currentMonitorName)
                targetType: ApplicationInfoEnum.Applications
                monitorFilter: true
                monitorName: applicationsPage.currentMonitorName
                cellWidth: applicationsPage.cellWidth
                cellHeight: 240
                cardHeight: 224
            }
        }
    }
}
