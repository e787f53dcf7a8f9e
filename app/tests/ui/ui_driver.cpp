// Preloaded into a Tavimo process by the end-to-end run of the window: it
// reads commands from the FIFO named by TAVIMO_UI_COMMANDS, one per line with
// its words separated by tabs (names may hold blanks), and
// carries them out on the main thread with input events that go through Qt's
// window-system input path, as a user's would:
//
//   <id> find <objectName>            -> "x y width height visible"
//   <id> prop <objectName> <property> -> the property as text
//   <id> click <objectName>           (at its centre; it must be visible)
//   <id> dclick <objectName>          a double click at its centre
//   <id> hover <objectName>           (the pointer moves to its centre)
//   <id> shot <window> <file>         a PNG of the window (objectName or title)
//   <id> scroll <flickable> <pixels>  moves its content by the pixels, within its
//                                     bounds -> "contentY atEnd(0/1)"
//   <id> inview <flickable> <prefix>  the items under it whose objectName starts
//                                     with the prefix -> "made name|name|...": how
//                                     many exist, then the visible ones at least
//                                     partly in its view, top to bottom, left to right
//   <id> windows                      "title|objectName|visible|x,y,w,h|noInput" per window
//   <id> quit
//
// Each answer is one line "UI<<id> ok <text>" or "UI<<id> fail <reason>" on
// standard output. Items are found by objectName in every window's item tree
// (popups included), then among the windows' QObject children; "a/b" is the
// item b inside a (a popup's content, a window's items or an item's children).
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <fcntl.h>
#include <unistd.h>
#include <string>
#include <thread>

namespace {

QQuickItem* findItem(QQuickItem* item, const QString& name) {
  if (item == nullptr) return nullptr;
  if (item->objectName() == name) return item;
  const QList<QQuickItem*> children = item->childItems();
  for (QQuickItem* child : children) {
    if (QQuickItem* found = findItem(child, name)) return found;
  }
  return nullptr;
}

QQuickItem* rootOf(QQuickWindow* window) {
  QQuickItem* root = window->contentItem();
  while (root != nullptr && root->parentItem() != nullptr) root = root->parentItem();
  return root;
}

QQuickItem* itemOf(QObject* object) {
  if (auto* item = qobject_cast<QQuickItem*>(object)) return item;
  if (auto* window = qobject_cast<QQuickWindow*>(object)) return window->contentItem();
  // A popup: its content.
  return object ? object->property("contentItem").value<QQuickItem*>() : nullptr;
}

QObject* findNamedObject(const QString& name);

// "a/b/c": the item c inside b inside a. The visible match comes first: a
// name may be reused by a page kept out of view.
QQuickItem* findVisibleItem(const QString& path, QQuickWindow** window) {
  const QStringList names = path.split(QLatin1Char('/'));
  QList<QQuickItem*> scopes;
  if (names.size() > 1) {
    QObject* outer = findNamedObject(names.first());
    if (outer == nullptr) return nullptr;
    scopes.append(itemOf(outer));
  } else {
    for (QWindow* top : QGuiApplication::topLevelWindows()) {
      if (auto* quick = qobject_cast<QQuickWindow*>(top)) scopes.append(rootOf(quick));
    }
  }
  const QString last = names.last();
  QQuickItem* hidden = nullptr;
  for (QQuickItem* scope : scopes) {
    if (scope == nullptr) continue;
    QList<QQuickItem*> candidates;
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
      if (item->objectName() == last && item != scope) candidates.append(item);
      for (QQuickItem* child : item->childItems()) collect(child);
    };
    for (int i = 1; i + 1 < names.size() && scope != nullptr; ++i) {
      scope = findItem(scope, names.at(i));
    }
    if (scope == nullptr) continue;
    collect(scope);
    for (QQuickItem* item : candidates) {
      if (item->isVisible() && item->window() && item->window()->isVisible()) {
        *window = item->window();
        return item;
      }
      if (hidden == nullptr) hidden = item;
    }
  }
  *window = hidden ? hidden->window() : nullptr;
  return hidden;
}

QObject* findNamedObject(const QString& name) {
  for (QWindow* top : QGuiApplication::topLevelWindows()) {
    if (top->objectName() == name || top->title() == name) return top;
  }
  QQuickWindow* window = nullptr;
  if (QQuickItem* item = findVisibleItem(name, &window)) return item;
  // Objects that are not items (popups of the controls): the one shown first.
  QObject* first = nullptr;
  for (QWindow* top : QGuiApplication::topLevelWindows()) {
    for (QObject* found : top->findChildren<QObject*>(name)) {
      if (found->property("visible").toBool()) return found;
      if (first == nullptr) first = found;
    }
  }
  return first;
}

// Scrolls every flickable around the item so that the item is in its view.
void scrollIntoView(QQuickItem* item) {
  for (QQuickItem* outer = item->parentItem(); outer != nullptr; outer = outer->parentItem()) {
    if (!outer->inherits("QQuickFlickable")) continue;
    const QRectF inView = item->mapRectToItem(outer, QRectF(0, 0, item->width(), item->height()));
    const qreal contentY = outer->property("contentY").toReal();
    const qreal contentHeight = outer->property("contentHeight").toReal();
    qreal wanted = contentY;
    if (inView.top() < 0) wanted = contentY + inView.top();
    else if (inView.bottom() > outer->height()) wanted = contentY + inView.bottom() - outer->height();
    wanted = qBound<qreal>(0, wanted, qMax<qreal>(0, contentHeight - outer->height()));
    if (wanted != contentY) outer->setProperty("contentY", wanted);
  }
}

QString text(const QVariant& value) {
  if (value.canConvert<QStringList>() && value.typeId() != QMetaType::QString) {
    return value.toStringList().join(QLatin1Char(','));
  }
  return value.toString();
}

QString run(const QStringList& words, bool* ok) {
  *ok = false;
  const QString command = words.value(0);
  if (command == QLatin1String("find") || command == QLatin1String("click") ||
      command == QLatin1String("dclick") || command == QLatin1String("hover")) {
    QQuickWindow* window = nullptr;
    QQuickItem* item = findVisibleItem(words.value(1), &window);
    if (item == nullptr) return QStringLiteral("no item ") + words.value(1);
    const QPointF topLeft = item->mapToScene(QPointF(0, 0));
    if (command == QLatin1String("find")) {
      *ok = true;
      return QStringLiteral("%1 %2 %3 %4 %5")
          .arg(topLeft.x())
          .arg(topLeft.y())
          .arg(item->width())
          .arg(item->height())
          .arg(item->isVisible() && window && window->isVisible() ? 1 : 0);
    }
    if (!item->isVisible() || window == nullptr) return QStringLiteral("not visible ") + words.value(1);
    scrollIntoView(item);
    const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    if (command == QLatin1String("click")) {
      QTest::mouseMove(window, centre);
      QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre);
    } else if (command == QLatin1String("dclick")) {
      QTest::mouseMove(window, centre);
      QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, centre);
    } else {
      QTest::mouseMove(window, centre);
    }
    *ok = true;
    return QString();
  }
  if (command == QLatin1String("prop")) {
    QObject* object = findNamedObject(words.value(1));
    if (object == nullptr) return QStringLiteral("no object ") + words.value(1);
    const QVariant value = object->property(words.value(2).toUtf8().constData());
    if (!value.isValid()) return QStringLiteral("no property ") + words.value(2);
    *ok = true;
    return text(value);
  }
  if (command == QLatin1String("scroll")) {
    QQuickWindow* window = nullptr;
    QQuickItem* view = findVisibleItem(words.value(1), &window);
    if (view == nullptr || !view->inherits("QQuickFlickable")) {
      return QStringLiteral("no flickable");
    }
    const auto number = [view](const char* name) { return view->property(name).toReal(); };
    const auto lastY = [&] {
      return number("originY") + number("contentHeight") + number("bottomMargin") - view->height();
    };
    const qreal top = number("originY") - number("topMargin");
    const qreal wanted = number("contentY") + words.value(2).toDouble();
    view->setProperty("contentY", qBound(top, wanted, qMax(top, lastY())));
    QMetaObject::invokeMethod(view, "forceLayout");  // list views make their delegates now
    const qreal now = number("contentY");
    *ok = true;
    return QStringLiteral("%1 %2").arg(now).arg(now >= lastY() - 0.5 ? 1 : 0);
  }
  if (command == QLatin1String("inview")) {
    QQuickWindow* window = nullptr;
    QQuickItem* view = findVisibleItem(words.value(1), &window);
    if (view == nullptr) return QStringLiteral("no item ") + words.value(1);
    const QString prefix = words.value(2);
    int made = 0;
    QList<QPair<QPointF, QString>> shown;
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
      for (QQuickItem* child : item->childItems()) {
        if (child->objectName().startsWith(prefix)) {
          ++made;
          const QRectF at =
              child->mapRectToItem(view, QRectF(0, 0, child->width(), child->height()));
          if (child->isVisible() && at.intersects(QRectF(0, 0, view->width(), view->height()))) {
            shown.append({at.topLeft(), child->objectName()});
          }
        }
        collect(child);
      }
    };
    collect(view);
    std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
      return a.first.y() != b.first.y() ? a.first.y() < b.first.y() : a.first.x() < b.first.x();
    });
    QStringList names;
    for (const auto& item : shown) names.append(item.second);
    *ok = true;
    return QString::number(made) + QLatin1Char(' ') + names.join(QLatin1Char('|'));
  }
  if (command == QLatin1String("shot")) {
    for (QWindow* top : QGuiApplication::topLevelWindows()) {
      auto* quick = qobject_cast<QQuickWindow*>(top);
      if (quick == nullptr || (top->objectName() != words.value(1) && top->title() != words.value(1))) {
        continue;
      }
      const QImage image = quick->grabWindow();
      if (image.isNull() || !image.save(words.value(2))) return QStringLiteral("cannot save");
      *ok = true;
      return words.value(2);
    }
    return QStringLiteral("no window ") + words.value(1);
  }
  if (command == QLatin1String("windows")) {
    QStringList lines;
    for (QWindow* top : QGuiApplication::topLevelWindows()) {
      const QRect g = top->geometry();
      lines.append(QStringLiteral("%1|%2|%3|%4,%5,%6,%7|%8")
                       .arg(top->title(), top->objectName())
                       .arg(top->isVisible() ? 1 : 0)
                       .arg(g.x())
                       .arg(g.y())
                       .arg(g.width())
                       .arg(g.height())
                       .arg(top->flags().testFlag(Qt::WindowTransparentForInput) ? 1 : 0));
    }
    *ok = true;
    return lines.join(QLatin1Char(';'));
  }
  if (command == QLatin1String("quit")) {
    QCoreApplication::quit();
    *ok = true;
    return QString();
  }
  return QStringLiteral("unknown command ") + command;
}

// Commands come from the FIFO named by TAVIMO_UI_COMMANDS, opened close-on-
// exec: standard input would be shared with every program Tavimo starts.
void serve(std::string path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "ui driver: cannot open %s\n", path.c_str());
    return;
  }
  FILE* commands = ::fdopen(fd, "r");
  if (commands == nullptr) return;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, commands) != nullptr) {
    std::string line(buffer);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    const QStringList words =
        QString::fromStdString(line).split(QLatin1Char('\t'), Qt::SkipEmptyParts);
    if (words.size() < 2) continue;
    const QString id = words.first();
    while (QCoreApplication::instance() == nullptr) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    QString answer;
    bool ok = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { answer = run(words.mid(1), &ok); },
        Qt::BlockingQueuedConnection);
    const std::string reply = "UI<" + id.toStdString() + (ok ? " ok " : " fail ") +
                              answer.toStdString() + "\n";
    std::fputs(reply.c_str(), stdout);
    std::fflush(stdout);
  }
}

struct Driver {
  Driver() {
    const char* path = std::getenv("TAVIMO_UI_COMMANDS");
    if (path == nullptr || *path == '\0') return;
    const std::string commands(path);
    // Only this process is driven: the programs it starts (services,
    // installers) inherit neither the commands nor the preload.
    ::unsetenv("TAVIMO_UI_COMMANDS");
    ::unsetenv("LD_PRELOAD");
    std::thread(serve, commands).detach();
  }
};

Driver driver;

}  // namespace
