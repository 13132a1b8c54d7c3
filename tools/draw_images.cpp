// Draws the window's pictures into PNG files: the five two-state button glyphs, the logo,
// the Info page's picture and the program icon, at the desktop's icon sizes and as SVG. Run
// by scripts/draw-images; the files are committed, so the build does not depend on the fonts
// of the machine that builds it.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgGenerator>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// Side in pixels of one button glyph. The drawing functions below write their coordinates for a
// 16-unit square as plain numbers, so changing this constant alone would resize the canvas but not
// the pictures.
constexpr int kGlyph = 16;
// The sizes of the program icon that desktops look for.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
// Converts degrees to the radians that std::cos and std::sin take.
constexpr double kPi = 3.14159265358979323846;

// The fill is needed because a QImage made from a size starts with undefined pixels. The format
// keeps an alpha channel, which Greyed reads to tell the drawing from its background.
QImage Blank(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// Changes the image in place. The painter exists only inside this call, so it has finished with
// the image before the caller copies, reads or saves it.
void Paint(QImage& image, const std::function<void(QPainter&)>& draw) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    draw(painter);
}

// The greyed look of a glyph as the classic toolkit drew it: the dark parts in the shadow
// color over a white copy one pixel down and to the right.
QImage Greyed(const QImage& normal) {
    // Expects a glyph of kGlyph by kGlyph pixels, since the loops below run to that size and not
    // to that of the image passed in.
    QImage greyed = Blank(kGlyph, kGlyph);
    const QColor highlight(255, 255, 255);
    const QColor shadow(128, 128, 128);
    // The white copy must come first, because setPixelColor replaces a pixel and does not blend.
    // With dark pixels at (3,3) and (4,4), pass 0 writes white at (4,4) and (5,5), then pass 1
    // writes grey at (3,3) and (4,4), which leaves white only at (5,5).
    for (int pass = 0; pass < 2; ++pass) {
        const int offset = pass == 0 ? 1 : 0;
        const QColor& color = pass == 0 ? highlight : shadow;
        for (int y = 0; y < kGlyph; ++y) {
            for (int x = 0; x < kGlyph; ++x) {
                const QColor pixel = normal.pixelColor(x, y);
                // Faint and light pixels leave no mark in either pass. The white sheet of
                // PageAndDisk has a grey value of 255 and drops out, while its dark outline stays.
                if (pixel.alpha() < 96 || qGray(pixel.rgb()) > 200) {
                    continue;
                }
                const int tx = x + offset;
                const int ty = y + offset;
                // In the offset pass the last row and column would land on index 16, outside the
                // image, so they are dropped.
                if (tx < kGlyph && ty < kGlyph) {
                    QColor c = color;
                    // Taking over the alpha of the source pixel keeps antialiased edges soft in
                    // the grey copy.
                    c.setAlpha(pixel.alpha());
                    greyed.setPixelColor(tx, ty, c);
                }
            }
        }
    }
    return greyed;
}

// Draws the glyph once and derives the second state from it, so the two cannot differ in shape.
// The result is 32 by 16 pixels, with the normal state at x 0 to 15 and the greyed one at 16 to
// 31.
QImage TwoState(const std::function<void(QPainter&)>& draw) {
    QImage normal = Blank(kGlyph, kGlyph);
    Paint(normal, draw);
    QImage both = Blank(2 * kGlyph, kGlyph);
    QPainter painter(&both);
    painter.drawImage(0, 0, normal);
    painter.drawImage(kGlyph, 0, Greyed(normal));
    return both;
}

void CircularArrow(QPainter& p) {
    const QColor green(0, 128, 0);
    p.setPen(QPen(green, 2.2, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    const QRectF circle(2.5, 2.5, 11, 11);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The arc
    // starts at 100 degrees and sweeps 290, so it ends at 390, which is 30 degrees, and leaves a
    // gap of 70 degrees.
    p.drawArc(circle, 100 * 16, 290 * 16);
    // The head at the arc's end, pointing along the turn.
    const double angle = (100 + 290) * kPi / 180.0;
    // The sine is subtracted because y grows downwards in the image. At 390 degrees this gives
    // about (12.76, 5.25), on the same circle as the arc: centre 8, radius 5.5.
    const QPointF tip(8 + 5.5 * std::cos(angle), 8 - 5.5 * std::sin(angle));
    QPolygonF head;
    head << tip + QPointF(-3.8, -2.6) << tip + QPointF(1.8, -3.6) << tip + QPointF(0.6, 2.0);
    p.setPen(Qt::NoPen);
    p.setBrush(green);
    p.drawPolygon(head);
}

void LetterA(QPainter& p) {
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(16);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0, 0, 128));
    // The box runs from y -1 to 16, so its middle is at 7.5 and the letter sits half a pixel above
    // the centre of the glyph.
    p.drawText(QRectF(0, -1, 16, 17), Qt::AlignCenter, QStringLiteral("A"));
}

void PageAndDisk(QPainter& p) {
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 0.5, 9, 11));
    p.setPen(QPen(QColor(0, 0, 160), 1));
    // Gives four text lines, at 3.5, 5.5, 7.5 and 9.5. The half coordinates put a one-pixel pen
    // squarely on one row of pixels instead of smearing it over two.
    for (double y = 3.5; y < 10; y += 2) {
        p.drawLine(QPointF(3, y), QPointF(9, y));
    }
    // The disk, in front of the page's lower right corner.
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.setBrush(QColor(40, 70, 170));
    p.drawRect(QRectF(6.5, 6.5, 9, 9));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 230, 230));
    p.drawRect(QRectF(8, 7, 6, 3.5));
    p.setBrush(QColor(20, 20, 20));
    p.drawRect(QRectF(8.5, 12, 6, 3.5));
}

void LineChart(QPainter& p) {
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(1.5, 1), QPointF(1.5, 14.5));
    p.drawLine(QPointF(1.5, 14.5), QPointF(15, 14.5));
    p.setPen(QPen(QColor(200, 0, 0), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPolygonF line;
    line << QPointF(3, 11) << QPointF(6, 7) << QPointF(9, 9.5) << QPointF(12, 4) << QPointF(15, 2);
    p.drawPolyline(line);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 160));
    // The dots reuse the points of the line, so moving a point moves its dot as well. They are
    // drawn after the line to lie on top of it.
    for (const QPointF& point : line) {
        p.drawEllipse(point, 1.2, 1.2);
    }
}

void SignInRays(QPainter& p) {
    const QPointF centre(8, 8);
    p.setPen(QPen(QColor(230, 170, 0), 1.4, Qt::SolidLine, Qt::RoundCap));
    // Twelve rays, 30 degrees apart. Their round caps reach inwards to 5.2 - 0.7 = 4.5, and the
    // disc drawn afterwards, 4.6 plus half its pen, covers those inner ends.
    for (int ray = 0; ray < 12; ++ray) {
        const double angle = ray * kPi / 6.0;
        const QPointF direction(std::cos(angle), std::sin(angle));
        p.drawLine(centre + direction * 5.2, centre + direction * 7.6);
    }
    p.setPen(QPen(QColor(120, 0, 0), 1));
    p.setBrush(QColor(210, 20, 20));
    p.drawEllipse(centre, 4.6, 4.6);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.2, 7, 5.6, 2));
}

QImage Logo() {
    QImage image = Blank(46, 219);
    Paint(image, [](QPainter& p) {
        QLinearGradient band(0, 0, 0, 219);
        band.setColorAt(0, QColor(10, 40, 110));
        band.setColorAt(1, QColor(20, 120, 150));
        p.setPen(Qt::NoPen);
        p.setBrush(band);
        p.drawRoundedRect(QRectF(0, 0, 46, 219), 5, 5);
        // The name set vertically, read from the bottom up.
        p.save();
        // After the move and the turn, a text point (x, y) lands on the image at (23 + y, 198 -
        // x). The white text's box of 178 by 44 from (0, -23) therefore covers x 0 to 44 and y 198
        // up to 20, clear of the lights at the top.
        p.translate(23, 198);
        p.rotate(-90);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        font.setPixelSize(30);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 2);
        p.setFont(font);
        // The translucent black copy goes first as a shadow. Its offset of (2, 2) in the turned
        // coordinates is two pixels right and two pixels up on the image.
        p.setPen(QColor(0, 0, 0, 90));
        p.drawText(QRectF(2, -21, 178, 44), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("QUORVEL"));
        p.setPen(Qt::white);
        p.drawText(QRectF(0, -23, 178, 44), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("QUORVEL"));
        // Brings back both the upright coordinates and the empty pen set before the save, without
        // which the lights would be turned and outlined in white.
        p.restore();
        // Three dots, as a modem's lights.
        const QColor lights[] = {QColor(255, 80, 60), QColor(255, 200, 40), QColor(90, 230, 90)};
        for (int i = 0; i < 3; ++i) {
            p.setBrush(lights[i]);
            // Centres at x 13, 23 and 33, symmetric about the middle of the 46-pixel band.
            p.drawEllipse(QPointF(13 + 10 * i, 10), 3, 3);
        }
    });
    return image;
}

// Painted from back to front, so the order of the parts matters: the head covers the top of the
// neck and the inner halves of the ears, and the hair covers the top of the head.
QImage Myself() {
    QImage image = Blank(150, 214);
    Paint(image, [](QPainter& p) {
        QLinearGradient sky(0, 0, 0, 214);
        sky.setColorAt(0, QColor(170, 205, 240));
        sky.setColorAt(1, QColor(235, 240, 250));
        p.setPen(QPen(QColor(90, 90, 90), 1));
        p.setBrush(sky);
        p.drawRect(QRectF(0.5, 0.5, 149, 213));
        // Shoulders and shirt.
        QPainterPath shirt;
        shirt.moveTo(18, 214);
        shirt.cubicTo(18, 160, 45, 150, 75, 150);
        shirt.cubicTo(105, 150, 132, 160, 132, 214);
        // Draws the straight bottom edge, from (132, 214) back to (18, 214).
        shirt.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 90, 160));
        p.drawPath(shirt);
        p.setBrush(QColor(240, 240, 240));
        QPolygonF collar;
        collar << QPointF(62, 151) << QPointF(75, 172) << QPointF(88, 151);
        p.drawPolygon(collar);
        // Neck, head and ears.
        const QColor skin(240, 200, 165);
        p.setBrush(skin);
        p.drawRect(QRectF(66, 128, 18, 26));
        p.drawEllipse(QPointF(46, 96), 6, 9);
        p.drawEllipse(QPointF(104, 96), 6, 9);
        p.drawEllipse(QRectF(46, 52, 58, 80));
        // Hair.
        QPainterPath hair;
        hair.moveTo(45, 92);
        hair.cubicTo(38, 50, 70, 38, 88, 46);
        hair.cubicTo(108, 52, 110, 72, 105, 92);
        hair.cubicTo(100, 70, 88, 62, 72, 66);
        // The first two curves run over the top of the head and the last two come back along the
        // hairline, ending at the starting point, so the outline needs no closing call.
        hair.cubicTo(58, 68, 50, 76, 45, 92);
        p.setBrush(QColor(110, 70, 35));
        p.drawPath(hair);
        // Glasses, eyes and smile.
        p.setPen(QPen(QColor(30, 30, 30), 2));
        // Alpha 70 of 255 only tints the lenses and lets the face show through. The eyes follow
        // later so that they are not tinted.
        p.setBrush(QColor(255, 255, 255, 70));
        p.drawEllipse(QRectF(53, 84, 19, 15));
        p.drawEllipse(QRectF(78, 84, 19, 15));
        p.drawLine(QPointF(72, 90), QPointF(78, 90));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 40, 40));
        p.drawEllipse(QPointF(62.5, 92), 2.2, 2.2);
        p.drawEllipse(QPointF(87.5, 92), 2.2, 2.2);
        p.setPen(QPen(QColor(150, 60, 50), 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // From 200 degrees through 140 more to 340, which is the lower part of the ellipse and so
        // curves as a smile.
        p.drawArc(QRectF(62, 100, 26, 18), 200 * 16, 140 * 16);
    });
    return image;
}

// The program icon on a 64-unit square.
void DrawProgramIcon(QPainter& p) {
    // ProgramIcon and SaveProgramIconSvg both draw through here, which keeps the PNG and SVG icons
    // the same picture. The caller must first set up coordinates in which the square is 64 units
    // wide.
    QLinearGradient back(0, 0, 0, 64);
    back.setColorAt(0, QColor(20, 60, 140));
    back.setColorAt(1, QColor(20, 130, 160));
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    // A telephone over a coin.
    QFont phone(QStringLiteral("DejaVu Sans"));
    phone.setPixelSize(40);
    p.setFont(phone);
    p.setPen(Qt::white);
    // The telephone is the character U+260E, so its shape comes from the fonts of the machine that
    // runs this tool.
    p.drawText(QRectF(2, 0, 44, 44), Qt::AlignCenter, QString(QChar(0x260E)));
    p.setBrush(QColor(250, 200, 40));
    p.setPen(QPen(QColor(170, 120, 0), 2));
    p.drawEllipse(QPointF(45, 45), 12, 12);
    QFont letter(QStringLiteral("DejaVu Sans"));
    letter.setBold(true);
    letter.setPixelSize(16);
    p.setFont(letter);
    p.setPen(QColor(140, 90, 0));
    // The box is the square around the coin, whose centre 45 and radius 12 give 33 to 57. Move
    // both together to keep the letter centred.
    p.drawText(QRectF(33, 33, 24, 24), Qt::AlignCenter, QStringLiteral("Q"));
}

QImage ProgramIcon(int size) {
    QImage image = Blank(size, size);
    Paint(image, [size](QPainter& p) {
        // Each size is drawn afresh from the shapes, not shrunk from a larger image. For size 16
        // the factor is 0.25 and the coin's radius of 12 becomes 3 pixels; the floating-point
        // divisor matters, as 16 / 64 in integers would be 0.
        p.scale(size / 64.0, size / 64.0);
        DrawProgramIcon(p);
    });
    return image;
}

bool SaveProgramIconSvg(const QDir& directory) {
    QSvgGenerator svg;
    svg.setFileName(directory.filePath(QStringLiteral("quorvel.svg")));
    svg.setSize(QSize(64, 64));
    // Matches the view box to the 64-unit square, so DrawProgramIcon needs no scaling here.
    svg.setViewBox(QRect(0, 0, 64, 64));
    svg.setTitle(QStringLiteral("Quorvel"));
    QPainter painter;
    // The painter is started by hand so that a file that cannot be opened is noticed before
    // drawing.
    if (!painter.begin(&svg)) {
        std::fprintf(stderr, "cannot write quorvel.svg\n");
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    DrawProgramIcon(painter);
    return painter.end();
}

// Reports a failed write on stderr with the full path and returns false, which lets main chain the
// calls.
bool Save(const QImage& image, const QDir& directory, const char* name) {
    const QString path = directory.filePath(QString::fromLatin1(name));
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Must exist before the fonts are used. It also takes the options Qt knows, such as -platform,
    // out of argc and argv, so the count below sees only what is left.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    const QDir directory(QString::fromLocal8Bit(argv[1]));
    // The chain stops at the first file that fails: later pictures are not even drawn, and those
    // already written stay.
    const bool saved = Save(TwoState(CircularArrow), directory, "recalculate.png") &&
                       Save(TwoState(LetterA), directory, "font.png") &&
                       Save(TwoState(PageAndDisk), directory, "save.png") &&
                       Save(TwoState(LineChart), directory, "statistics.png") &&
                       Save(TwoState(SignInRays), directory, "close.png") &&
                       Save(Logo(), directory, "logo.png") &&
                       Save(Myself(), directory, "myself.png") && SaveProgramIconSvg(directory);
    bool icons = saved;
    for (const int size : kIconSizes) {
        const std::string name = "quorvel-" + std::to_string(size) + ".png";
        // Once a save has failed, the remaining turns of the loop draw and write nothing.
        icons = icons && Save(ProgramIcon(size), directory, name.c_str());
    }
    // The exit status is 0 when the files were saved, 1 when a save failed and 2 for wrong usage.
    return icons ? 0 : 1;
}
