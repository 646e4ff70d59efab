// The Map window over a small map made here: copper lines that grow from left to right and one
// point that holds no number. The window's maps, the point under the cursor, and the spectra a
// click and a drag open in the session.
#include "gui_fixture.h"

#include "gui/map_canvas.h"
#include "gui/map_view_model.h"
#include "gui/map_window.h"
#include "readers/hdf5_map.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>

#include <cmath>
#include <limits>

namespace orvessa {

namespace {

constexpr int kColumns = 6;
constexpr int kRows = 4;
constexpr int kPoints = 501;
// The point that holds no number.
const QPoint kDamaged(3, 2);

// 320 to 330 nm; copper's two strong lines with a height of 100 x (column + 1) on a flat continuum.
std::string WriteCopperMap(const std::filesystem::path& file)
{
    MapLayout layout;
    layout.Columns = kColumns;
    layout.Rows = kRows;
    for (int i = 0; i < kPoints; ++i)
        layout.Wavelengths.push_back(320 + 0.02 * i);
    for (int c = 0; c < kColumns; ++c)
        layout.XMicrons.push_back(25.0 * c);
    for (int r = 0; r < kRows; ++r)
        layout.YMicrons.push_back(25.0 * r);
    Hdf5MapWriter writer(file.string(), layout, MapSampleType::Float32);
    for (int r = 0; r < kRows; ++r) {
        std::vector<float> row;
        for (int c = 0; c < kColumns; ++c)
            for (const double wl : layout.Wavelengths) {
                double v = 50;
                for (const double line : {324.754, 327.396})
                    v += 100.0 * (c + 1) * std::exp(-0.5 * std::pow((wl - line) / 0.04, 2));
                row.push_back(QPoint(c, r) == kDamaged ? std::numeric_limits<float>::quiet_NaN()
                                                       : static_cast<float>(v));
            }
        writer.WriteRow(r, row);
    }
    return file.string();
}

class MapWindowTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        ASSERT_TRUE(Model().EnableOnly(QStringLiteral("Copper"), {"Cu"}, nullptr));
        window = std::make_unique<MapWindow>(Model());
        window->resize(700, 520);
        ASSERT_TRUE(window->OpenMap(QString::fromStdString(WriteCopperMap(dir / "copper.h5"))));
        QApplication::processEvents();
    }
    void TearDown() override
    {
        window.reset();
        GuiTest::TearDown();
    }
    // A mouse event at the centre of a point of the map.
    void Mouse(QEvent::Type type, const QPoint& cell, Qt::MouseButtons buttons)
    {
        const QPointF at = window->Canvas->CellCentre(cell);
        QMouseEvent event(type, at, window->Canvas->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(window->Canvas, &event);
    }
    void Click(const QPoint& cell)
    {
        Mouse(QEvent::MouseButtonPress, cell, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, cell, Qt::NoButton);
    }

    std::unique_ptr<MapWindow> window;
};

TEST_F(MapWindowTest, CopperMapRisesFromLeftToRightAndTheDamagedPointIsGrey)
{
    const int cu = window->Quantity->findText(QStringLiteral("Cu line_intensity"));
    ASSERT_GE(cu, 0);
    window->Quantity->setCurrentIndex(cu);
    EXPECT_EQ(window->ShownQuantity(), cu);
    const std::vector<float>& values = window->Map()->Values(static_cast<size_t>(cu));
    ASSERT_EQ(values.size(), static_cast<size_t>(kColumns * kRows));
    for (int r = 0; r < kRows; ++r) {
        float last = 0;
        for (int c = 0; c < kColumns; ++c) {
            const float v = values[static_cast<size_t>(r * kColumns + c)];
            if (QPoint(c, r) == kDamaged) {
                EXPECT_TRUE(std::isnan(v));
                continue;
            }
            EXPECT_GT(v, last * 1.1f) << "x=" << c << " y=" << r;
            last = v;
        }
    }

    // One pixel per point, grey where there is no value, brighter with more copper.
    const QImage& image = window->Canvas->Image();
    ASSERT_EQ(image.size(), QSize(kColumns, kRows));
    EXPECT_EQ(image.pixelColor(kDamaged), QColor(128, 128, 128));
    EXPECT_GT(image.pixelColor(5, 0).lightness(), image.pixelColor(0, 0).lightness());

    // The cursor over a point tells where it is and its value, or why it has none.
    Mouse(QEvent::MouseMove, {4, 1}, Qt::NoButton);
    const QString hover = window->PointLabel->text();
    EXPECT_TRUE(hover.startsWith(QString::fromUtf8("x=4 y=1 (100 µm, 25 µm): Cu line_intensity = ")))
        << hover.toStdString();
    Mouse(QEvent::MouseMove, kDamaged, Qt::NoButton);
    EXPECT_TRUE(window->PointLabel->text().startsWith("x=3 y=2 (75 µm, 50 µm): damaged: "))
        << window->PointLabel->text().toStdString();

    const QString picture = QString::fromStdString((dir / "cu.png").string());
    window->WritePicture(picture);
    EXPECT_FALSE(QImage(picture).isNull());
}

TEST_F(MapWindowTest, ClickAndDragOpenTheMapsSpectraInTheSession)
{
    Click({4, 1});
    EXPECT_EQ(Model().OpenedFile(), "copper x=4 y=1");
    EXPECT_EQ(Model().Model().Current().Count(), kPoints);

    // The damaged point is left out of the mean of a rectangle, and alone it opens nothing.
    Mouse(QEvent::MouseButtonPress, {2, 1}, Qt::LeftButton);
    Mouse(QEvent::MouseMove, {3, 2}, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, {4, 2}, Qt::NoButton);
    EXPECT_EQ(Model().OpenedFile(), "copper x=2..4 y=1..2, 5 points");
    EXPECT_EQ(Model().Model().Current().Count(), kPoints);

    Click(kDamaged);
    EXPECT_EQ(Model().OpenedFile(), "copper x=2..4 y=1..2, 5 points");
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find("copper x=3 y=2 is damaged: "), std::string::npos) << messages.back();
}

}  // namespace

}  // namespace orvessa
