/*
 * Sets up the toolkit side of tests: the headless platform default, the application object, the
 * pixmap cache and a generated icon theme. UseSolidIconTheme makes the application first, then
 * writes the theme's index and pictures to disk. Only after that does it point the toolkit's theme
 * lookup at them.
 */
#include "platform/testing/GuiTestApp.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmapCache>
#include <QStringList>
#include <cstdlib>

#include "platform/win/LoopInternal.h"

void DefaultToHeadlessPlatform() {
  // The last argument 0 keeps any QT_QPA_PLATFORM already set in the environment, so a run can
  // still ask for a real display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);  // tests run headless unless told otherwise
}

void EnsureGuiApplication() {
  DefaultToHeadlessPlatform();
  // The message loop makes the process's one application object.
  EnsureMessageLoop();
}

void ForgetCachedPictures() { QPixmapCache::clear(); }

void UseSolidIconTheme(const std::string& Folder, const std::string& Name, const std::vector<TSolidIcon>& Icons) {
  EnsureGuiApplication();
  const QString theme = QString::fromStdString(Folder + "/icons/" + Name);
  QStringList dirs;
  // Four directories: 16x16 and 32x32, each with mimetypes and places.
  for (int side : {16, 32})
    for (const char* kind : {"mimetypes", "places"}) dirs << QStringLiteral("%1x%1/%2").arg(side).arg(kind);
  QDir().mkpath(theme);
  QFile index(theme + QStringLiteral("/index.theme"));
  if (index.open(QIODevice::WriteOnly)) {
    QString text = QStringLiteral("[Icon Theme]\nName=%1\nDirectories=%2\n")
                       .arg(QString::fromStdString(Name), dirs.join(QLatin1Char(',')));
    // Each directory's Size is the part before the 'x', which is 16 or 32.
    for (const QString& d : dirs) text += QStringLiteral("[%1]\nSize=%2\n").arg(d, d.section(QLatin1Char('x'), 0, 0));
    index.write(text.toUtf8());
  }
  for (const TSolidIcon& icon : Icons) {
    const QString name = QString::fromLatin1(icon.Name);
    const bool type = name.contains(QLatin1Char('-'));  // "text-plain" is a type, "folder" a place
    for (int side : {16, 32}) {
      const QString dir = theme + QStringLiteral("/%1x%1/%2").arg(side).arg(type ? "mimetypes" : "places");
      QDir().mkpath(dir);
      QImage img(side, side, QImage::Format_ARGB32);
      // The top byte forces full opacity, so 0x336699 becomes the opaque 0xFF336699.
      img.fill(QColor::fromRgb(0xFF000000u | icon.Rgb));
      img.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
  }
  // Search paths, fallback theme and theme all name this one theme, with no fallback folders, so
  // an icon it lacks is not found anywhere else.
  QIcon::setThemeSearchPaths({QString::fromStdString(Folder + "/icons")});
  QIcon::setFallbackSearchPaths({});
  QIcon::setFallbackThemeName(QString::fromStdString(Name));
  QIcon::setThemeName(QString::fromStdString(Name));
}
