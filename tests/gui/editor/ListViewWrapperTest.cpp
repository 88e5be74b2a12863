// The list-view wrapper over a shown track list: every switch reads back what
// it set and changes what the user sees or can do.
#include "gui/editor/ListViewBehaviour.h"
#include "gui/editor/cListView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace kelbrin;

namespace {

class ListViewWrapper : public ::testing::Test {
protected:
    void SetUp() override {
        view = new QTreeWidget;
        // Without root decoration no branch indentation is drawn before the first column, so the
        // cell rectangles used by the pixel checks begin at the row's left edge.
        view->setRootIsDecorated(false);
        view->setColumnCount(3);
        view->setHeaderLabels({"Name", "From", "To"});
        // Three fixed 120 px columns take 360 px of the 420 px wide view, so every column is on
        // screen for the grabs and hit tests.
        for (int c = 0; c < 3; ++c)
            view->setColumnWidth(c, 120);
        for (const char* name : {"One", "Two", "Three"})
            new QTreeWidgetItem(view, {QLatin1String(name), "0:0:0", "1:0:0"});
        view->resize(420, 200);
        view->show();
        // Running the pending show and layout events first makes item rectangles and header
        // sections valid before any test measures them.
        QApplication::processEvents();
        // The view is handed to the wrapper only after it is laid out; every switch below reaches
        // the view through lv from here on.
        lv.setHWnd(view);
    }
    void TearDown() override { delete view; }

    // Centre of a row's rectangle in viewport coordinates, the point that clicks, moves and hit
    // tests aim at.
    QPoint rowCentre(int row) const { return view->visualItemRect(view->topLevelItem(row)).center(); }
    void send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        // The event is built by hand so the held buttons can differ from the button that changed,
        // as a move with the left button held and no button changed, which a header resize drag
        // needs.
        QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // A 16x16 pure red pixmap; the exact red lets RedBetween count only the icon's pixels.
    static QIcon Red() {
        QPixmap p(16, 16);
        p.fill(Qt::red);
        return QIcon(p);
    }
    // Red pixels of an image between two x positions.
    static int RedBetween(const QImage& image, int from, int to) {
        // The x range is clamped to the image, so from -5 to 500 on a 400 px wide image scans x 0
        // to 399; only exact pure red counts, so blended edge pixels add nothing.
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = std::max(0, from); x < std::min(image.width(), to); ++x)
                n += image.pixelColor(x, y) == QColor(Qt::red) ? 1 : 0;
        return n;
    }

    QTreeWidget* view = nullptr;
    cListView lv;
};

} // namespace

// A wrapper never given a view: every setter does nothing, every getter reads false and the hit
// test returns -1.
TEST(ListViewWrapperUnset, NothingHappensBeforeTheListIsGiven) {
    cListView lv;
    lv.setHeaderFullDrag(false);
    lv.setSubItemImages(true);
    lv.setTrackSelect(true);
    lv.OnClickActivate(true);
    lv.setTwoClickActivate(true);
    lv.SetHeaderBitmap(0, QIcon(), true);
    lv.ClearHeaderBitmap();
    EXPECT_FALSE(lv.HeaderFullDrag());
    EXPECT_FALSE(lv.SubItemImages());
    EXPECT_FALSE(lv.TrackSelect());
    EXPECT_FALSE(lv.OneClickActivate());
    EXPECT_FALSE(lv.TwoClickActivate());
    EXPECT_EQ(lv.ItemHitTest(0, 0), -1);
}

TEST_F(ListViewWrapper, SwitchesReadBackAndHitTestsFindRows) {
    // Defaults read back from a freshly wrapped view, before any switch is touched.
    EXPECT_TRUE(lv.HeaderFullDrag()); // Qt's own resizing is live
    EXPECT_TRUE(lv.SubItemImages());  // and shows every column's picture
    lv.OnClickActivate(true);
    EXPECT_TRUE(lv.OneClickActivate());
    lv.OnClickActivate(false);
    EXPECT_FALSE(lv.OneClickActivate());
    lv.setHeaderFullDrag(false);
    EXPECT_FALSE(lv.HeaderFullDrag());
    lv.setHeaderFullDrag(false); // setting it again changes nothing
    EXPECT_FALSE(lv.HeaderFullDrag());
    lv.setSubItemImages(false);
    EXPECT_FALSE(lv.SubItemImages());
    lv.setTrackSelect(true);
    EXPECT_TRUE(lv.TrackSelect());
    lv.setTwoClickActivate(true);
    EXPECT_TRUE(lv.TwoClickActivate());

    const QPoint second = rowCentre(1);
    // The hit test is given the pixel point scaled by 15; the second row's centre must come back
    // as index 1.
    EXPECT_EQ(lv.ItemHitTest(second.x() * 15.0, second.y() * 15.0), 1);
    // Three pixels above the foot of the viewport lies below the last of the three rows, so no row
    // is hit.
    const QPoint below(10, view->viewport()->height() - 3);
    EXPECT_EQ(lv.ItemHitTest(below.x() * 15.0, below.y() * 15.0), -1);
}

TEST_F(ListViewWrapper, OneClickAndTwoClickActivation) {
    // The spy records every activated signal; its first argument is the activated index.
    QSignalSpy activated(view, &QAbstractItemView::activated);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowCentre(0));
    EXPECT_EQ(activated.count(), 0); // a plain list activates on double-click only

    lv.OnClickActivate(true);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowCentre(1));
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toModelIndex().row(), 1);
    // With one-click activation on, merely hovering a row must show the pointing-hand cursor.
    send(view->viewport(), QEvent::MouseMove, rowCentre(2), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::PointingHandCursor);

    lv.OnClickActivate(false);
    lv.setTwoClickActivate(true);
    // Emptied so only activations from the two-click mode are counted.
    activated.clear();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowCentre(2)); // selects
    EXPECT_EQ(activated.count(), 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowCentre(2)); // the second click
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toModelIndex().row(), 2);
}

TEST_F(ListViewWrapper, RestingOnARowSelectsItOnlyWithTrackSelect) {
    // Row 0 is made current so any move of the current row to row 2 can be seen.
    view->setCurrentItem(view->topLevelItem(0));
    send(view->viewport(), QEvent::MouseMove, rowCentre(2), Qt::NoButton, Qt::NoButton);
    // Resting longer than the hover delay with track select off must leave the current row alone.
    QTest::qWait(ListViewBehaviour::kHoverMs + 200);
    EXPECT_EQ(view->currentItem(), view->topLevelItem(0));

    // A loaded machine can hold the test past the rest: what must not have
    // happened yet is asked only while less of the rest has passed than even
    // a coarse timer takes off it.
    QElapsedTimer rest;
    // True while less than nine tenths of kHoverMs has passed since rest started; a check made
    // later than that would prove nothing.
    const auto early = [&] { return rest.elapsed() < ListViewBehaviour::kHoverMs * 9 / 10; };
    lv.setTrackSelect(true);
    rest.start();
    send(view->viewport(), QEvent::MouseMove, rowCentre(2), Qt::NoButton, Qt::NoButton);
    // Half the delay: if the timer truly had only that long, row 2 must not be taken yet.
    QTest::qWait(ListViewBehaviour::kHoverMs / 2);
    if (early()) {
        EXPECT_EQ(view->currentItem(), view->topLevelItem(0)) << "not yet";
    }
    // The 60 s bound only caps a slow machine; the wait returns as soon as row 2 becomes current.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return view->currentItem() == view->topLevelItem(2); }, 60000));

    // Passing over a row on the way elsewhere does not take it.
    rest.start();
    send(view->viewport(), QEvent::MouseMove, rowCentre(1), Qt::NoButton, Qt::NoButton);
    QTest::qWait(ListViewBehaviour::kHoverMs / 2);
    // Recorded before the leave, since only a leave that came before the delay ran out makes the
    // later check meaningful.
    const bool leftInTime = early();
    // Leaving the viewport before the delay ends must drop the pending hover selection of row 1.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view->viewport(), &leave);
    QTest::qWait(ListViewBehaviour::kHoverMs);
    if (leftInTime) {
        EXPECT_EQ(view->currentItem(), view->topLevelItem(2));
    }
}

TEST_F(ListViewWrapper, SubItemPicturesShowOnlyWhenSwitchedOn) {
    view->topLevelItem(0)->setIcon(1, Red());
    // Pixel span of column 1 in the viewport, taken from its header section so the red count
    // covers that column only.
    const int from = view->header()->sectionViewportPosition(1);
    const int to = from + view->header()->sectionSize(1);
    auto redInColumn = [&] {
        // A forced repaint makes the grab show the switch's new state.
        view->viewport()->update();
        QApplication::processEvents();
        return RedBetween(view->viewport()->grab().toImage(), from, to);
    };
    // Sub-item pictures are on by default, so the red icon in column 1 shows.
    EXPECT_GT(redInColumn(), 0);
    lv.setSubItemImages(false);
    EXPECT_EQ(redInColumn(), 0);
    lv.setSubItemImages(true);
    EXPECT_GT(redInColumn(), 0);
}

TEST_F(ListViewWrapper, WithoutFullDragAColumnTakesItsWidthOnRelease) {
    QWidget* header = view->header()->viewport();
    const int edge = view->header()->sectionSize(0);
    // One pixel left of section 0's right edge lies on its resize grip.
    const QPoint grip(edge - 1, header->height() / 2);

    // Full drag: the column follows the pointer.
    send(header, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    send(header, QEvent::MouseMove, grip + QPoint(30, 0), Qt::NoButton, Qt::LeftButton);
    // Two pixels of tolerance allow for the grip lying one pixel inside the edge.
    EXPECT_NEAR(view->header()->sectionSize(0), edge + 30, 2);
    send(header, QEvent::MouseButtonRelease, grip + QPoint(30, 0), Qt::LeftButton, Qt::NoButton);
    // Width after the live drag, the base for the drag without full drag.
    const int wider = view->header()->sectionSize(0);

    lv.setHeaderFullDrag(false);
    const QPoint grip2(wider - 1, header->height() / 2);
    send(header, QEvent::MouseButtonPress, grip2, Qt::LeftButton, Qt::LeftButton);
    send(header, QEvent::MouseMove, grip2 + QPoint(40, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(view->header()->sectionSize(0), wider); // only a line moves
    send(header, QEvent::MouseButtonRelease, grip2 + QPoint(40, 0), Qt::LeftButton, Qt::NoButton);
    // Only on release does the column take the full 40 px.
    EXPECT_NEAR(view->header()->sectionSize(0), wider + 40, 2);
}

TEST_F(ListViewWrapper, HeaderBitmapStandsLeftOrRightOfTheCaption) {
    auto redHalves = [&] {
        QApplication::processEvents();
        const QImage image = view->header()->viewport()->grab().toImage();
        const int width = view->header()->sectionSize(0);
        // Section 0 is split at its midpoint; a width of 120 gives halves x 0 to 59 and 60 to 119.
        return std::pair{RedBetween(image, 0, width / 2), RedBetween(image, width / 2, width)};
    };
    lv.SetHeaderBitmap(0, Red(), false);
    auto [left, right] = redHalves();
    EXPECT_GT(left, 0);
    EXPECT_EQ(right, 0);
    // With true the same bitmap must move to the right half.
    lv.SetHeaderBitmap(0, Red(), true);
    std::tie(left, right) = redHalves();
    EXPECT_EQ(left, 0);
    EXPECT_GT(right, 0);
    // Setting a bitmap leaves the caption text as it was.
    EXPECT_EQ(view->headerItem()->text(0), "Name");
    lv.ClearHeaderBitmap();
    std::tie(left, right) = redHalves();
    EXPECT_EQ(left + right, 0);
}

TEST_F(ListViewWrapper, TheSelectedRowShowsItsTextWithAndWithoutFocus) {
    // As the main window sets up its track list.
    lv.setFullRowSelect(true);
    lv.setGridlines(true);
    view->setCurrentItem(view->topLevelItem(1));
    // Checked once with the list focused and once with another window active, where
    // setShowSelAlways keeps the selection drawn.
    for (const bool focused : {true, false}) {
        SCOPED_TRACE(focused);
        // The other window lives for one pass only and is destroyed at its end.
        QWidget other;
        if (focused) {
            view->activateWindow();
            view->setFocus();
        } else {
            lv.setShowSelAlways(true);
            other.show();
            other.activateWindow();
        }
        QApplication::processEvents();
        // The pixels of the first cell that stand out from its background.
        const QImage image = view->viewport()->grab().toImage();
        // The 2 px inset keeps grid lines and the focus frame out of the sampled cell.
        const QRect cell = view->visualRect(view->model()->index(1, 0)).adjusted(2, 2, -2, -2);
        QHash<QRgb, int> counts;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                ++counts[image.pixel(x, y)];
        // The most frequent colour in the cell is taken as its background, whether that is the
        // selection colour or not.
        const QColor background(std::max_element(counts.cbegin(), counts.cend()).key());
        int text = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                text += std::abs(image.pixelColor(x, y).lightness() - background.lightness()) > 90;
        // More than 15 such pixels means the row's text stands out from its background.
        EXPECT_GT(text, 15) << "background " << background.name().toStdString();
    }
}

// Fault mended: underscores, drawn at the foot of the text, fell on the row's
// grid line or under the next row: "a_b.mp3" read "a b.mp3".
TEST_F(ListViewWrapper, UnderscoresShowAboveTheGridLine) {
    lv.setGridlines(true);
    // Several point sizes, since row height and text placement both change with the font.
    for (const int points : {8, 10, 14}) {
        SCOPED_TRACE(points);
        QFont font = view->font();
        font.setPointSize(points); // as the main window sets the size the user chose
        view->setFont(font);
        view->topLevelItem(0)->setText(0, QStringLiteral("__________"));
        // Row 1 is emptied so none of its own text shows next to row 0's.
        view->topLevelItem(1)->setText(0, QString());
        QApplication::processEvents();
        const QImage image = view->viewport()->grab().toImage();
        const QRect row = view->visualItemRect(view->topLevelItem(0));
        // The underscores' pixels are dark and lie in the row's lower half.
        int dark = 0;
        // Scans from the row's vertical centre to its bottom, from 2 px inside its left edge to x
        // 100, where the run of ten underscores lies.
        for (int y = row.center().y(); y <= row.bottom(); ++y)
            for (int x = row.left() + 2; x < 100; ++x)
                dark += image.pixelColor(x, y).lightness() < 100;
        EXPECT_GT(dark, 20) << "row of " << row.height() << " px, font " << QFontMetrics(font).height();
    }
}
