// The applications page's lines over a list model: which rows each section
// lists, how they break into lines, and that every change leaves the same
// lines as a model built afresh, without a reset.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardItemModel>

#include "applications/CApplicationInfoEnum.h"
#include "applications/CApplicationListModel.h"
#include "applications/CApplicationPageModel.h"

namespace {

using E = CApplicationInfoEnum;
using P = CApplicationPageModel;

// Answers the support of a monitor as the application module does, from a
// table set by the test, and counts the questions.
class SupportAnswers : public QObject {
  Q_OBJECT
 public:
  Q_INVOKABLE int getApplicationSupportMonitorStatusByIndex(int kIndex, QString kModelName) const {
    ++asked;
    return statuses.value(QString::number(kIndex) + "/" + kModelName, E::NotSupport);
  }
  QHash<QString, int> statuses;
  mutable int asked = 0;
};

struct Row {
  int type;
  int status;
  bool supportsAll = false;
};

class PageModelTest : public ::testing::Test {
 protected:
  void setRows(const std::vector<Row>& rows) {
    source.clear();
    source.setItemRoleNames(CApplicationListModel(nullptr).roleNames());
    for (const Row& row : rows) {
      auto* item = new QStandardItem;
      item->setData(row.type, E::TypeRole);
      item->setData(row.status, E::StatusRole);
      item->setData(row.supportsAll, E::IsSupportAllMonitors);
      item->setData(QStringLiteral("name"), E::DisplayNameRole);
      source.appendRow(item);
    }
  }

  void setUp(P& model, int target, int columns, const QString& monitor = {}) {
    model.setApplicationModule(&answers);
    model.setMonitorName(monitor);
    model.setTargetItem(target);
    model.setInstalledColumns(std::max(1, columns - 1));
    model.setColumns(columns);
    model.setSourceModel(&source);
  }

  // "T<section>" for a title, "<section>:<rows>" for a line of cards.
  static QStringList lines(const P& model) {
    QStringList text;
    for (int i = 0; i < model.rowCount(); ++i) {
      const QModelIndex at = model.index(i);
      const int section = model.data(at, P::SectionRole).toInt();
      if (model.data(at, P::KindRole).toInt() == P::TitleLine) {
        text << QStringLiteral("T%1").arg(section);
        continue;
      }
      QStringList rows;
      for (const QVariant& row : model.data(at, P::RowsRole).toList()) rows << row.toString();
      text << QStringLiteral("%1:%2").arg(section).arg(rows.join(','));
    }
    return text;
  }

  QStandardItemModel source;
  SupportAnswers answers;
};

struct LayoutCase {
  const char* name;
  int target;
  int columns;
  QStringList expected;
};

class PageLayoutTest : public PageModelTest, public ::testing::WithParamInterface<LayoutCase> {};

// Rows: 0 type 3 installed, 1 type 1, 2 type 2 installed, 3 type 3, 4 type 1
// installed and supporting all monitors; KW27Q is supported by row 3 only.
TEST_P(PageLayoutTest, SectionsListTheirRowsInLinesOfTheirColumns) {
  const LayoutCase& c = GetParam();
  setRows({{E::Applications, E::UpdateToDate},
           {E::MonitorSeries, E::NotInstalled},
           {E::Utilities, E::HasNewVersion},
           {E::Applications, E::NotInstalled},
           {E::MonitorSeries, E::NoLatest, true}});
  answers.statuses.insert("3/KW27Q", E::LatestSupport);
  P model;
  setUp(model, c.target, c.columns, "KW27Q");
  EXPECT_EQ(lines(model), c.expected);
}

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Cases, PageLayoutTest,
    ::testing::Values(
        LayoutCase{"InstalledInTwoColumnsTheOthersInThree", 7, 3,
                   {"T1", "1:0,2", "1:4", "T2", "2:0,1,3", "2:4", "T4", "4:0,2,3"}},
        LayoutCase{"OneColumn", 6, 1,
                   {"T2", "2:0", "2:1", "2:3", "2:4", "T4", "4:0", "4:2", "4:3"}},
        LayoutCase{"Monitor", 8, 4, {"T8", "8:3,4"}},
        LayoutCase{"UtilitiesOnly", 4, 4, {"T4", "4:0,2,3"}},
        LayoutCase{"InstalledAndMonitor", 1 | 8, 4, {"T1", "1:0,2,4", "T8", "8:3,4"}},
        LayoutCase{"NothingSelected", 0, 4, {}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// Every change of a row, the selection, the monitor or the columns leaves the
// lines a fresh model makes, by insertions, removals and changes in place.
TEST_F(PageModelTest, EveryChangeGivesTheLinesOfAFreshModelWithoutAReset) {
  std::vector<Row> rows;
  for (int i = 0; i < 23; ++i) {
    rows.push_back({i % 3 + 1, i % 4 == 0 ? E::UpdateToDate : E::NotInstalled});
  }
  setRows(rows);
  answers.statuses.insert("5/KW27Q", E::LatestSupport);
  answers.statuses.insert("6/KW32U", E::CurrentInstalledSupport);
  P model;
  setUp(model, 7, 3, "KW27Q");
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  const auto check = [&](const char* step) {
    P fresh;
    setUp(fresh, model.targetItem(), model.columns(), model.monitorName());
    fresh.setInstalledColumns(model.installedColumns());
    EXPECT_EQ(lines(model), lines(fresh)) << step;
  };
  source.item(1)->setData(E::UpdateToDate, E::StatusRole);  // installed: into "Installed"
  check("installed");
  source.item(0)->setData(E::NotInstalled, E::StatusRole);  // removed: out of "Installed"
  check("removed");
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  source.item(5)->setData(QStringLiteral("other"), E::DisplayNameRole);
  ASSERT_EQ(changed.count(), 2) << "row 5 shows under Monitor and Utilities";
  EXPECT_EQ(changed.at(0).at(2).value<QList<int>>(), QList<int>{P::CardsRole});
  check("renamed");
  model.setColumns(4);
  check("wider");
  model.setInstalledColumns(1);
  check("installed narrower");
  model.setTargetItem(8);
  check("monitor");
  model.setMonitorName("KW32U");
  check("other monitor");
  source.item(9)->setData(true, E::IsSupportAllMonitors);
  check("supports all");
  model.setTargetItem(2 | 4);
  check("two sections");
  EXPECT_EQ(resets.count(), 0);

  setRows({{E::Utilities, E::NotInstalled}});  // a reload resets
  EXPECT_GT(resets.count(), 0);
  check("reloaded");
}

// Support is asked of the module for every row when the monitor's section
// comes into view or its monitor changes, and for a row when it changes.
TEST_F(PageModelTest, SupportIsAskedForEachRowOnlyWhileTheMonitorSectionShows) {
  setRows({{E::MonitorSeries, E::NotInstalled}, {E::Utilities, E::NotInstalled}});
  answers.statuses.insert("1/KW27Q", E::LatestSupport);
  P model;
  setUp(model, 7, 3, "KW27Q");
  EXPECT_EQ(answers.asked, 0);
  EXPECT_FALSE(model.contains(P::SupportForMonitor, 1));
  model.setTargetItem(8);
  EXPECT_EQ(answers.asked, 2);
  EXPECT_TRUE(model.contains(P::SupportForMonitor, 1));
  EXPECT_FALSE(model.contains(P::SupportForMonitor, 0));
  EXPECT_EQ(model.lineOf(P::SupportForMonitor, 1), 1);
  model.setMonitorName("KW32U");
  EXPECT_EQ(answers.asked, 4);
  EXPECT_FALSE(model.contains(P::SupportForMonitor, 1));
  answers.statuses.insert("0/KW32U", E::CurrentInstalledSupport);
  source.item(0)->setData(E::UpdateToDate, E::StatusRole);
  EXPECT_EQ(answers.asked, 5);
  EXPECT_EQ(model.sectionRows(P::SupportForMonitor), QVariantList{0});
}

}  // namespace

#include "tst_pagemodel.moc"
