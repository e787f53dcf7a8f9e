// End to end: the real Tavimo window on an X server of its own (Xvfb), a copy
// of the sample desk and the sample catalogue server. Input comes through the
// preloaded driver (ui_driver.cpp) as window-system mouse events; every page,
// section and popup is saved as a screenshot into build/screenshots (or
// TAVIMO_SCREENSHOT_DIR), and the outcomes are read from the desk, its
// journal, the configuration and the server's request log.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <memory>

#include "../core/TavimoRun.h"
#include "UiDriverClient.h"
#include "platform/desk.h"
#include "platform/testing/testenv.h"

namespace {

using platform::Json;

QString binDir() { return QString::fromStdString(platform::testing::binDir()); }

QString screenshotDir() {
  QString dir = qEnvironmentVariable("TAVIMO_SCREENSHOT_DIR");
  if (dir.isEmpty()) dir = QDir(binDir() + "/../screenshots").absolutePath();
  QDir().mkpath(dir);
  return dir;
}

// What waits call while they poll: the running program's output is read, so
// that a chatty program never blocks on a full pipe.
std::function<void()> gDrain;

bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 20000) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > timeoutMs) return false;
    if (gDrain) gDrain();
    QThread::msleep(50);
  }
  return true;
}

// One X server of the test's own.
class Xvfb {
 public:
  // The server picks a free display itself (-displayfd) and names it on its
  // output, so tests that start servers at the same time never share one.
  Xvfb(int width, int height) {
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start("Xvfb", {"-displayfd", "1", "-screen", "0",
                            QStringLiteral("%1x%2x24").arg(width).arg(height), "-nolisten", "tcp"});
    QByteArray named;
    ready_ = process_.waitForStarted(5000) && waitUntil([&] {
               process_.waitForReadyRead(50);
               named += process_.readAllStandardOutput();
               if (!named.contains('\n')) return false;
               bool number = false;
               display_ = named.trimmed().toInt(&number);
               return number;
             }, 10000);
  }
  ~Xvfb() {
    process_.terminate();
    if (!process_.waitForFinished(3000)) process_.kill();
    process_.waitForFinished(2000);
  }
  bool ready() const { return ready_; }
  QString display() const { return QStringLiteral(":%1").arg(display_); }

 private:
  QProcess process_;
  int display_ = -1;
  bool ready_ = false;
};

// The sample catalogue server in a state folder of the test's own; it can be
// stopped and started again on the same address (same folder, same port).
class Catalogue {
 public:
  explicit Catalogue(const QString& stateDir, const QString& overlay = {})
      : stateDir_(stateDir), overlay_(overlay) {}
  ~Catalogue() { stop(); }

  bool start() {
    QStringList arguments = {QStringLiteral(TAVIMO_SOURCE_DIR "/tools/catalogue_server.py"),
                             "--state-dir", stateDir_, "--detach"};
    if (port_ > 0) arguments << "--port" << QString::number(port_);
    if (!overlay_.isEmpty()) arguments << "--overlay" << overlay_;
    QProcess server;
    server.start("python3", arguments);
    if (!server.waitForFinished(30000) || server.exitCode() != 0) return false;
    url_ = QString::fromUtf8(server.readAllStandardOutput()).trimmed();
    const QRegularExpressionMatch port = QRegularExpression(":(\\d+)$").match(url_);
    if (port.hasMatch()) port_ = port.captured(1).toInt();
    running_ = !url_.isEmpty();
    return running_;
  }

  void stop() {
    if (!running_) return;
    QProcess::execute("python3", {QStringLiteral(TAVIMO_SOURCE_DIR "/tools/catalogue_server.py"),
                                  "--state-dir", stateDir_, "--stop"});
    running_ = false;
  }

  QString url() const { return url_; }
  QString ca() const { return stateDir_ + "/ca.pem"; }

  bool requested(const QString& path) const {
    QFile log(stateDir_ + "/requests.log");
    return log.open(QIODevice::ReadOnly) && QString::fromUtf8(log.readAll()).contains(path);
  }

 private:
  QString stateDir_;
  QString overlay_;
  QString url_;
  int port_ = 0;
  bool running_ = false;
};

// Tavimo with the driver preloaded, on an X display.
class Window {
 public:
  Window(const QString& home, const QString& display, const QStringList& extra)
      : driver_(home + "/ui-commands") {
    QStringList environment = {
        "QT_QPA_PLATFORM=xcb", "DISPLAY=" + display,
        "TAVIMO_ANALYTICS_HOST=127.0.0.1:9", "QT_QUICK_BACKEND=software",
        "QT_LOGGING_RULES=qt.multimedia*.debug=false"};
    run_ = std::make_unique<tavimo_test::TavimoRun>(home, environment + driver_.environment() + extra);
    gDrain = [this] { run_->drain(); };
  }
  ~Window() {
    gDrain = nullptr;
    if (run_->running()) {
      command({"quit"});
      run_->waitForExit(10000);
    }
    // No QML warning in any run of the window.
    for (const QString& warning : tavimo_test::qmlWarningsIn(run_->output())) {
      ADD_FAILURE() << "QML warning:" << warning.toStdString();
    }
    if (::testing::Test::HasFailure()) {
      std::printf("--- Tavimo's output ---\n%s\n--- desk journal ---\n", qPrintable(run_->output()));
      for (const Json& line : platform::readJournal()) std::printf("%s\n", line.dump().c_str());
    }
  }

  // One driver command; true when it succeeded, with the answer's text.
  // Words of the command, as the driver reads them (tab-separated).
  bool command(const QStringList& words, QString* answer = nullptr) {
    return driver_.command(*run_, words, answer);
  }

  QString prop(const QString& name, const QString& property) {
    QString value;
    return command({"prop", name, property}, &value) ? value : QStringLiteral("<none>");
  }

  bool visible(const QString& name) {
    QString found;
    return command({"find", name}, &found) && found.endsWith(" 1");
  }

  bool waitVisible(const QString& name, bool shown = true, int timeoutMs = 20000) {
    return waitUntil([&] { return visible(name) == shown; }, timeoutMs);
  }

  bool click(const QString& name) {
    if (!waitVisible(name)) {
      std::printf("click %s: not visible\n", qPrintable(name));
      return false;
    }
    QThread::msleep(150);  // let the popup or page finish its entrance
    QString answer;
    const bool done = command({"click", name}, &answer);
    if (!done) std::printf("click %s: %s\n", qPrintable(name), qPrintable(answer));
    return done;
  }

  bool hover(const QString& name) { return waitVisible(name) && command({"hover", name}); }

  // A screenshot of the main window (or another window by title).
  void shot(const QString& file, const QString& window = "mainWindow") {
    QThread::msleep(400);  // animations settle
    QString answer;
    EXPECT_TRUE(command({"shot", window, screenshotDir() + "/" + file + ".png"}, &answer))
        << file.toStdString() << ": " << answer.toStdString();
  }

  tavimo_test::TavimoRun& run() { return *run_; }

 private:
  tavimo_test::UiDriverClient driver_;
  std::unique_ptr<tavimo_test::TavimoRun> run_;
};

std::vector<Json> journalOf(const std::string& facility, const std::string& call,
                            const std::string& target) {
  std::vector<Json> lines;
  for (const Json& line : platform::readJournal()) {
    if (line.value("facility", "") == facility && line.value("call", "") == call &&
        line.value("target", "") == target) {
      lines.push_back(line);
    }
  }
  return lines;
}

const std::string kUninstall =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

bool hasUninstallEntry(const std::string& entry) {
  const std::shared_ptr<const Json> desk = platform::loadDesk();
  return desk && desk->contains("registry") && (*desk)["registry"].contains(kUninstall + entry);
}

class WindowEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    // A copy of the sample desk, seen by Tavimo and by this test.
    const QString desk = home.path() + "/desk.json";
    ASSERT_TRUE(QFile::copy(TAVIMO_SOURCE_DIR "/platform/desks/sample.json", desk));
    qputenv("TAVIMO_DESK", desk.toUtf8());
    // Links opened by the window land in a file instead of a browser.
    QDir().mkpath(home.path() + "/bin");
    QFile opener(home.path() + "/bin/xdg-open");
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$HOME/opened-links\"\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  void configure(const QString& url, const QJsonObject& more = {}) {
    QDir().mkpath(home.path() + "/.local/share/Tavimo");
    QJsonObject config = more;
    config["replaceDefaultRootUrl"] = url;
    QFile file(home.path() + "/.local/share/Tavimo/config.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(config).toJson());
  }

  QJsonObject storedConfig() {
    QFile file(home.path() + "/.local/share/Tavimo/config.json");
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
  }

  QStringList environment(const Catalogue& catalogue) {
    return {"TAVIMO_EXTRA_CA=" + catalogue.ca(),
            "PATH=" + home.path() + "/bin:" + qEnvironmentVariable("PATH")};
  }

  QString openedLinks() {
    QFile file(home.path() + "/opened-links");
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  // What a test of one part of the window stands on: an X server of the size
  // and the sample catalogue, with the tutorial already seen. Null (and a
  // failure) when either does not start.
  struct Stage {
    Stage(int width, int height, const QString& catalogueState)
        : x(width, height), catalogue(catalogueState) {}
    Xvfb x;
    Catalogue catalogue;
  };
  std::unique_ptr<Stage> stage(int width, int height) {
    auto made = std::make_unique<Stage>(width, height, home.path() + "/catalogue");
    if (!made->x.ready()) {
      ADD_FAILURE() << "the X server did not start";
      return nullptr;
    }
    if (!made->catalogue.start()) {
      ADD_FAILURE() << "the catalogue server did not start";
      return nullptr;
    }
    configure(made->catalogue.url(), {{"skipTutorialPage", true}});
    return made;
  }

  // Start-up: the first frame, then the applications page once the mask has gone.
  void waitForStart(Window& window) {
    ASSERT_TRUE(window.run().waitForOutput("First frame shown", 30000)) << window.run().output().toStdString();
    ASSERT_TRUE(window.run().waitForOutput("Applications page shown", 60000))
        << window.run().output().toStdString();
    const QRegularExpression figures("(First frame shown|Applications page shown) after (\\d+) ms");
    for (auto it = figures.globalMatch(window.run().output()); it.hasNext();) {
      const QRegularExpressionMatch match = it.next();
      std::printf("start-up: %s after %s ms\n", qPrintable(match.captured(1)),
                  qPrintable(match.captured(2)));
    }
  }

  QTemporaryDir home;
};

// The whole window on the sample desk, then a second start without the server.
TEST_F(WindowEndToEnd, TourOfThePagesAndPopups) {
  Xvfb x(1920, 1080);
  ASSERT_TRUE(x.ready());
  Catalogue catalogue(home.path() + "/catalogue");
  ASSERT_TRUE(catalogue.start());
  configure(catalogue.url());
  {
    Window window(home.path(), x.display(), environment(catalogue));
    waitForStart(window);

    // The tutorial at first start; Get Started stores it as seen.
    ASSERT_TRUE(window.waitVisible("tutorialCard"));
    for (int slide = 1; slide <= 4; ++slide) {
      window.shot(QStringLiteral("tutorial-%1").arg(slide));
      ASSERT_TRUE(window.click("tutorialNext"));
    }
    ASSERT_TRUE(window.waitVisible("tutorialCard", false));
    EXPECT_TRUE(waitUntil([&] { return storedConfig().value("skipTutorialPage").toBool(); }));
    window.shot("applications");

    // Sections and pages through the menu.
    const QList<QPair<QString, QString>> pages = {
        {"subMenuItem_Monitor", "applications-monitor"},
        {"subMenuItem_Utilities", "applications-utilities"},
        {"menuItem_Explore", "explore"},
        {"settingButton", "settings"},
        {"menuItem_Applications", "applications-all"}};
    for (const auto& page : pages) {
      ASSERT_TRUE(window.click(page.first)) << page.first.toStdString();
      window.shot(page.second);
    }
    EXPECT_EQ(window.prop("topArea", "path"), "Applications");

    // Install: the installer is fetched and the desk has the application.
    ASSERT_TRUE(window.click("card_GameBoost/actionButton"));
    EXPECT_TRUE(waitUntil([] { return hasUninstallEntry("GameBoost_is1"); }, 60000));
    EXPECT_TRUE(catalogue.requested("/installers/GameBoost/"));

    // Open of the installed application starts it.
    ASSERT_TRUE(window.click("card_GameBoost/actionButton"));
    EXPECT_TRUE(waitUntil([] { return !journalOf("application", "open", "GameBoost").empty(); },
                          30000));

    // Open of an application opened for the first time (no support list of
    // its installed version) asks for its update first.
    ASSERT_TRUE(window.click("card_ColorSense/actionButton"));
    if (window.waitVisible("forceUpdateConfirm", true, 5000)) {
      window.shot("dialog-open-first-time");
      EXPECT_TRUE(window.click("confirmPopup/closeCross"));
      EXPECT_TRUE(window.waitVisible("confirmPopup", false, 5000));
    } else {
      ADD_FAILURE() << "no dialog on opening ColorSense";
    }

    // Update through the more-options menu passes the silent switch.
    ASSERT_TRUE(window.click("card_Display Tuner/moreOptionsButton"));
    window.shot("more-options");
    ASSERT_TRUE(window.click("moreUpdate"));
    window.shot("dialog-update");
    ASSERT_TRUE(window.click("confirmYes"));
    EXPECT_TRUE(waitUntil([] { return !journalOf("installer", "run", "DisplayTuner").empty(); },
                          60000));
    const auto updates = journalOf("installer", "run", "DisplayTuner");
    ASSERT_FALSE(updates.empty());
    EXPECT_NE(updates.back().dump().find("/VERYSILENT"), std::string::npos) << updates.back().dump();

    // Remove App removes the entry.
    ASSERT_TRUE(window.waitVisible("card_ColorSense/moreOptionsButton"));
    ASSERT_TRUE(window.click("card_ColorSense/moreOptionsButton"));
    ASSERT_TRUE(window.click("moreRemove"));
    window.shot("dialog-remove");
    ASSERT_TRUE(window.click("confirmYes"));
    EXPECT_TRUE(waitUntil(
        [] { return !hasUninstallEntry("InstallShield_{3F2504E0-4F89-11D3-9A0C-0305E82C3301}"); },
        60000));

    // A monitor filters the applications it supports; hovering shows its
    // highlight window, which takes no input.
    ASSERT_TRUE(window.click("monitorButton_KW27Q"));
    window.shot("monitor-KW27Q");
    EXPECT_EQ(window.prop("topArea", "path"), "KW27Q");
    EXPECT_TRUE(window.visible("card_GameBoost"));
    EXPECT_FALSE(window.visible("card_PanelPilot"));
    ASSERT_TRUE(window.hover("monitorButton_KW32U"));
    QString windows;
    EXPECT_TRUE(waitUntil([&] {
      return window.command({"windows"}, &windows) && windows.contains(QRegularExpression(
                 "Tavimo monitor highlight\\|[^|]*\\|1\\|2560,0,500,500\\|1"));
    }, 5000)) << windows.toStdString();
    window.shot("highlight-KW32U", "Tavimo monitor highlight");
    if (window.hover("monitorInfo_KW32U") && window.waitVisible("monitorInfoContent", true, 5000)) {
      window.shot("monitor-information");
    } else {
      ADD_FAILURE() << "no monitor information popup";
    }
    ASSERT_TRUE(window.hover("topArea"));

    // Explore: Read Post opens the post's link.
    ASSERT_TRUE(window.click("menuItem_Explore"));
    ASSERT_TRUE(window.click("readPost_0"));
    EXPECT_TRUE(waitUntil([&] { return openedLinks().startsWith("https://"); }, 10000))
        << openedLinks().toStdString();
    window.shot("explore-posts");
    ASSERT_TRUE(window.click("menuItem_Applications"));

    // Unplugging a monitor: the mask, then one monitor fewer.
    const int monitors = window.prop("leftPanel/monitorList", "monitorCount").toInt();
    EXPECT_GE(monitors, 2);
    QProcess::execute(binDir() + "/deskctl", {"unplug", "B"});
    if (window.waitVisible("loadingMask", true, 10000)) window.shot("loading-mask");
    EXPECT_TRUE(waitUntil([&] {
      return window.prop("leftPanel/monitorList", "monitorCount").toInt() == monitors - 1;
    }, 30000));
    EXPECT_TRUE(window.waitVisible("loadingMask", false, 30000));
  }

  // Without the server: the cached catalogue, the hint, and Lost Connection
  // on Install; Try Again installs once the server is back.
  catalogue.stop();
  {
    Window window(home.path(), x.display(), environment(catalogue));
    waitForStart(window);
    ASSERT_TRUE(window.waitVisible("networkDisconnectHint"));
    window.shot("network-hint");
    ASSERT_TRUE(window.click("card_PanelPilot/actionButton"));
    if (window.waitVisible("confirmYes", true, 3000)) {
      ASSERT_TRUE(window.click("confirmYes"));
    }
    ASSERT_TRUE(window.waitVisible("connectionLostPage"));
    window.shot("lost-connection");
    ASSERT_TRUE(catalogue.start());
    ASSERT_TRUE(window.click("lostTryAgain"));
    EXPECT_TRUE(waitUntil([] { return hasUninstallEntry("PanelPilot_is1"); }, 60000));
    EXPECT_TRUE(window.waitVisible("networkDisconnectHint", false));
  }
}

// Once the pointer has been over the title-bar buttons and left, their squares
// look as before, every pixel opaque: under the OpenGL renderer (software
// OpenGL on this X server) as under the software one.
TEST_F(WindowEndToEnd, TitleBarButtonsLookAsBeforeAfterAHover) {
  const auto on = stage(1280, 800);
  ASSERT_TRUE(on);
  const QStringList buttons = {"minimizeButton", "maximizeButton", "closeButton"};
  for (const QString renderer : {QStringLiteral("opengl"), QStringLiteral("software")}) {
    SCOPED_TRACE(renderer.toStdString());
    // An empty backend is Qt's default: the OpenGL renderer the program asks for.
    QStringList extra = environment(on->catalogue);
    extra << (renderer == "software" ? QStringLiteral("QT_QUICK_BACKEND=software")
                                     : QStringLiteral("QT_QUICK_BACKEND="))
          << "QSG_INFO=1";
    Window window(home.path(), on->x.display(), extra);
    waitForStart(window);
    if (renderer == "opengl") {
      EXPECT_TRUE(window.run().output().contains("backend OpenGL")) << "not the OpenGL renderer";
    }
    const QString before = "titlebar-" + renderer + "-before";
    const QString after = "titlebar-" + renderer + "-after";
    window.shot(before);
    for (const QString& button : buttons) ASSERT_TRUE(window.hover(button)) << button.toStdString();
    ASSERT_TRUE(window.hover("titlePath"));
    EXPECT_TRUE(waitUntil([&] { return window.prop("closeButton", "hovered") == "false"; }, 5000));
    window.shot(after);
    const QImage first(screenshotDir() + "/" + before + ".png");
    const QImage second(screenshotDir() + "/" + after + ".png");
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    for (const QString& button : buttons) {
      QString found;
      ASSERT_TRUE(window.command({"find", button}, &found)) << found.toStdString();
      const QStringList geometry = found.split(' ');
      ASSERT_GE(geometry.size(), 4);
      const QRect square(qRound(geometry[0].toDouble()), qRound(geometry[1].toDouble()),
                         qRound(geometry[2].toDouble()), qRound(geometry[3].toDouble()));
      int differing = 0;
      int seeThrough = 0;
      for (int py = square.top(); py <= square.bottom(); ++py) {
        for (int px = square.left(); px <= square.right(); ++px) {
          if (first.pixel(px, py) != second.pixel(px, py)) ++differing;
          if (qAlpha(second.pixel(px, py)) != 255) ++seeThrough;
        }
      }
      EXPECT_EQ(differing, 0) << button.toStdString() << " changed after the hover";
      EXPECT_EQ(seeThrough, 0) << button.toStdString() << " shows through";
    }
  }
}

// The title area on an X server without a window manager: a double click
// maximizes and the next restores; a plain click leaves either state alone.
TEST_F(WindowEndToEnd, TitleAreaDoubleClickTogglesAndAPlainClickKeeps) {
  const auto on = stage(1280, 800);
  ASSERT_TRUE(on);
  Window window(home.path(), on->x.display(), environment(on->catalogue));
  waitForStart(window);
  const auto maximized = [&] { return window.prop("topArea", "maximized"); };
  ASSERT_EQ(maximized(), "false");
  const struct {
    const char* gesture;
    const char* after;
  } steps[] = {{"dclick", "true"}, {"click", "true"}, {"dclick", "false"}, {"click", "false"},
               {"dclick", "true"}, {"dclick", "false"}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.gesture);
    QThread::msleep(600);  // apart from the last click: no double click across steps
    ASSERT_TRUE(window.waitVisible("titlePath"));
    ASSERT_TRUE(window.command({step.gesture, "titlePath"}));
    EXPECT_TRUE(waitUntil([&] { return maximized() == step.after; }, 5000))
        << "maximized: " << maximized().toStdString() << ", expected " << step.after;
  }
}

// The minimized left panel on a screen 1000 pixels wide.
TEST_F(WindowEndToEnd, NarrowScreenShowsTheMinimizedPanel) {
  const auto on = stage(1000, 740);
  ASSERT_TRUE(on);
  Window window(home.path(), on->x.display(), environment(on->catalogue));
  waitForStart(window);
  EXPECT_EQ(window.prop("mainWindow", "width"), "1000");
  EXPECT_EQ(window.prop("leftPanel", "width"), "82");
  window.shot("narrow-panel");
}

// A forced update whose installer is missing on the server fails visibly and
// offers to try again; the page stays.
TEST_F(WindowEndToEnd, ForcedUpdateWithoutInstallerShowsUpdateFailed) {
  Xvfb x(1920, 1080);
  ASSERT_TRUE(x.ready());
  const QString overlay = home.path() + "/overlay";
  QDir().mkpath(overlay + "/official/windows");
  QFile document(overlay + "/official/windows/softwareUpdateInfo.json");
  ASSERT_TRUE(document.open(QIODevice::WriteOnly));
  document.write(
      "{\"latestVersion\": \"99.0.0\", \"forceUpdateVersion\": \"99.0.0\",\n"
      " \"installerFileUrl\": \"{{ROOT}}/installers/Tavimo/Missing.exe\"}\n");
  document.close();
  Catalogue catalogue(home.path() + "/catalogue", overlay);
  ASSERT_TRUE(catalogue.start());
  configure(catalogue.url(), {{"skipTutorialPage", true}});
  Window window(home.path(), x.display(), environment(catalogue));
  ASSERT_TRUE(window.run().waitForOutput("First frame shown", 30000));
  ASSERT_TRUE(window.waitVisible("forceUpdateTavimoPage", true, 30000));
  window.shot("force-update-tavimo");
  ASSERT_TRUE(window.click("forceUpdateButton"));
  EXPECT_TRUE(waitUntil([&] { return window.prop("forceUpdateTitle", "text") == "Update Failed"; },
                        30000));
  EXPECT_EQ(window.prop("forceUpdateButton", "text"), "Try Again");
  window.shot("force-update-failed");
  EXPECT_TRUE(window.visible("forceUpdateTavimoPage"));
}

}  // namespace
