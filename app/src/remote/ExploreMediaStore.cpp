#include "remote/ExploreMediaStore.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include "local/AtomicFileWrite.h"
#include "net/CurlTransfer.h"

ExploreMediaStore::ExploreMediaStore(QString kFolder) : folder_(std::move(kFolder)) {}

ExploreMediaStore::~ExploreMediaStore() = default;

// The file name is made from a digest of the address, never from its text, so
// a server cannot steer where the copy goes; only a short plain extension is
// kept, for the back end's format guess.
QString ExploreMediaStore::pathFor(const QString& kUrl) const {
  const QByteArray digest =
      QCryptographicHash::hash(kUrl.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
  static const QRegularExpression kPlainExtension(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
  QString extension = QFileInfo(QUrl(kUrl).path()).suffix();
  if (!kPlainExtension.match(extension).hasMatch()) extension = QStringLiteral("bin");
  return folder_ + "/" + QString::fromLatin1(digest) + "." + extension.toLower();
}

QString ExploreMediaStore::copiedUrlFor(const QString& kUrl) {
  // A copy is written whole under a temporary name and then renamed, so a
  // file at the path is a finished copy.
  const QString path = pathFor(kUrl);
  const QFileInfo existing(path);
  if (existing.isFile() && existing.size() > 0) return QUrl::fromLocalFile(path).toString();
  return QString();
}

QString ExploreMediaStore::localUrlFor(const QString& kUrl, const std::atomic<bool>* kStop) {
  const QUrl url(kUrl);
  if (!url.isValid() || url.scheme().compare("https", Qt::CaseInsensitive) != 0 ||
      url.host().isEmpty()) {
    qWarning() << "[ ExploreMediaStore::localUrlFor ]"
               << "Not an https address, not fetched:" << kUrl;
    return QString();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  const QString copied = copiedUrlFor(kUrl);
  if (!copied.isEmpty()) return copied;

  const QString path = pathFor(kUrl);
  CurlTransferRequest request;
  request.url = kUrl.toUtf8();
  request.maxBodyBytes = kMaximumBytes;
  request.limits.totalTimeSeconds = kMaximumSeconds;
  if (kStop != nullptr) {
    request.progress = [kStop](int64_t, int64_t) { return !kStop->load(); };
  }
  const CurlTransferResult result = performCurlTransfer(request);
  if (!result.ok() || result.body.isEmpty()) {
    qWarning() << "[ ExploreMediaStore::localUrlFor ]"
               << "Fail to fetch media:" << kUrl << result.httpStatus << result.curlError;
    return QString();
  }
  if (!QDir().mkpath(folder_)) {
    qWarning() << "[ ExploreMediaStore::localUrlFor ]" << "Cannot create folder:" << folder_;
    return QString();
  }
  QString error;
  if (!writeFileAtomically(path, result.body, &error)) {
    qWarning() << "[ ExploreMediaStore::localUrlFor ]" << "Cannot write media:" << path << error;
    return QString();
  }
  return QUrl::fromLocalFile(path).toString();
}

ExploreVideoCopyTask::ExploreVideoCopyTask(std::shared_ptr<ExploreMediaStore> kStore, QString kUrl)
    : store_(std::move(kStore)), url_(std::move(kUrl)) {}

void ExploreVideoCopyTask::runTask() {
  if (isStopRequested()) return;  // abandoned before it began
  if (!store_ || store_->localUrlFor(url_, stopRequestedFlag()).isEmpty()) {
    qWarning() << "[ ExploreVideoCopyTask::runTask ]" << "Video left out, no local copy:" << url_;
  }
}
