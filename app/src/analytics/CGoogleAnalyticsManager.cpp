#include "analytics/CGoogleAnalyticsManager.h"

#include <QDebug>
#include <QHash>
#include <QStringView>
#include <QTextBoundaryFinder>
#include <QVariantMap>

#include <functional>
#include <mutex>

#include "analytics/CGoogleAnalyticsEnum.h"
#include "analytics/CGoogleAnalyticsTask.h"
#include "core/CQApplicationConnector.h"
#include "core/CQDateTimeConnector.h"
#include "core/CQOperatingSystemVersionConnector.h"
#include "core/CQRandomGeneratorConnector.h"
#include "core/CThreadPoolManager.h"
#include "remote/CJsonObject.h"

namespace {

const QHash<int, QString>& eventNames() {
  static const QHash<int, QString> kNames = {
      {CGoogleAnalyticsEnum::ApplicationOpen, QStringLiteral("app_open")},
      {CGoogleAnalyticsEnum::ApplicationInstall, QStringLiteral("app_set_up")},
      {CGoogleAnalyticsEnum::ApplicationDelete, QStringLiteral("app_delete")},
      {CGoogleAnalyticsEnum::ApplicationUpdate, QStringLiteral("app_renew")},
      {CGoogleAnalyticsEnum::TavimoUse, QStringLiteral("tavimo_use_version")},
      {CGoogleAnalyticsEnum::TavimoUpdate, QStringLiteral("tavimo_update_version")},
      {CGoogleAnalyticsEnum::TavimoInstall, QStringLiteral("tavimo_install_version")},
      {CGoogleAnalyticsEnum::MonitorConnected, QStringLiteral("tavimo_connected_monitor")},
  };
  return kNames;
}

// The collector drops a parameter value longer than this many characters
// (code points), and with it the whole event.
constexpr int kMaxValueCharacters = 100;

// The longest start of `text` of at most `maxCharacters` code points that
// ends on a boundary between user-perceived characters: a surrogate pair,
// and so a UTF-8 sequence, is never split, nor a letter from its accents.
QString cutToCharacters(const QString& text, int maxCharacters) {
  if (text.size() <= maxCharacters) return text;  // UTF-16 units >= code points
  QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
  qsizetype cut = 0;
  int characters = 0;
  qsizetype previous = 0;
  for (qsizetype next = boundaries.toNextBoundary(); next > 0;
       next = boundaries.toNextBoundary()) {
    const int codePoints =
        static_cast<int>(QStringView(text).mid(previous, next - previous).toUcs4().size());
    if (characters + codePoints > maxCharacters) break;
    characters += codePoints;
    cut = next;
    previous = next;
  }
  return text.left(cut);
}

}  // namespace

class CGoogleAnalyticsManagerPrivate {
 public:
  using Builder = std::function<void(int type, const QVariantList& arguments)>;

  std::shared_ptr<CJsonObject> json;
  std::shared_ptr<CThreadPoolManager> taskOwner;
  std::shared_ptr<CGoogleAnalyticsTaskFactory> taskFactory;
  std::shared_ptr<CQRandomGeneratorConnector> random;
  std::shared_ptr<CQDateTimeConnector> dateTime;
  std::shared_ptr<CQApplicationConnector> application;
  std::shared_ptr<CQOperatingSystemVersionConnector> operatingSystem;
  QHash<int, Builder> builders;
  QString clientId;
  std::mutex mutex;

  const QString& getClientId() {
    if (clientId.isEmpty()) {
      clientId = QString::number(random->generate()) + QLatin1Char('.') +
                 QString::number(dateTime->currentSecsSinceEpoch());
    }
    return clientId;
  }

  void post(int type, QVariantMap params) {
    if (!json || !taskOwner || !taskFactory || !random || !dateTime || !operatingSystem) return;
    params.insert(QStringLiteral("date"), dateTime->currentDate());
    params.insert(QStringLiteral("OS_version"), operatingSystem->currentVersion());
    for (auto value = params.begin(); value != params.end(); ++value) {
      value.value() = cutToCharacters(value.value().toString(), kMaxValueCharacters);
    }
    QVariantMap event;
    event.insert(QStringLiteral("name"), eventNames().value(type));
    event.insert(QStringLiteral("params"), params);
    json->clear();
    json->setValue({QStringLiteral("client_id")}, getClientId());
    json->setValue({QStringLiteral("events")}, QVariantList{event});
    taskOwner->startTask(taskFactory->create(json->toJson()));
  }

  void buildApplicationEvent(int type, const QVariantList& arguments) {
    if (arguments.size() < 2) return;
    QVariantMap params;
    params.insert(QStringLiteral("app_name"), arguments.at(0).toString());
    params.insert(QStringLiteral("app_version"), arguments.at(1).toString());
    post(type, params);
  }

  void buildProgramEvent(int type, const QVariantList&) {
    QVariantMap params;
    params.insert(QStringLiteral("app_version"),
                  application ? application->applicationVersion() : QString());
    post(type, params);
  }

  void buildMonitorEvent(int type, const QVariantList& arguments) {
    if (arguments.isEmpty()) return;
    QString models;
    for (const QString& name : arguments.first().toStringList()) {
      if (!models.isEmpty()) models += QLatin1Char('_');
      models += name;
    }
    QVariantMap params;
    params.insert(QStringLiteral("monitor_model"), models);
    post(type, params);
  }
};

CGoogleAnalyticsManager::CGoogleAnalyticsManager()
    : CGoogleAnalyticsManager(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) {}

CGoogleAnalyticsManager::CGoogleAnalyticsManager(
    std::shared_ptr<CJsonObject> json, std::shared_ptr<CThreadPoolManager> taskOwner,
    std::shared_ptr<CGoogleAnalyticsTaskFactory> taskFactory,
    std::shared_ptr<CQRandomGeneratorConnector> random,
    std::shared_ptr<CQDateTimeConnector> dateTime,
    std::shared_ptr<CQApplicationConnector> application,
    std::shared_ptr<CQOperatingSystemVersionConnector> operatingSystem)
    : d_(std::make_unique<CGoogleAnalyticsManagerPrivate>()) {
  d_->json = std::move(json);
  d_->taskOwner = std::move(taskOwner);
  d_->taskFactory = std::move(taskFactory);
  d_->random = std::move(random);
  d_->dateTime = std::move(dateTime);
  d_->application = std::move(application);
  d_->operatingSystem = std::move(operatingSystem);
  CGoogleAnalyticsManagerPrivate* d = d_.get();
  const auto application_event = [d](int type, const QVariantList& arguments) {
    d->buildApplicationEvent(type, arguments);
  };
  const auto program_event = [d](int type, const QVariantList& arguments) {
    d->buildProgramEvent(type, arguments);
  };
  const auto monitor_event = [d](int type, const QVariantList& arguments) {
    d->buildMonitorEvent(type, arguments);
  };
  for (int type : {CGoogleAnalyticsEnum::ApplicationOpen, CGoogleAnalyticsEnum::ApplicationInstall,
                   CGoogleAnalyticsEnum::ApplicationDelete,
                   CGoogleAnalyticsEnum::ApplicationUpdate}) {
    d_->builders.insert(type, application_event);
  }
  for (int type : {CGoogleAnalyticsEnum::TavimoUse, CGoogleAnalyticsEnum::TavimoUpdate,
                   CGoogleAnalyticsEnum::TavimoInstall}) {
    d_->builders.insert(type, program_event);
  }
  d_->builders.insert(CGoogleAnalyticsEnum::MonitorConnected, monitor_event);
}

CGoogleAnalyticsManager::~CGoogleAnalyticsManager() = default;

void CGoogleAnalyticsManager::postEvent(const int& kType, const QVariantList& kArguments) {
  std::lock_guard<std::mutex> lock(d_->mutex);
  const auto found = d_->builders.constFind(kType);
  if (found == d_->builders.constEnd()) {
    qWarning() << "[" << "CGoogleAnalyticsManager::postEvent" << "]" << "Invalid type:" << kType;
    return;
  }
  found.value()(kType, kArguments);
}
