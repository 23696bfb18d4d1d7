// The built-in skin: every bitmap at its size and in 24-bit form, the user's
// "UI/" files taking the place of the background and button strips, and a
// screenshot of them together.
#include "controls/SkinBitmaps.h"
#include "controls/base/ColorRef.h"
#include "support/WidgetTestSupport.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

using namespace controls;
using controls::test::PixelRef;

namespace {

struct Expected {
    const char* name;
    int w, h;
};

// Sizes given for these bitmaps or implied by where the window places them.
const std::vector<Expected> kSkin = {
    {"148", 800, 600},
    // button strips: four frames each
    {"149", 180, 24},
    {"152", 180, 24},
    {"153", 180, 24},
    {"154", 180, 24},
    {"159", 180, 24},
    {"160", 180, 24},
    {"161", 180, 24},
    {"162", 180, 24},
    {"189", 180, 24},
    {"1005", 180, 24},
    {"151", 104, 18},
    {"155", 104, 18},
    {"195", 96, 24},
    {"196", 96, 24},
    {"198", 96, 24},
    {"204", 96, 24},
    {"235", 96, 24},
    {"236", 96, 24},
    {"237", 96, 24},
    {"245", 96, 24},
    {"246", 96, 24},
    {"256", 96, 24},
    {"257", 96, 24},
    {"258", 96, 24},
    {"202", 128, 16},
    {"203", 128, 16},
    {"224", 64, 16},
    // sliders: seek channels per view width, volume channel, thumbs
    {"341", 640, 11},
    {"344", 640, 11},
    {"342", 848, 11},
    {"345", 848, 11},
    {"343", 1280, 11},
    {"346", 1280, 11},
    {"347", 11, 11},
    {"348", 11, 11},
    {"190", 100, 13},
    {"191", 100, 13},
    {"192", 13, 13},
    {"194", 13, 13},
    // transparent statics, list images, G-sensor ruler
    {"logo", 120, 30},
    {"volume_icon", 16, 16},
    {"200", 24, 24},
    {"201", 24, 24},
    {"248", 36, 24},
    {"249", 36, 24},
    {"250", 36, 24},
    {"251", 36, 24},
    {"252", 36, 24},
    {"253", 36, 24},
    {"254", 36, 24},
    {"255", 36, 24},
    {"165", 128, 16},
    {"223", 120, 20},
};

// The image with its key colour see-through, as the controls show it.
QImage Keyed(QImage image, COLORREF key)
{
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (PixelRef(image, x, y) == key)
                image.setPixel(x, y, 0);
    return image;
}

QImage Builtin(const QString& name)
{
    bool numeric = false;
    const unsigned id = name.toUInt(&numeric);
    return numeric ? LoadSkinBitmap(id) : LoadNamedSkinBitmap(name);
}

uint16_t BitsPerPixel(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = f.read(30);
    if (head.size() < 30 || !head.startsWith("BM"))
        return 0;
    return static_cast<uint16_t>(static_cast<uint8_t>(head[28]) | (static_cast<uint8_t>(head[29]) << 8));
}

// Runs with the working folder switched to a fresh folder, as the program
// looks for "UI/" there.
class WorkingFolder {
public:
    WorkingFolder() : m_old(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~WorkingFolder() { QDir::setCurrent(m_old); }
    QString Path(const QString& rel) const { return m_dir.filePath(rel); }

private:
    QTemporaryDir m_dir;
    QString m_old;
};

}  // namespace

TEST(SkinBitmaps, EveryBuiltInBitmapExistsAtItsSizeIn24Bits)
{
    for (const Expected& e : kSkin) {
        const QString name = QString::fromLatin1(e.name);
        const QImage image = Builtin(name);
        ASSERT_FALSE(image.isNull()) << e.name;
        EXPECT_EQ(image.size(), QSize(e.w, e.h)) << e.name;
        EXPECT_FALSE(image.hasAlphaChannel() && image.pixelColor(0, 0).alpha() != 255) << e.name;
        EXPECT_EQ(BitsPerPixel(QStringLiteral(ZRPLAY_SKIN_DIR "/") + name + QStringLiteral(".bmp")), 24) << e.name;
    }
    EXPECT_TRUE(LoadSkinBitmap(4242).isNull());
    EXPECT_TRUE(LoadNamedSkinBitmap(QStringLiteral("nothing")).isNull());
}

TEST(SkinBitmaps, StripsHoldFourDistinctFrames)
{
    for (const char* id : {"149", "153", "155", "257", "224"}) {
        const QImage strip = Builtin(QString::fromLatin1(id));
        const int fw = strip.width() / 4;
        std::vector<QImage> frames;
        for (int i = 0; i < 4; ++i)
            frames.push_back(strip.copy(i * fw, 0, fw, strip.height()));
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j)
                EXPECT_NE(frames[i], frames[j]) << id << " frames " << i << " and " << j;
    }
}

TEST(SkinBitmaps, KeyedPartsCarryTheirKeyColour)
{
    // Keys are taken from the top-left pixel of the seek thumbs and the volume channels.
    for (const char* id : {"347", "348", "190", "191"})
        EXPECT_EQ(PixelRef(Builtin(QString::fromLatin1(id)), 0, 0), RGB(255, 0, 255)) << id;
    // The transparent statics' pictures show the background through pure red.
    for (const char* id : {"logo", "volume_icon", "200", "201", "248", "252"})
        EXPECT_EQ(PixelRef(Builtin(QString::fromLatin1(id)), 0, 0), RGB(255, 0, 0)) << id;
    // The seek channels are drawn opaque: no key colour in them.
    const QImage channel = Builtin(QStringLiteral("341"));
    for (int x = 0; x < channel.width(); x += 7)
        ASSERT_NE(PixelRef(channel, x, 0), RGB(255, 0, 255));
}

TEST(SkinBitmaps, UserFilesReplaceBackgroundAndStripsIgnoringCase)
{
    WorkingFolder folder;
    ASSERT_TRUE(QDir(folder.Path(".")).mkpath(QStringLiteral("ui")));
    QImage own(40, 10, QImage::Format_RGB32);
    own.fill(QColor(1, 2, 3));
    ASSERT_TRUE(own.save(folder.Path("ui/STOP.BMP"), "BMP"));
    ASSERT_TRUE(own.save(folder.Path("ui/bg.bmp"), "BMP"));
    ASSERT_TRUE(own.save(folder.Path("ui/341.bmp"), "BMP"));
    QFile broken(folder.Path("ui/Play.bmp"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("BM not really a bitmap");
    broken.close();

    EXPECT_EQ(LoadSkinBitmap(149).size(), QSize(40, 10));
    EXPECT_EQ(PixelRef(LoadSkinBitmap(149), 0, 0), RGB(1, 2, 3));
    EXPECT_EQ(LoadSkinBitmap(148).size(), QSize(40, 10));
    EXPECT_EQ(LoadSkinBitmap(153).size(), QSize(180, 24)) << "a broken file falls back to the built-in strip";
    EXPECT_EQ(LoadSkinBitmap(341).size(), QSize(640, 11)) << "slider bitmaps only come built in";
    EXPECT_EQ(LoadSkinBitmap(152).size(), QSize(180, 24));
}

TEST(SkinBitmaps, ScreenshotOfTheMainWindowFace)
{
    constexpr COLORREF kRed = RGB(255, 0, 0), kMagenta = RGB(255, 0, 255);
    QImage face = LoadSkinBitmap(148);
    ASSERT_FALSE(face.isNull());
    QPainter p(&face);
    auto frame = [](unsigned id, int i) {
        const QImage strip = LoadSkinBitmap(id);
        const int fw = strip.width() / 4;
        return strip.copy(i * fw, 0, fw, strip.height());
    };
    // The title band: logo, speed units, dock button, minimise and close.
    p.drawImage(6, 3, Keyed(LoadNamedSkinBitmap(QStringLiteral("logo")), kRed));
    p.drawImage(552, 19, frame(202, 0));
    p.drawImage(584, 19, frame(203, 1));
    p.drawImage(620, 11, Keyed(LoadSkinBitmap(200), kRed));
    p.drawImage(658, 11, Keyed(LoadSkinBitmap(252), kRed));
    p.drawImage(700, 10, frame(224, 0));
    p.drawImage(740, 1, frame(155, 1));
    p.drawImage(768, 1, frame(151, 0));
    // A stand-in for the video view, the seek bar under it.
    p.fillRect(8, 44, 640, 360, QColor(0, 0, 0));
    p.drawImage(8, 404, LoadSkinBitmap(344).copy(0, 0, 240, 11));
    p.drawImage(248, 404, LoadSkinBitmap(341).copy(240, 0, 400, 11));
    p.drawImage(243, 404, Keyed(LoadSkinBitmap(347), kMagenta));
    // The control band: transport buttons in their four states, run-time buttons, volume.
    int x = 8;
    for (unsigned id : {162u, 1005u, 154u, 189u, 161u}) {
        p.drawImage(x, 562, frame(id, 0));
        x += 47;
    }
    x = 260;
    for (unsigned id : {160u, 149u, 153u, 159u}) {
        p.drawImage(x, 562, frame(id, id == 153 ? 1 : 0));
        x += 47;
    }
    p.drawImage(260, 538, frame(152, 2));
    p.drawImage(307, 538, frame(149, 3));
    x = 460;
    for (unsigned id : {257u, 258u, 256u, 246u, 195u, 196u, 204u, 198u, 245u, 236u, 237u, 235u}) {
        p.drawImage(x, 562, frame(id, 0));
        x += 26;
    }
    p.drawImage(540, 585, Keyed(LoadNamedSkinBitmap(QStringLiteral("volume_icon")), kRed));
    p.drawImage(560, 586, Keyed(LoadSkinBitmap(191).copy(0, 0, 60, 13), kMagenta));
    p.drawImage(620, 586, Keyed(LoadSkinBitmap(190).copy(60, 0, 40, 13), kMagenta));
    p.drawImage(614, 586, LoadSkinBitmap(192));
    p.drawImage(660, 44, LoadSkinBitmap(165).scaled(256, 32));
    p.drawImage(660, 90, LoadSkinBitmap(223));
    p.end();
    const QString path = test::SaveShot(face, QStringLiteral("skin-face.png"));
    EXPECT_TRUE(QFile::exists(path));
}
