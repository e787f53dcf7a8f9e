#include "applications/CApplicationListModel.h"

CApplicationListModel::CApplicationListModel(QObject* parent) : QAbstractListModel(parent) {}

int CApplicationListModel::rowCount(const QModelIndex&) const { return 0; }

QVariant CApplicationListModel::data(const QModelIndex&, int) const { return {}; }

QHash<int, QByteArray> CApplicationListModel::roleNames() const { return {}; }
