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

    // The sections of the applications page (its enumeration Item), as bit
    // flags; kept here so that the window needs no page to start.
    readonly property var sections: ({
        Installed: 1, MonitorSeries: 2, Utilities: 4, SupportForMonitor: 8, Others: 9
    })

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
            sections: sections.MonitorSeries | sections.Utilities
                      | sections.Installed,
            subItems: [
                { title: monitorTitle, sections: sections.MonitorSeries },
                { title: utilitiesTitle, sections: sections.Utilities }
            ]
        },
        {
            title: exploreTitle, page: exploreTitle, expandable: false,
            icon: ResourcesPath.menuExplore, checkedIcon: ResourcesPath.menuExploreChecked,
            sections: sections.Others, subItems: []
        }
    ]
}
