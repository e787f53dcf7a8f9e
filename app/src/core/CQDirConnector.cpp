#include "core/CQDirConnector.h"

CQDirConnector::CQDirConnector() : dir_(QString()) {}
CQDirConnector::~CQDirConnector() = default;

bool CQDirConnector::mkpath(const QString& path) { return dir_.mkpath(path); }
void CQDirConnector::setPath(const QString& path) { dir_.setPath(path); }
