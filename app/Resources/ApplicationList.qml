import QtQuick

// One section of the applications page: its title, card sizes and columns.
// Its title and its cards are lines of the page's one list view, which makes
// only the lines in sight; the page model decides which rows belong (type,
// installed, supported monitor). cellAt finds the cell of a row while its
// line is made.
QtObject {
    id: section

    property Item page: null
    property int sectionItem: 0
    property string title: ""
    property string sectionName: ""
    property bool showDescription: true
    property real cellWidth: 342
    property real cellHeight: 240
    property real cardHeight: 224

    readonly property bool visible: page !== null && (sectionItem & page.targetItem) !== 0
    // As many columns as whole cells fit, and never none.
    readonly property int columns: Math.max(1, Math.floor((page ? page.width : 0) / cellWidth))

    // Whether the section lists the row.
    function shows(row) { return page !== null && page.lines.contains(sectionItem, row) }
    // The cell of a row (its `card`), or null while its line is out of sight.
    function cellAt(row) { return page ? page.cellAt(sectionItem, row) : null }
}
