import QtQuick
import QtTest
import Controller 1.0
import "qrc:/Resources"

// The applications page against the fake catalogue: sections, the card's
// parts by status, progress texts, the install, open, update and remove
// flows, and dialogs that must not outlive their card.
TavimoTestCase {
    id: testCase
    name: "Applications"

    property var page: null
    property var popup: null

    Component {
        id: hostComponent
        PageHost {}
    }

    function row(values) {
        var result = {
            displayName: "Display Tuner", description: "Tunes the display.",
            currentVersion: "", latestVersion: "2.0.0",
            status: ApplicationInfoEnum.NotInstalled, iconPath: "qrc:/Resources/images/monitor.svg",
            type: ApplicationInfoEnum.MonitorSeries, itemStatus: ApplicationInfoEnum.Install,
            downloadProgress: 0, isSupportAllMonitors: false
        }
        for (var key in values)
            result[key] = values[key]
        return result
    }

    function makePage(rows, width) {
        Controller.applicationModule.applicationListModel.fakeSetRows(rows)
        popup = hostComponent.createObject(null)
        page = popup.createPage("ApplicationsPage", {
            width: width === undefined ? 1067 : width, height: 800, confirmPage: popup.popup })
        verify(page !== null)
        waitForRendering(popup.contentItem)
        return page
    }

    function tearDown() {
        if (popup) popup.popup.close()
        if (page) page.destroy()
        if (popup) popup.destroy()
        page = null
        popup = null
        wait(0)
    }

    // A card whose icon cannot be had shows the placeholder in its place.
    function test_cardIconPlaceholder_data() {
        return [
            { tag: "icon", icon: "qrc:/Resources/images/monitor.svg", placeholder: false },
            { tag: "no icon", icon: "", placeholder: true },
            { tag: "missing file", icon: "file:///nonexistent/icon.png", placeholder: true,
              warning: /Cannot open/ },
            { tag: "broken file", icon: Qt.resolvedUrl("tst_applications.qml"), placeholder: true,
              warning: /Error decoding|Unsupported image format/ }
        ]
    }

    function test_cardIconPlaceholder(data) {
        if (data.warning !== undefined)
            ignoreWarning(data.warning)
        popup = hostComponent.createObject(null)
        var card = popup.createPage("ApplicationListItem", {
            width: 318, height: 224, displayName: "Display Tuner", iconPath: data.icon })
        verify(card !== null)
        var icon = findChild(card, "cardIcon")
        var placeholder = findChild(card, "cardIconPlaceholder")
        verify(placeholder !== null, "no placeholder")
        tryVerify(function() { return icon.status !== Image.Loading }, 5000)
        tryCompare(placeholder, "visible", data.placeholder)
        compare(icon.status === Image.Ready, !data.placeholder)
        if (data.placeholder) {
            tryCompare(placeholder, "status", Image.Ready)
            compare(placeholder.x, icon.x)
            compare(placeholder.y, icon.y)
            compare(placeholder.width, icon.width)
        }
        card.destroy()
        Controller.fakeTakeWarnings()
    }

    function section(name) {
        var found = findChild(page, name)
        verify(found !== null, name)
        return found
    }

    function card(sectionName, row) {
        var cell = section(sectionName).cellAt(row)
        verify(cell !== null)
        return cell.card
    }

    function applicationCalls() {
        return takeCalls().filter(function(call) {
            return /^applicationModule\.(download|open|uninstall)/.test(call)
        })
    }

    // Which sections list the one row, for each type, status and selection.
    function test_typeAndStatusOverTheSections_data() {
        var I = ApplicationInfoEnum
        var all = 1 | 2 | 4
        return [
            { tag: "type 3 installed", type: I.Applications, status: I.UpdateToDate, target: all,
              shown: ["installedSection", "monitorSeriesSection", "utilitiesSection"] },
            { tag: "type 3 not installed", type: I.Applications, status: I.NotInstalled, target: all,
              shown: ["monitorSeriesSection", "utilitiesSection"] },
            { tag: "type 1 installed, no latest", type: I.MonitorSeries, status: I.NoLatest,
              target: all, shown: ["installedSection", "monitorSeriesSection"] },
            { tag: "type 2 with a new version", type: I.Utilities, status: I.HasNewVersion,
              target: all, shown: ["installedSection", "utilitiesSection"] },
            { tag: "type 2, only the Monitor section", type: I.Utilities, status: I.UpdateToDate,
              target: 2, shown: [] },
            { tag: "type 3, only the Utilities section", type: I.Applications, status: I.NotInstalled,
              target: 4, shown: ["utilitiesSection"] },
            { tag: "monitor: supports all", type: I.MonitorSeries, status: I.NotInstalled, target: 8,
              all: true, support: I.NotSupport, shown: ["supportForMonitorSection"] },
            { tag: "monitor: latest supports", type: I.Utilities, status: I.NotInstalled, target: 8,
              all: false, support: I.LatestSupport, shown: ["supportForMonitorSection"] },
            { tag: "monitor: installed supports", type: I.Utilities, status: I.UpdateToDate,
              target: 8, all: false, support: I.CurrentInstalledSupport,
              shown: ["supportForMonitorSection"] },
            { tag: "monitor: not supported", type: I.MonitorSeries, status: I.UpdateToDate,
              target: 8, all: false, support: I.NotSupport, shown: [] },
        ]
    }

    function test_typeAndStatusOverTheSections(data) {
        Controller.applicationModule.fakeSetSupportStatus(0, "KW27Q",
            data.support === undefined ? ApplicationInfoEnum.NotSupport : data.support)
        makePage([row({ type: data.type, status: data.status,
                        isSupportAllMonitors: data.all === true })])
        page.currentMonitorName = "KW27Q"
        page.targetItem = data.target
        var names = ["installedSection", "monitorSeriesSection", "utilitiesSection",
                     "supportForMonitorSection"]
        var shown = []
        for (var i = 0; i < names.length; ++i) {
            var s = section(names[i])
            if (s.visible && s.shows(0))
                shown.push(names[i])
        }
        compare(shown, data.shown)
    }

    function test_supportSectionFollowsTheMonitor() {
        Controller.applicationModule.fakeSetSupportStatus(0, "KW27Q", ApplicationInfoEnum.LatestSupport)
        makePage([row({})])
        page.targetItem = 8
        page.currentMonitorName = "KW32U"
        var s = section("supportForMonitorSection")
        compare(s.title, "Support for KW32U")
        verify(!s.shows(0))
        page.currentMonitorName = "KW27Q"
        compare(s.title, "Support for KW27Q")
        verify(s.shows(0))
    }

    // The card's parts follow item status and install status alone.
    function test_statusToActionRingMenuAndBadge_data() {
        var I = ApplicationInfoEnum
        return [
            { tag: "not installed", item: I.Install, status: I.NotInstalled, action: "Install",
              busy: false, ring: false, more: true, dot: false, badge: "", update: false, remove: false },
            { tag: "up to date", item: I.Open, status: I.UpdateToDate, action: "Open",
              busy: false, ring: false, more: true, dot: false, badge: "Up to date", update: false, remove: true },
            { tag: "new version", item: I.Open, status: I.HasNewVersion, action: "Open",
              busy: false, ring: false, more: true, dot: true, badge: "New Version", update: true, remove: true },
            { tag: "no latest", item: I.Open, status: I.NoLatest, action: "Open",
              busy: false, ring: false, more: true, dot: false, badge: "", update: false, remove: true },
            { tag: "waiting for removal", item: I.Wait, status: I.UpdateToDate, action: "",
              busy: true, ring: false, more: false, dot: false, badge: "Up to date", update: false, remove: false },
            { tag: "downloading", item: I.Progress, status: I.NotInstalled, action: "",
              busy: false, ring: true, more: false, dot: false, badge: "", update: false, remove: false },
            { tag: "downloading an update", item: I.Progress, status: I.HasNewVersion, action: "",
              busy: false, ring: true, more: false, dot: false, badge: "New Version", update: true, remove: false },
        ]
    }

    function test_statusToActionRingMenuAndBadge(data) {
        makePage([row({ itemStatus: data.item, status: data.status })])
        var c = card("monitorSeriesSection", 0)
        var action = findChild(c, "actionButton")
        compare(action.visible ? action.text : "", data.action)
        compare(findChild(c, "cardBusy").visible, data.busy)
        compare(findChild(c, "cardProgress").visible, data.ring)
        var more = findChild(c, "moreOptionsButton")
        compare(more.visible, data.more)
        compare(more.visible && findChild(c, "moreOptionDot").visible, data.dot)
        var badge = findChild(c, "cardBadge")
        compare(badge.visible ? badge.text : "", data.badge)
        if (!data.more)
            return
        mouseClick(more)
        var update = c.moreOption.row("update")
        var remove = c.moreOption.row("remove")
        tryVerify(function() { return update !== null && update.visible })
        compare(update.enabled, data.update)
        compare(remove.enabled, data.remove)
        if (!data.update) {
            mouseClick(update)  // a disabled row ignores the click
            compare(popup.popup.opened, false)
        }
    }

    // The menu opens under its button and moves left only as far as needed to
    // stay inside the page.
    function test_moreOptionsStaysInsideThePage() {
        makePage([row({}), row({ displayName: "b" }), row({ displayName: "c" })])
        var checked = 0
        for (var i = 0; i < 3; ++i) {
            var c = card("monitorSeriesSection", i)
            var more = findChild(c, "moreOptionsButton")
            mouseClick(more)
            tryCompare(c.moreOption, "opened", true)
            var left = more.mapToItem(page, c.moreOption.x, 0).x
            verify(left + c.moreOption.width <= page.width, "menu " + i + " ends at " + (left + c.moreOption.width))
            if (more.mapToItem(page, 0, 0).x + c.moreOption.width <= page.width - 8)
                compare(c.moreOption.x, 0)
            else
                ++checked
            compare(c.moreOption.y, more.height + 4)
            c.moreOption.close()
            tryCompare(c.moreOption, "opened", false)
        }
        verify(checked > 0, "the last column's menu had to move")
    }

    function test_progressTextAtTheRoundingEdges_data() {
        return [
            { tag: "0", progress: 0, text: "0%" },
            { tag: "0.01", progress: 0.01, text: "1%" },
            { tag: "0.29", progress: 0.29, text: "29%" },
            { tag: "0.57", progress: 0.57, text: "57%" },
            { tag: "0.995", progress: 0.995, text: "99%" },
            { tag: "0.999", progress: 0.999, text: "99%" },
            { tag: "0.9999999", progress: 0.9999999, text: "99%" },
            { tag: "1", progress: 1, text: "100%" },
            { tag: "above 1", progress: 1.5, text: "100%" },
            { tag: "below 0", progress: -0.2, text: "0%" },
        ]
    }

    function test_progressTextAtTheRoundingEdges(data) {
        makePage([row({ itemStatus: ApplicationInfoEnum.Progress, downloadProgress: data.progress })])
        compare(findChild(card("monitorSeriesSection", 0), "cardProgress").text, data.text)
    }

    function test_progressFollowsTheRow() {
        makePage([row({ itemStatus: ApplicationInfoEnum.Progress, downloadProgress: 0.1 })])
        var ring = findChild(card("monitorSeriesSection", 0), "cardProgress")
        Controller.applicationModule.applicationListModel.fakeSetRow(0, { downloadProgress: 0.42 })
        compare(ring.text, "42%")
        tryCompare(ring, "shownAngle", ring.angle)
        fuzzyCompare(ring.angle, 0.42 * 360, 0.001)
    }

    function test_cardSizes_data() {
        return [
            { tag: "1067", width: 1067, installedCell: 488, installedColumns: 2, cell: 342, columns: 3 },
            { tag: "1621", width: 1621, installedCell: 526.6667, installedColumns: 3,
              cell: 395.1920, columns: 4 },
            { tag: "narrow 400", width: 400, installedCell: 488, installedColumns: 1,
              cell: 277.9583, columns: 1 },
            { tag: "narrower than a cell", width: 200, installedCell: 488, installedColumns: 1,
              cell: 258.7554, columns: 1 },
        ]
    }

    function test_cardSizes(data) {
        makePage([row({ type: ApplicationInfoEnum.Applications, status: ApplicationInfoEnum.UpdateToDate })],
                 data.width)
        var installed = section("installedSection")
        var monitor = section("monitorSeriesSection")
        fuzzyCompare(installed.cellWidth, data.installedCell, 0.001)
        compare(installed.columns, data.installedColumns)
        fuzzyCompare(monitor.cellWidth, data.cell, 0.001)
        compare(monitor.columns, data.columns)
        var small = card("installedSection", 0)
        fuzzyCompare(small.width, data.installedCell - 24, 0.001)
        compare(small.height, 155)
        compare(installed.cellAt(0).height, 171)
        compare(findChild(small, "cardDescription").visible, false)
        var large = card("monitorSeriesSection", 0)
        fuzzyCompare(large.width, data.cell - 24, 0.001)
        compare(large.height, 224)
        compare(monitor.cellAt(0).height, 240)
        compare(findChild(large, "cardDescription").visible, true)
    }

    // Each flow, from the card's button to the module's call.
    function test_flows_data() {
        var I = ApplicationInfoEnum
        var name = "Display Tuner"
        return [
            { tag: "install with a supported monitor", item: I.Install, status: I.NotInstalled,
              connected: true, start: "action", dialog: "", calls: ["applicationModule.downloadApplicationByIndex(1)"] },
            { tag: "install without the monitor, Yes", item: I.Install, status: I.NotInstalled,
              start: "action", dialog: "ConfirmPage", title: name,
              text: "You don’t have the monitor, do you want to install?", answer: "confirmYes",
              calls: ["applicationModule.downloadApplicationByIndex(1)"] },
            { tag: "install without the monitor, Later", item: I.Install, status: I.NotInstalled,
              start: "action", dialog: "ConfirmPage", title: name,
              text: "You don’t have the monitor, do you want to install?", answer: "confirmLater", calls: [] },
            { tag: "open", item: I.Open, status: I.UpdateToDate, start: "action", dialog: "",
              calls: ["applicationModule.openApplicationByIndex(1)"] },
            { tag: "open, forced by the server", item: I.Open, status: I.HasNewVersion,
              force: I.NeedUpdateBecauseOfRemote, start: "action", dialog: "ForceUpdatePage", title: name,
              text: "Thank you for using Tavimo. To ensure comprehensive support, please follow the prompts to update the relevant apps.",
              answer: "forceUpdateConfirm", calls: ["applicationModule.downloadApplicationByIndex(1)"] },
            { tag: "open, forced by a new monitor", item: I.Open, status: I.HasNewVersion,
              force: I.NeedUpdateBecauseOfNewMonitor, start: "action", dialog: "ForceUpdatePage", title: name,
              text: "You have connected a new monitor. Please update the app to receive complete service and support.",
              answer: "forceUpdateConfirm", calls: ["applicationModule.downloadApplicationByIndex(1)"] },
            { tag: "open, forced by an old version, closed", item: I.Open, status: I.HasNewVersion,
              force: I.NeedUpdateBecauseOfOldVersion, start: "action", dialog: "ForceUpdatePage", title: name,
              text: "Thank you for using Quennet Tavimo  for the first time. To ensure comprehensive support, please follow the prompts to update the relevant apps.",
              answer: "closeCross", calls: [] },
            { tag: "update from the menu", item: I.Open, status: I.HasNewVersion, start: "moreOptionUpdate",
              dialog: "ConfirmPage", title: "New version is available",
              text: "There is a newer version of the \"Display Tuner\" available.Would you like to download and install the update?",
              answer: "confirmYes", calls: ["applicationModule.downloadApplicationByIndex(1)"] },
            { tag: "remove from the menu", item: I.Open, status: I.UpdateToDate, start: "moreOptionRemove",
              dialog: "ConfirmPage", title: name, text: "Are you sure you want to remove this App",
              answer: "confirmYes", calls: ["applicationModule.uninstallApplicationByIndex(1)"] },
            { tag: "remove from the menu, Later", item: I.Open, status: I.UpdateToDate,
              start: "moreOptionRemove", dialog: "ConfirmPage", title: name,
              text: "Are you sure you want to remove this App", answer: "confirmLater", calls: [] },
        ]
    }

    function test_flows(data) {
        Controller.applicationModule.fakeSetSupportMonitorConnected(1, data.connected === true)
        if (data.force !== undefined)
            Controller.applicationModule.fakeSetForceUpdateStatus(1, data.force)
        makePage([row({ displayName: "Other", type: ApplicationInfoEnum.Utilities }),
                  row({ itemStatus: data.item, status: data.status })])
        var c = card("monitorSeriesSection", 1)
        takeCalls()
        if (data.start === "action") {
            mouseClick(findChild(c, "actionButton"))
        } else {
            mouseClick(findChild(c, "moreOptionsButton"))
            var entry = c.moreOption.row(data.start === "moreOptionUpdate" ? "update" : "remove")
            tryVerify(function() { return entry.visible })
            mouseClick(entry)
        }
        if (data.dialog === "") {
            compare(popup.popup.opened, false)
            compare(applicationCalls(), data.calls)
            return
        }
        tryCompare(popup.popup, "opened", true)
        var dialog = popup.popup.content
        verify(String(popup.popup.source).endsWith(data.dialog + ".qml"), String(popup.popup.source))
        compare(dialog.currentTarget, c)
        compare(String(dialog.icon), c.iconPath)
        compare(findChild(dialog, "dialogTitle").text, data.title)
        compare(findChild(dialog, "dialogText").text, data.text)
        compare(applicationCalls(), [])
        mouseClick(findChild(dialog, data.answer))
        tryCompare(popup.popup, "opened", false)
        compare(applicationCalls(), data.calls)
    }

    // Two cards connected to one dialog: only the card it names acts.
    function test_twoCardsSharingADialog() {
        makePage([row({ itemStatus: ApplicationInfoEnum.Open, status: ApplicationInfoEnum.UpdateToDate }),
                  row({ displayName: "Game Boost", itemStatus: ApplicationInfoEnum.Open,
                        status: ApplicationInfoEnum.HasNewVersion })])
        var first = card("monitorSeriesSection", 0)
        var second = card("monitorSeriesSection", 1)
        first.askRemove()
        var dialog = popup.popup.content
        second.pendingAction = "download"
        dialog.confirmed.connect(second, second.handleConfirmed)
        takeCalls()
        mouseClick(findChild(dialog, "confirmYes"))
        compare(applicationCalls(), ["applicationModule.uninstallApplicationByIndex(0)"])

        second.askUpdate()
        dialog = popup.popup.content
        dialog.confirmed.connect(first, first.handleConfirmed)
        first.pendingAction = "uninstall"
        mouseClick(findChild(dialog, "confirmYes"))
        compare(applicationCalls(), ["applicationModule.downloadApplicationByIndex(1)"])
    }

    // Every item under `item` whose objectName starts with `prefix`.
    function itemsNamed(item, prefix, found) {
        found = found || []
        var children = item.children
        for (var i = 0; i < children.length; ++i) {
            if (String(children[i].objectName).indexOf(prefix) === 0)
                found.push(children[i])
            itemsNamed(children[i], prefix, found)
        }
        return found
    }

    // A large catalogue makes only the cards in sight and a margin around
    // them, and scrolling down the page meets every row of each section, in
    // catalogue order.
    function test_largeCatalogueMakesOnlyTheCardsInSight() {
        var rows = []
        var expected = { Monitor: [], Utilities: [] }
        for (var i = 0; i < 300; ++i) {
            var type = 1 + i % 3
            rows.push(row({ displayName: "App " + i, type: type }))
            if (type & ApplicationInfoEnum.MonitorSeries) expected.Monitor.push("App " + i)
            if (type & ApplicationInfoEnum.Utilities) expected.Utilities.push("App " + i)
        }
        makePage(rows)
        var most = itemsNamed(page, "card_").length
        verify(most > 0 && most <= 60, "cards made for the first sight: " + most)
        var seen = { Installed: [], Monitor: [], Utilities: [] }
        var view = findChild(page, "applicationsView")
        verify(view !== null)
        for (var step = 0; step < 1000; ++step) {
            view.forceLayout()
            var cards = itemsNamed(page, "card_")
            most = Math.max(most, cards.length)
            var inSight = itemsNamed(view, "cell_").filter(function(cell) {
                var y = cell.mapToItem(view, 0, 0).y
                return cell.visible && y + cell.height > 0 && y < view.height
            }).map(function(cell) {
                var at = cell.mapToItem(view, 0, 0)
                return { y: at.y, x: at.x, section: cell.objectName.split("_")[1],
                         name: cell.card.displayName }
            }).sort(function(a, b) { return a.y - b.y || a.x - b.x })
            for (var c = 0; c < inSight.length; ++c) {
                var list = seen[inSight[c].section]
                if (list.indexOf(inSight[c].name) < 0)
                    list.push(inSight[c].name)
            }
            var end = view.originY + view.contentHeight + view.bottomMargin - view.height
            if (view.contentY >= end)
                break
            view.contentY = Math.min(end, view.contentY + view.height / 2)
        }
        verify(most > 0 && most <= 60, "cards made at once: " + most)
        compare(seen.Installed, [])
        compare(seen.Monitor, expected.Monitor)
        compare(seen.Utilities, expected.Utilities)

        // A reload (a model reset) keeps the page where it was scrolled to.
        view.positionViewAtIndex(40, ListView.Beginning)
        var top = view.indexAt(0, view.contentY + 1)
        compare(top, 40)
        Controller.applicationModule.applicationListModel.fakeSetRows(rows)
        tryVerify(function() { return view.indexAt(0, view.contentY + 1) === top }, 2000,
                  "line " + top + " at the top again")
    }

    // A reload resets the model: a dialog still open would act on whatever row
    // now has its index. It closes, and a late "Yes" does nothing.
    function test_dialogGoesWithItsCard_data() {
        return [
            { tag: "model reset", change: "reset", closed: true },
            { tag: "card removed with its page", change: "destroy", closed: true },
            { tag: "row changed in place", change: "row", closed: false },
        ]
    }

    function test_dialogGoesWithItsCard(data) {
        var rows = [row({ itemStatus: ApplicationInfoEnum.Open, status: ApplicationInfoEnum.UpdateToDate }),
                    row({ displayName: "Game Boost", itemStatus: ApplicationInfoEnum.Open,
                          status: ApplicationInfoEnum.UpdateToDate })]
        makePage(rows)
        card("monitorSeriesSection", 1).askRemove()
        tryCompare(popup.popup, "opened", true)
        var dialog = popup.popup.content
        var model = Controller.applicationModule.applicationListModel
        if (data.change === "reset") {
            model.fakeSetRows([rows[1], rows[0]])
        } else if (data.change === "destroy") {
            page.destroy()
            page = null
            wait(0)
        } else {
            model.fakeSetRow(1, { description: "Changed." })
        }
        tryCompare(popup.popup, "opened", !data.closed)
        takeCalls()
        dialog.confirmed()  // a late confirmation
        compare(applicationCalls(), data.closed ? [] : ["applicationModule.uninstallApplicationByIndex(1)"])
    }
}
