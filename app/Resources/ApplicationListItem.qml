import QtQuick
import QtQuick.Controls.Basic
import Controller 1.0
import "ProgressText.js" as ProgressText

// One application card: icon, name, version, update badge, description, the
// more-options menu and the action its item status offers. Every action goes
// to the application module with the card's row. A dialog this card opened is
// acted on only while it still names this card (several cards share it).
Rectangle {
    id: card

    readonly property bool isApplicationCard: true
    readonly property alias moreOption: moreOption
    property Item page: null
    property int row: -1
    property string displayName: ""
    property string description: ""
    property string latestVersion: ""
    property int status: ApplicationInfoEnum.NotInstalled
    property string iconPath: ""
    property int itemStatus: ApplicationInfoEnum.Install
    property real downloadProgress: 0
    property bool showDescription: true

    // What the confirmation of this card's dialog does: "download" or "uninstall".
    property string pendingAction: ""

    readonly property bool actionOffered: itemStatus === ApplicationInfoEnum.Install
                                          || itemStatus === ApplicationInfoEnum.Open
    readonly property bool highlighted: cardHover.hovered || actionButton.hovered
                                        || moreButton.hovered

    objectName: "card_" + displayName
    radius: 16
    color: "#FFFFFF"
    border.width: 1
    border.color: highlighted ? "#DB0025" : "#CECECE"

    HoverHandler { id: cardHover }

    function install() {
        var module = Controller.applicationModule
        if (module.getIsApplicationSupportMonitorConnected(row)) {
            module.downloadApplicationByIndex(row)
            return
        }
        openDialog(ResourcesPath.confirmPage, "download", displayName,
                   qsTr("You don’t have the monitor, do you want to install?"))
    }

    function open() {
        var module = Controller.applicationModule
        var text = ""
        switch (module.getApplicationForceUpdateStatus(row)) {
        case ApplicationInfoEnum.NeedUpdateBecauseOfRemote:
            text = qsTr("Thank you for using Tavimo. To ensure comprehensive support, please follow the prompts to update the relevant apps.")
            break
        case ApplicationInfoEnum.NeedUpdateBecauseOfNewMonitor:
            text = qsTr("You have connected a new monitor. Please update the app to receive complete service and support.")
            break
        case ApplicationInfoEnum.NeedUpdateBecauseOfOldVersion:
            text = qsTr("Thank you for using Quennet Tavimo  for the first time. To ensure comprehensive support, please follow the prompts to update the relevant apps.")
            break
        default:
            module.openApplicationByIndex(row)
            return
        }
        openDialog(ResourcesPath.forceUpdatePage, "download", displayName, text)
    }

    function askUpdate() {
        openDialog(ResourcesPath.confirmPage, "download", qsTr("New version is available"),
                   qsTr("There is a newer version of the \"%1\" available.Would you like to download and install the update?").arg(displayName))
    }

    function askRemove() {
        openDialog(ResourcesPath.confirmPage, "uninstall", displayName,
                   qsTr("Are you sure you want to remove this App"))
    }

    function openDialog(url, action, title, text) {
        if (!page)
            return
        var dialog = page.prepareCardDialog(url, card)
        if (!dialog)
            return
        pendingAction = action
        dialog.title = title
        dialog.text = text
        dialog.confirmed.connect(card, card.handleConfirmed)
        page.showCardDialog()
    }

    function handleConfirmed() {
        var dialog = page ? page.currentDialog() : null
        if (!dialog || dialog.currentTarget !== card)
            return
        dialog.currentTarget = null
        var module = Controller.applicationModule
        if (pendingAction === "uninstall")
            module.uninstallApplicationByIndex(row)
        else if (pendingAction === "download")
            module.downloadApplicationByIndex(row)
        pendingAction = ""
    }

    Component.onDestruction: {
        if (page)
            page.closeDialogOf(card)
    }

    Image {
        id: icon
        objectName: "cardIcon"
        x: 24
        y: 24
        width: 61
        height: 61
        source: card.iconPath
        sourceSize: Qt.size(122, 122)
        fillMode: Image.PreserveAspectFit
        asynchronous: true
    }
    // A missing or broken icon shows the placeholder that posts show.
    Image {
        objectName: "cardIconPlaceholder"
        anchors.fill: icon
        visible: icon.status === Image.Error || icon.status === Image.Null
        source: ResourcesPath.imagePlaceholder
        sourceSize: Qt.size(122, 122)
        fillMode: Image.PreserveAspectFit
        asynchronous: true
    }

    Column {
        id: heading
        anchors.left: icon.right
        anchors.leftMargin: 16
        anchors.right: moreButton.left
        anchors.rightMargin: 8
        y: 24
        spacing: 6

        Text {
            objectName: "cardName"
            textFormat: Text.PlainText
            width: parent.width
            text: card.displayName
            font.pixelSize: 16
            font.bold: true
            color: "#000000"
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Row {
            spacing: 8
            Text {
                objectName: "cardVersion"
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: card.latestVersion
                font.pixelSize: 14
                color: "#6F6F6F"
            }
            UpdateHint {
                objectName: "cardBadge"
                anchors.verticalCenter: parent.verticalCenter
                status: card.status
            }
        }
    }

    Text {
        objectName: "cardDescription"
        textFormat: Text.PlainText
        visible: card.showDescription
        anchors.top: icon.bottom
        anchors.topMargin: 16
        anchors.left: parent.left
        anchors.leftMargin: 24
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.bottom: actionArea.top
        anchors.bottomMargin: 8
        text: card.description
        font.pixelSize: 14
        color: "#6F6F6F"
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        clip: true
    }

    AbstractButton {
        id: moreButton
        objectName: "moreOptionsButton"
        visible: card.actionOffered
        anchors.right: parent.right
        anchors.rightMargin: 16
        y: 20
        width: 32
        height: 32
        hoverEnabled: true
        background: Rectangle {
            radius: 8
            color: moreButton.hovered ? "#F2F2F2" : "transparent"
        }
        contentItem: Item {
            Image {
                anchors.centerIn: parent
                width: 24
                height: 24
                source: ResourcesPath.moreOptions
                sourceSize: Qt.size(48, 48)
            }
            Rectangle {
                objectName: "moreOptionDot"
                visible: card.status === ApplicationInfoEnum.HasNewVersion
                x: parent.width - 10
                y: 4
                width: 6
                height: 6
                radius: 3
                color: "#DB0025"
            }
        }
        onClicked: moreOption.open()
        onVisibleChanged: if (!visible) moreOption.close()

        MoreOption {
            id: moreOption
            boundary: card.page
            updateEnabled: card.status === ApplicationInfoEnum.HasNewVersion
            removeEnabled: card.itemStatus === ApplicationInfoEnum.Open
            onUpdateClicked: card.askUpdate()
            onRemoveClicked: card.askRemove()
        }
    }

    Item {
        id: actionArea
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20
        width: 95
        height: 32

        ApplicationButton {
            id: actionButton
            objectName: "actionButton"
            anchors.right: parent.right
            visible: card.actionOffered
            text: card.itemStatus === ApplicationInfoEnum.Open ? qsTr("Open") : qsTr("Install")
            onClicked: {
                if (card.itemStatus === ApplicationInfoEnum.Open)
                    card.open()
                else
                    card.install()
            }
        }
        CustomedBusyIndicator {
            objectName: "cardBusy"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            visible: card.itemStatus === ApplicationInfoEnum.Wait
        }
        CustomedProgress {
            objectName: "cardProgress"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: card.itemStatus === ApplicationInfoEnum.Progress
            progress: card.downloadProgress
        }
    }
}
