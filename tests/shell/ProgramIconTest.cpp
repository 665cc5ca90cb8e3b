// The program's icon and desktop entry, as a desktop finds them: the icon of the installed theme
// when there is one, the built-in copy otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>

#include "Application.h"

namespace vexaplot {
namespace {

// Points the icon lookup at a folder of its own for the life of the object.
class ThemeFolder {
 public:
  // Saves the current search paths and theme name before replacing them. It writes a minimal
  // index.theme with one fixed 16 px directory so the theme lookup accepts icons placed there.
  // m_dir is declared before m_theme, so the folder exists when m_theme is built from its path.
  ThemeFolder()
      : m_searchPaths(QIcon::themeSearchPaths()),
        m_themeName(QIcon::themeName()),
        m_theme(m_dir.path() + QStringLiteral("/hicolor")) {
    QDir().mkpath(m_theme + QStringLiteral("/16x16/apps"));
    QFile index(m_theme + QStringLiteral("/index.theme"));
    EXPECT_TRUE(index.open(QIODevice::WriteOnly));
    index.write(
        "[Icon Theme]\nName=hicolor\nDirectories=16x16/apps\n\n"
        "[16x16/apps]\nSize=16\nType=Fixed\n");
    index.close();
    QIcon::setThemeSearchPaths({m_dir.path()});
    QIcon::setThemeName(QStringLiteral("hicolor"));
  }
  // Restores the lookup so later tests see the application's own theme settings.
  ~ThemeFolder() {
    QIcon::setThemeSearchPaths(m_searchPaths);
    QIcon::setThemeName(m_themeName);
  }
  ThemeFolder(const ThemeFolder&) = delete;
  ThemeFolder& operator=(const ThemeFolder&) = delete;

  void AddIcon(const QString& name, const QColor& color) const {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(color);
    EXPECT_TRUE(image.save(m_theme + QStringLiteral("/16x16/apps/") + name + ".png"));
  }

 private:
  QStringList m_searchPaths;
  QString m_themeName;
  QTemporaryDir m_dir;
  QString m_theme;
};

// Renders at 16x16 and converts to ARGB32 so that pixel reads and whole-image comparisons do not
// depend on the pixmap's native format.
QImage Image16(const QIcon& icon) {
  return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(ProgramIconTest, ApplicationNamesItsDesktopEntryAndCarriesAnIcon) {
  EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("vexaplot"));
  EXPECT_FALSE(QApplication::windowIcon().isNull());
}

// A plain green icon under the program's name: a green centre pixel shows the theme copy was
// chosen.
TEST(ProgramIconTest, InstalledThemeIconComesFirst) {
  const ThemeFolder theme;
  theme.AddIcon(QStringLiteral("vexaplot"), Qt::green);
  const QImage image = Image16(ProgramIcon());
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.pixelColor(8, 8), QColor(Qt::green));
}

// The theme holds only another program's icon, so the result must equal the built-in resource
// rendered the same way.
TEST(ProgramIconTest, BuiltInCopyWhenNoThemeHoldsTheIcon) {
  const ThemeFolder theme;
  theme.AddIcon(QStringLiteral("another-program"), Qt::green);
  const QImage image = Image16(ProgramIcon());
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image, Image16(QIcon(QStringLiteral(":/icons/vexaplot.svg"))));
}

}  // namespace
}  // namespace vexaplot
