import QtQuick

// The catalogue as cards in sections.
Rectangle {
    id: page
    color: "#f2f2f2"

    // Sections, as bit flags of targetItem.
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
}
