#include "core/CQTemporaryDirConnector.h"

CQTemporaryDirConnector::CQTemporaryDirConnector() = default;
CQTemporaryDirConnector::~CQTemporaryDirConnector() = default;

bool CQTemporaryDirConnector::isValid() { return dir_.isValid(); }
void CQTemporaryDirConnector::setAutoRemove(bool autoRemove) { dir_.setAutoRemove(autoRemove); }
QString CQTemporaryDirConnector::path() { return dir_.path(); }
