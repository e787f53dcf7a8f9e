import QtQuick

// Titles, pages and menu entries of the window.
QtObject {
    readonly property string applicationsTitle: qsTr("Applications")
    readonly property string monitorTitle: qsTr("Monitor")
    readonly property string utilitiesTitle: qsTr("Utilities")
    readonly property string exploreTitle: qsTr("Explore")
    readonly property string settingsTitle: qsTr("Settings")
    readonly property string installedTitle: qsTr("Installed")

    readonly property string applicationsStem: "Applications"
    readonly property string exploreStem: "Explore"
    readonly property string settingsStem: "Settings"

    readonly property string startPage: applicationsTitle

    function pageUrl(stem) {
        return ResourcesPath.resources + stem + ResourcesPath.pageSuffix
    }

    // The pages, in order: title and address.
    readonly property var pageList: [
        { title: applicationsTitle, url: pageUrl(applicationsStem) },
        { title: exploreTitle, url: pageUrl(exploreStem) },
        { title: settingsTitle, url: pageUrl(settingsStem) }
    ]

    // The menu, in order. Sections are those of the applications page.
    readonly property var menuList: [
        {
            title: applicationsTitle, page: applicationsTitle, expandable: true,
            icon: ResourcesPath.menuApplications, checkedIcon: ResourcesPath.menuApplicationsChecked,
            sections: ApplicationsPage.MonitorSeries | ApplicationsPage.Utilities
                      | ApplicationsPage.Installed,
            subItems: [
                { title: monitorTitle, sections: ApplicationsPage.MonitorSeries },
                { title: utilitiesTitle, sections: ApplicationsPage.Utilities }
            ]
        },
        {
            title: exploreTitle, page: exploreTitle, expandable: false,
            icon: ResourcesPath.menuExplore, checkedIcon: ResourcesPath.menuExploreChecked,
            sections: ApplicationsPage.Others, subItems: []
        }
    ]
}
