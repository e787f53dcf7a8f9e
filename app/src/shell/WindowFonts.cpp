/*
 * Registers the embedded .ttf files with Qt and makes one family the application's default font,
 * keeping the size and other attributes of the current one.
 */
#include "shell/WindowFonts.h"

#include <QDebug>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

void installWindowFonts() {
  const QDir fonts(QStringLiteral(":/Resources/fonts"));
  QString family;
  for (const QString& file : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files)) {
    const int id = QFontDatabase::addApplicationFont(fonts.filePath(file));
    if (id < 0) {
      qWarning() << "[" << "installWindowFonts" << "]" << "Cannot load font" << file;
      continue;
    }
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    // The first loadable file in name order decides the family; the later ones are only
    // registered.
    if (family.isEmpty() && !families.isEmpty()) family = families.first();
  }
  if (family.isEmpty()) return;
  QFont font = QGuiApplication::font();
  font.setFamily(family);
  QGuiApplication::setFont(font);
}
