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

QString ExploreMediaStore::localUrlFor(const QString& kUrl) {
  const QUrl url(kUrl);
  if (!url.isValid() || url.scheme().compare("https", Qt::CaseInsensitive) != 0 ||
      url.host().isEmpty()) {
    qWarning() << "[ ExploreMediaStore::localUrlFor ]"
               << "Not an https address, not fetched:" << kUrl;
    return QString();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  const QString path = pathFor(kUrl);
  const QFileInfo existing(path);
  if (existing.isFile() && existing.size() > 0) return QUrl::fromLocalFile(path).toString();

  CurlTransferRequest request;
  request.url = kUrl.toUtf8();
  request.maxBodyBytes = kMaximumBytes;
  request.limits.totalTimeSeconds = kMaximumSeconds;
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
