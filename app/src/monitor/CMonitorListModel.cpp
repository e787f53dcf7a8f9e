#include "monitor/CMonitorListModel.h"

CMonitorListModel::CMonitorListModel(QObject* parent) : QAbstractListModel(parent) {}

int CMonitorListModel::rowCount(const QModelIndex&) const { return 0; }

QVariant CMonitorListModel::data(const QModelIndex&, int) const { return {}; }

QHash<int, QByteArray> CMonitorListModel::roleNames() const { return {}; }
