#include "applications/CApplicationPageModel.h"

#include <QDebug>
#include <QQmlEngine>

#include <algorithm>
#include <iterator>

#include "applications/CApplicationInfoEnum.h"

namespace {

struct SectionRule {
  int flag;
  int type;
  bool installedOnly;
  bool monitorFilter;
};

// In display order.
constexpr SectionRule kSections[] = {
    {CApplicationPageModel::Installed, CApplicationInfoEnum::Applications, true, false},
    {CApplicationPageModel::MonitorSeries, CApplicationInfoEnum::MonitorSeries, false, false},
    {CApplicationPageModel::Utilities, CApplicationInfoEnum::Utilities, false, false},
    {CApplicationPageModel::SupportForMonitor, CApplicationInfoEnum::Applications, false, true},
};

int sectionIndexOf(int flag) {
  for (int i = 0; i < static_cast<int>(std::size(kSections)); ++i) {
    if (kSections[i].flag == flag) return i;
  }
  return -1;
}

const char kSupportSignature[] = "getApplicationSupportMonitorStatusByIndex(int,QString)";

}  // namespace

CApplicationPageModel::CApplicationPageModel(QObject* parent) : QAbstractListModel(parent) {}

CApplicationPageModel::~CApplicationPageModel() = default;

void CApplicationPageModel::registerQmlType(const char* uri) {
  qmlRegisterType<CApplicationPageModel>(uri, 1, 0, "ApplicationPageModel");
}

int CApplicationPageModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant CApplicationPageModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return QVariant();
  const Line& line = lines_[static_cast<size_t>(index.row())];
  switch (role) {
    case KindRole:
      return line.title ? TitleLine : CardLine;
    case SectionRole:
      return kSections[line.section].flag;
    case RowsRole: {
      QVariantList rows;
      rows.reserve(static_cast<int>(line.rows.size()));
      for (int row : line.rows) rows.append(row);
      return rows;
    }
    case CardsRole: {
      QVariantList cards;
      cards.reserve(static_cast<int>(line.rows.size()));
      for (int row : line.rows) cards.append(cardValues(row));
      return cards;
    }
    default:
      return QVariant();
  }
}

QHash<int, QByteArray> CApplicationPageModel::roleNames() const {
  return {{KindRole, "kind"}, {SectionRole, "section"}, {RowsRole, "rows"}, {CardsRole, "cards"}};
}

QVariantMap CApplicationPageModel::cardValues(int row) const {
  QVariantMap values;
  values.insert(QStringLiteral("row"), row);
  if (!source_) return values;
  const QModelIndex index = source_->index(row, 0);
  for (auto it = sourceRoles_.constBegin(); it != sourceRoles_.constEnd(); ++it) {
    values.insert(QString::fromUtf8(it.value()), source_->data(index, it.key()));
  }
  return values;
}

void CApplicationPageModel::setSourceModel(QAbstractItemModel* model) {
  if (source_ == model) return;
  for (const auto& connection : sourceConnections_) disconnect(connection);
  sourceConnections_.clear();
  source_ = model;
  sourceRoles_.clear();
  typeRole_ = statusRole_ = supportAllRole_ = -1;
  if (source_) {
    sourceRoles_ = source_->roleNames();
    typeRole_ = sourceRoles_.key("type", -1);
    statusRole_ = sourceRoles_.key("status", -1);
    supportAllRole_ = sourceRoles_.key("isSupportAllMonitors", -1);
    if (typeRole_ < 0 || statusRole_ < 0 || supportAllRole_ < 0) {
      qWarning() << "[ CApplicationPageModel::setSourceModel ]"
                 << "Model without the roles type, status and isSupportAllMonitors";
    }
    connectSource();
  }
  resetFromSource();
  emit sourceModelChanged();
}

void CApplicationPageModel::connectSource() {
  QAbstractItemModel* model = source_;
  sourceConnections_.push_back(connect(model, &QAbstractItemModel::dataChanged, this,
                                       &CApplicationPageModel::handleDataChanged));
  // The catalogue only ever resets; any other change of its shape is taken
  // the same way.
  const auto reset = [this] { resetFromSource(); };
  sourceConnections_.push_back(connect(model, &QAbstractItemModel::modelReset, this, reset));
  sourceConnections_.push_back(connect(model, &QAbstractItemModel::rowsInserted, this, reset));
  sourceConnections_.push_back(connect(model, &QAbstractItemModel::rowsRemoved, this, reset));
  sourceConnections_.push_back(connect(model, &QAbstractItemModel::rowsMoved, this, reset));
  sourceConnections_.push_back(connect(model, &QAbstractItemModel::layoutChanged, this, reset));
  sourceConnections_.push_back(connect(model, &QObject::destroyed, this, [this] {
    for (const auto& connection : sourceConnections_) disconnect(connection);
    sourceConnections_.clear();
    resetFromSource();
  }));
}

void CApplicationPageModel::setApplicationModule(QObject* module) {
  if (module_ == module) return;
  module_ = module;
  supportMethod_ = QMetaMethod();
  if (module_) {
    const int at = module_->metaObject()->indexOfMethod(kSupportSignature);
    if (at >= 0) {
      supportMethod_ = module_->metaObject()->method(at);
    } else {
      qWarning() << "[ CApplicationPageModel::setApplicationModule ]"
                 << "Module without" << kSupportSignature;
    }
  }
  if (targetItem_ & SupportForMonitor) {
    computeMembers(true);
    relayout();
  }
  emit applicationModuleChanged();
}

void CApplicationPageModel::setTargetItem(int target) {
  if (targetItem_ == target) return;
  const bool supportWasShown = (targetItem_ & SupportForMonitor) != 0;
  targetItem_ = target;
  computeMembers(!supportWasShown && (targetItem_ & SupportForMonitor));
  relayout();
  emit targetItemChanged();
}

void CApplicationPageModel::setMonitorName(const QString& name) {
  if (monitorName_ == name) return;
  monitorName_ = name;
  if (targetItem_ & SupportForMonitor) {
    computeMembers(true);
    relayout();
  }
  emit monitorNameChanged();
}

void CApplicationPageModel::setInstalledColumns(int count) {
  count = std::max(1, count);
  if (installedColumns_ == count) return;
  installedColumns_ = count;
  relayout();
  emit installedColumnsChanged();
}

void CApplicationPageModel::setColumns(int count) {
  count = std::max(1, count);
  if (columns_ == count) return;
  columns_ = count;
  relayout();
  emit columnsChanged();
}

int CApplicationPageModel::columnsOf(int sectionIndex) const {
  return kSections[sectionIndex].installedOnly ? installedColumns_ : columns_;
}

int CApplicationPageModel::supportStatusOf(int row) const {
  int status = CApplicationInfoEnum::NotSupport;
  if (module_ && supportMethod_.isValid()) {
    supportMethod_.invoke(module_.data(), Qt::DirectConnection, Q_RETURN_ARG(int, status),
                          Q_ARG(int, row), Q_ARG(QString, monitorName_));
  }
  return status;
}

bool CApplicationPageModel::belongs(int sectionIndex, int row) const {
  const SectionRule& rule = kSections[sectionIndex];
  const QModelIndex index = source_->index(row, 0);
  if ((source_->data(index, typeRole_).toInt() & rule.type) == 0) return false;
  if (rule.installedOnly &&
      source_->data(index, statusRole_).toInt() == CApplicationInfoEnum::NotInstalled) {
    return false;
  }
  if (rule.monitorFilter && !source_->data(index, supportAllRole_).toBool()) {
    const size_t at = static_cast<size_t>(row);
    return at < support_.size() && support_[at] != CApplicationInfoEnum::NotSupport;
  }
  return true;
}

void CApplicationPageModel::computeMembers(bool askSupport) {
  const int count = source_ ? source_->rowCount() : 0;
  const bool supportShown = (targetItem_ & SupportForMonitor) != 0;
  if (!supportShown) {
    support_.clear();
  } else if (askSupport || static_cast<int>(support_.size()) != count) {
    support_.assign(static_cast<size_t>(count), CApplicationInfoEnum::NotSupport);
    for (int row = 0; row < count; ++row) support_[static_cast<size_t>(row)] = supportStatusOf(row);
  }
  for (int s = 0; s < kSectionCount; ++s) {
    std::vector<int>& members = members_[static_cast<size_t>(s)];
    members.clear();
    if ((kSections[s].flag & targetItem_) == 0) continue;
    for (int row = 0; row < count; ++row) {
      if (belongs(s, row)) members.push_back(row);
    }
  }
}

std::vector<CApplicationPageModel::Line> CApplicationPageModel::buildLines() const {
  std::vector<Line> lines;
  for (int s = 0; s < kSectionCount; ++s) {
    if ((kSections[s].flag & targetItem_) == 0) continue;
    Line title;
    title.section = s;
    lines.push_back(title);
    const std::vector<int>& members = members_[static_cast<size_t>(s)];
    const size_t columns = static_cast<size_t>(columnsOf(s));
    for (size_t first = 0; first < members.size(); first += columns) {
      Line cards;
      cards.section = s;
      cards.title = false;
      const size_t end = std::min(members.size(), first + columns);
      cards.rows.assign(members.begin() + static_cast<std::ptrdiff_t>(first),
                        members.begin() + static_cast<std::ptrdiff_t>(end));
      lines.push_back(std::move(cards));
    }
  }
  return lines;
}

void CApplicationPageModel::resetFromSource() {
  beginResetModel();
  computeMembers(true);
  lines_ = buildLines();
  endResetModel();
}

void CApplicationPageModel::relayout() {
  std::vector<Line> next = buildLines();
  const size_t oldCount = lines_.size();
  const size_t newCount = next.size();
  size_t prefix = 0;
  while (prefix < oldCount && prefix < newCount && lines_[prefix] == next[prefix]) ++prefix;
  size_t suffix = 0;
  while (suffix < oldCount - prefix && suffix < newCount - prefix &&
         lines_[oldCount - 1 - suffix] == next[newCount - 1 - suffix]) {
    ++suffix;
  }
  const size_t oldMiddle = oldCount - prefix - suffix;
  const size_t newMiddle = newCount - prefix - suffix;
  const size_t changed = std::min(oldMiddle, newMiddle);
  // Lines that stay in place are changed there, so that the view keeps their
  // delegates; only the difference in number is inserted or removed.
  if (changed > 0) {
    for (size_t i = prefix; i < prefix + changed; ++i) lines_[i] = next[i];
    emit dataChanged(index(static_cast<int>(prefix)),
                     index(static_cast<int>(prefix + changed - 1)));
  }
  const size_t at = prefix + changed;
  if (newMiddle > oldMiddle) {
    beginInsertRows(QModelIndex(), static_cast<int>(at),
                    static_cast<int>(at + newMiddle - oldMiddle - 1));
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                  next.begin() + static_cast<std::ptrdiff_t>(at),
                  next.begin() + static_cast<std::ptrdiff_t>(prefix + newMiddle));
    endInsertRows();
  } else if (oldMiddle > newMiddle) {
    beginRemoveRows(QModelIndex(), static_cast<int>(at),
                    static_cast<int>(at + oldMiddle - newMiddle - 1));
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                 lines_.begin() + static_cast<std::ptrdiff_t>(prefix + oldMiddle));
    endRemoveRows();
  }
}

void CApplicationPageModel::handleDataChanged(const QModelIndex& topLeft,
                                              const QModelIndex& bottomRight) {
  if (!source_ || !topLeft.isValid() || !bottomRight.isValid()) return;
  const int count = source_->rowCount();
  const int first = std::max(0, topLeft.row());
  const int last = std::min(count - 1, bottomRight.row());
  bool moved = false;
  for (int row = first; row <= last; ++row) {
    // A changed installed version may change the support of the monitor.
    if (!support_.empty() && static_cast<size_t>(row) < support_.size()) {
      support_[static_cast<size_t>(row)] = supportStatusOf(row);
    }
    for (int s = 0; s < kSectionCount && !moved; ++s) {
      if ((kSections[s].flag & targetItem_) == 0) continue;
      const std::vector<int>& members = members_[static_cast<size_t>(s)];
      const bool listed = std::binary_search(members.begin(), members.end(), row);
      if (listed != belongs(s, row)) moved = true;
    }
  }
  if (moved) {
    computeMembers(false);
    relayout();
  }
  // Lines whose rows stayed where they were show the new values in place.
  for (int s = 0; s < kSectionCount; ++s) {
    if ((kSections[s].flag & targetItem_) == 0) continue;
    const std::vector<int>& members = members_[static_cast<size_t>(s)];
    const auto begin = std::lower_bound(members.begin(), members.end(), first);
    const auto end = std::upper_bound(members.begin(), members.end(), last);
    if (begin == end) continue;
    const int columns = columnsOf(s);
    const int base = firstLineOf(s) + 1;
    const int from = base + static_cast<int>(begin - members.begin()) / columns;
    const int to = base + static_cast<int>(end - members.begin() - 1) / columns;
    emit dataChanged(index(from), index(to), {CardsRole});
  }
}

int CApplicationPageModel::firstLineOf(int sectionIndex) const {
  int line = 0;
  for (int s = 0; s < sectionIndex; ++s) {
    if ((kSections[s].flag & targetItem_) == 0) continue;
    const int members = static_cast<int>(members_[static_cast<size_t>(s)].size());
    const int columns = columnsOf(s);
    line += 1 + (members + columns - 1) / columns;
  }
  return line;
}

bool CApplicationPageModel::contains(int section, int sourceRow) const {
  const int s = sectionIndexOf(section);
  if (s < 0) return false;
  const std::vector<int>& members = members_[static_cast<size_t>(s)];
  return std::binary_search(members.begin(), members.end(), sourceRow);
}

int CApplicationPageModel::lineOf(int section, int sourceRow) const {
  const int s = sectionIndexOf(section);
  if (s < 0 || (kSections[s].flag & targetItem_) == 0) return -1;
  const std::vector<int>& members = members_[static_cast<size_t>(s)];
  const auto found = std::lower_bound(members.begin(), members.end(), sourceRow);
  if (found == members.end() || *found != sourceRow) return -1;
  return firstLineOf(s) + 1 + static_cast<int>(found - members.begin()) / columnsOf(s);
}

QVariantList CApplicationPageModel::sectionRows(int section) const {
  QVariantList rows;
  const int s = sectionIndexOf(section);
  if (s < 0) return rows;
  for (int row : members_[static_cast<size_t>(s)]) rows.append(row);
  return rows;
}
