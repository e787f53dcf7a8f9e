#pragma once
// The applications page as one flat list of lines, for a view that makes only
// the lines in sight: each shown section gives a title line and then lines of
// up to `columns` cards (source rows, in catalogue order). Derived from the
// application list model, the sections shown (`targetItem`, bit flags), their
// filters (installed rows; rows supporting `monitorName`) and the column
// counts. A changed source row updates its lines in place; a changed section
// member, monitor, selection or column count moves only the lines that
// differ; a source reset resets. Main thread only.
//
// A row belongs to a section when its type shares a bit with the section's
// type; "Installed" takes rows that are installed, "SupportForMonitor" rows
// that support all monitors or whose support status for `monitorName`, as the
// application module's invokable getApplicationSupportMonitorStatusByIndex
// (int, QString) answers it, is not NotSupport.

#include <QAbstractListModel>
#include <QHash>
#include <QMetaMethod>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <array>
#include <vector>

class CApplicationPageModel : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(QAbstractItemModel* sourceModel READ sourceModel WRITE setSourceModel NOTIFY
                 sourceModelChanged)
  Q_PROPERTY(QObject* applicationModule READ applicationModule WRITE setApplicationModule NOTIFY
                 applicationModuleChanged)
  Q_PROPERTY(int targetItem READ targetItem WRITE setTargetItem NOTIFY targetItemChanged)
  Q_PROPERTY(QString monitorName READ monitorName WRITE setMonitorName NOTIFY monitorNameChanged)
  Q_PROPERTY(int installedColumns READ installedColumns WRITE setInstalledColumns NOTIFY
                 installedColumnsChanged)
  Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged)

 public:
  // The page's sections, as bit flags, in display order.
  enum Section { Installed = 1, MonitorSeries = 2, Utilities = 4, SupportForMonitor = 8 };
  Q_ENUM(Section)
  enum LineKind { TitleLine = 0, CardLine = 1 };
  Q_ENUM(LineKind)
  // kind: LineKind; section: Section; rows: the source rows of a card line
  // (empty for a title); cards: one map per row (role name -> value, plus
  // "row").
  enum Roles { KindRole = Qt::UserRole + 1, SectionRole, RowsRole, CardsRole };

  explicit CApplicationPageModel(QObject* parent = nullptr);
  ~CApplicationPageModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  QAbstractItemModel* sourceModel() const { return source_; }
  void setSourceModel(QAbstractItemModel* model);
  QObject* applicationModule() const { return module_; }
  void setApplicationModule(QObject* module);
  int targetItem() const { return targetItem_; }
  void setTargetItem(int target);
  QString monitorName() const { return monitorName_; }
  void setMonitorName(const QString& name);
  int installedColumns() const { return installedColumns_; }
  void setInstalledColumns(int count);
  int columns() const { return columns_; }
  void setColumns(int count);

  // Whether the section is shown and lists the source row.
  Q_INVOKABLE bool contains(int section, int sourceRow) const;
  // The line that shows the source row in the section, or -1.
  Q_INVOKABLE int lineOf(int section, int sourceRow) const;
  // The source rows the section lists, in order (empty when not shown).
  Q_INVOKABLE QVariantList sectionRows(int section) const;

  static void registerQmlType(const char* uri);

 signals:
  void sourceModelChanged();
  void applicationModuleChanged();
  void targetItemChanged();
  void monitorNameChanged();
  void installedColumnsChanged();
  void columnsChanged();

 private:
  static constexpr int kSectionCount = 4;
  struct Line {
    int section = 0;
    bool title = true;
    std::vector<int> rows;
    bool operator==(const Line& other) const {
      return section == other.section && title == other.title && rows == other.rows;
    }
  };

  void connectSource();
  void resetFromSource();
  // Membership of every section, recomputed; support statuses are asked
  // again when `askSupport`.
  void computeMembers(bool askSupport);
  bool belongs(int sectionIndex, int row) const;
  int supportStatusOf(int row) const;
  std::vector<Line> buildLines() const;
  // Brings the lines to what the members and columns give now, moving only
  // the lines that differ.
  void relayout();
  void handleDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
  QVariantMap cardValues(int row) const;
  int columnsOf(int sectionIndex) const;
  int firstLineOf(int sectionIndex) const;

  QPointer<QAbstractItemModel> source_;
  QPointer<QObject> module_;
  QMetaMethod supportMethod_;
  int targetItem_ = Installed | MonitorSeries | Utilities;
  QString monitorName_;
  int installedColumns_ = 1;
  int columns_ = 1;

  // Role numbers of the source model, by name.
  int typeRole_ = -1;
  int statusRole_ = -1;
  int supportAllRole_ = -1;
  QHash<int, QByteArray> sourceRoles_;

  std::vector<int> support_;  // per source row, while SupportForMonitor is shown
  std::array<std::vector<int>, kSectionCount> members_;  // ascending source rows
  std::vector<Line> lines_;
  std::vector<QMetaObject::Connection> sourceConnections_;
};
