/*
 * Checks that deferring the style's icons keeps Qt's image format plugins unloaded until a picture
 * is really needed. The test finds out whether those plugins are loaded by reading the process's
 * memory map. It first checks that building a menu bar loads none of them. It then narrows the
 * window until the bar's overflow arrow appears, and compares that arrow's icon with the base
 * style's own picture.
 */
#include "gui/app/StyleIconsOnDemand.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kelbrin;

namespace {

// Scans the process's mapped files for a path containing "/imageformats/". Where the procfs file
// cannot be opened, open fails and the function returns false.
bool ImageFormatsLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

} // namespace

// The only case of its program, so nothing before it has read a picture.
TEST(StyleIconsOnDemand, AMenuBarReadsNoImageUntilItsOverflowArrowShowsTheStylesPicture) {
    ASSERT_FALSE(ImageFormatsLoaded());
    DeferStyleIcons();
    {
        QMainWindow window;
        for (int i = 0; i < 12; ++i)
            window.menuBar()->addMenu(QStringLiteral("Menu %1").arg(i));
        EXPECT_FALSE(ImageFormatsLoaded()) << "the bar is built without reading a picture";

        // At 160 pixels wide, the twelve menu titles cannot all fit, so the bar must show its
        // extension button.
        window.resize(160, 120);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
        auto* arrow = window.menuBar()->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        ASSERT_NE(arrow, nullptr);
        EXPECT_TRUE(arrow->isVisible()) << "the menus do not fit";
        // The cast relies on DeferStyleIcons having left a QProxyStyle as the application style;
        // the expected picture comes from the style it wraps.
        const QStyle* base = static_cast<QProxyStyle*>(QApplication::style())->baseStyle();
        const QImage expected =
            base->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(16).toImage();
        EXPECT_FALSE(expected.isNull());
        EXPECT_EQ(arrow->icon().pixmap(16).toImage(), expected);
    }
    // Replaces the application style before the test ends.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}
